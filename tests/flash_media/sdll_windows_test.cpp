// The scan's tables and what is computed from them: the duty order, the combined window, the
// sign-magnitude results, the result sector and the failing-CE texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash_media/sdll_fail_ce.h"
#include "flash_media/sdll_result_sector.h"
#include "flash_media/sdll_windows.h"
#include "support/station_state_fixture.h"

namespace {

using sdll::Window;

// Compares the functions behind the scan's tables and messages with values worked out by hand,
// without starting a drive. The tests follow the data: where a die's entries lie in a row, how a
// row is reduced to one window per channel, how an offset is encoded, and how the result sector
// and failures become values and texts. Row builds the rows for the window tests. Only the last
// fixture writes files, since the pad failure message depends on the station's configuration.
TEST(SdllDutyOrderTest, ScanIndicesInterleaveTheLowAndHighDutyCodes) {
    // An even index i gives code i / 2 and an odd one i / 2 + 8, so index 5 gives 2 + 8 = 10.
    const std::vector<int> expected = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    // The sizes must agree before the loop, which indexes both sequences by the same i.
    ASSERT_EQ(sdll::DutyOrder.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sdll::DutyOrder[i], expected[i]) << i;
    }
}

// The last two arguments are the banks per channel and the dies per bank. The index is ((channel *
// banks + bank) * dies + die) * 4 + item: channel 0, bank 1, die 0 with 4 dies starts at 16, and
// its write maximum, item 3, lies at 19.
TEST(SdllWindowsTest, EntriesOfADieLieByChannelBankDieAndItem) {
    EXPECT_EQ(sdll::WindowIndex(0, 0, 0, sdll::kReadMin, 8, 4), 0u);
    EXPECT_EQ(sdll::WindowIndex(0, 0, 1, sdll::kReadMin, 8, 4), 4u);
    EXPECT_EQ(sdll::WindowIndex(0, 1, 0, sdll::kWriteMax, 8, 4), 19u);
    EXPECT_EQ(sdll::WindowIndex(1, 0, 0, sdll::kReadMax, 8, 4), 129u);
    // Two channels of 64 banks times dies fill the row's 512 entries exactly.
    EXPECT_EQ(sdll::WindowIndex(1, 7, 7, sdll::kWriteMax, 8, 8), 511u);
    EXPECT_EQ(sdll::WindowIndex(1, 1, 31, sdll::kWriteMax, 2, 32), 511u);
}

// A row of two channels, 2 banks, 1 die with each entry's read and write window.
std::vector<std::uint32_t> Row(const std::vector<std::array<std::uint32_t, 4>>& dies) {
    // Entries that no die fills keep 0xFF. Die n starts at 4 * n, which matches WindowIndex for 2
    // banks of 1 die: channel 1, bank 0 is n = 2 and starts at entry 8. The row has room for 128
    // dies.
    std::vector<std::uint32_t> row(sdll::kWindowRowEntries, 0xFF);
    for (std::size_t n = 0; n < dies.size(); ++n) {
        for (std::uint32_t t = 0; t < 4; ++t) {
            row[4 * n + t] = dies[n][t];
        }
    }
    return row;
}

TEST(SdllWindowsTest, TheCombinedWindowIsCommonToEveryBankAndDie) {
    struct Case {
        std::vector<std::array<std::uint32_t, 4>> dies;  // ch0 b0, ch0 b1, ch1 b0, ch1 b1
        std::uint32_t channel;
        bool write;
        Window expected;
        std::uint32_t width;
        // Width is max - min, while range counts the delays with both ends included: 120 to 280
        // has width 160 and range 161. Only the range tells a one-delay window from an empty one.
        std::uint32_t range;
    };
    // The combined minimum is the largest of the banks' minima and the maximum the smallest of
    // their maxima: 100 to 300 and 120 to 280 give 120 to 280. Channel 1's 10 to 20 would pull the
    // maximum down to 20 if it were counted too.
    const std::vector<Case> cases = {
        {{{100, 300, 50, 250}, {120, 280, 60, 260}, {10, 20, 30, 40}, {10, 20, 30, 40}},
         0,
         false,
         {120, 280},
         160,
         161},
        {{{100, 300, 50, 250}, {120, 280, 60, 260}, {10, 20, 30, 40}, {10, 20, 30, 40}},
         0,
         true,
         {60, 250},
         190,
         191},
        {{{1, 2, 3, 4}, {1, 2, 3, 4}, {200, 400, 0, 511}, {210, 390, 5, 500}},
         1,
         false,
         {210, 390},
         180,
         181},
        // Banks that do not overlap: min above max, width and range 0.
        {{{100, 150, 0, 0}, {200, 250, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         0,
         false,
         {200, 150},
         0,
         0},
        // A one-delay window: width 0, range 1.
        {{{300, 300, 0, 0}, {300, 300, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         0,
         false,
         {300, 300},
         0,
         1},
        // Not-found marks (0xAAAA) stay what they are: above every real delay.
        {{{0xAAAA, 0xAAAA, 0, 0}, {100, 200, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         0,
         false,
         {0xAAAA, 200},
         0,
         0},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const auto row = Row(c.dies);
        // The 2 banks and 1 die given here must match the layout that Row builds, or entries of
        // the wrong channel would be read.
        const Window window = sdll::CombinedWindow(row.data(), c.channel, 2, 1, c.write);
        EXPECT_EQ(window.min, c.expected.min) << n;
        EXPECT_EQ(window.max, c.expected.max) << n;
        EXPECT_EQ(window.Width(), c.width) << n;
        EXPECT_EQ(window.Range(), c.range) << n;
        // The centre is computed for empty windows too: 200 and 150 give 175. A caller therefore
        // has to look at the width or range before it uses the centre.
        EXPECT_EQ(window.Centre(), (c.expected.min + c.expected.max) / 2) << n;
    }
}

TEST(SdllWindowsTest, EntriesAbove511NeverWidenTheWindow) {
    // A fresh table holds 0xFF minima; an entry's maximum above 511 leaves the limit.
    const auto row = Row({{0xFF, 600, 0, 0}, {0xFF, 700, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    const Window window = sdll::CombinedWindow(row.data(), 0, 2, 1, false);
    EXPECT_EQ(window.min, 0xFFu);
    // The smaller of the two maxima alone would give 600, so 511 shows that the limit itself takes
    // part in the comparison.
    EXPECT_EQ(window.max, 511u);
}

TEST(SdllWindowsTest, SignMagnitudeOffsets) {
    struct Case {
        // Bit 15 is set for zero and negative differences, and the low 15 bits hold the magnitude:
        // -3 gives 0x8003, 3 gives 0x0003 and 0 gives 0x8000. Capping the magnitude keeps a large
        // positive difference from spilling into the sign bit.
        std::int64_t difference;
        std::uint32_t encoded;
    };
    const std::vector<Case> cases = {
        {0, 0x8000},      {-3, 0x8003},      {3, 0x0003},    {1, 0x0001},
        {-1, 0x8001},     {511, 0x01FF},     {-511, 0x81FF}, {-65535, 0xFFFF},
        {0x7FFF, 0x7FFF}, {0x10000, 0x7FFF},  // beyond 15 bits: the largest magnitude
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdll::EncodeSignMagnitude(c.difference), c.encoded) << c.difference;
    }
}

// Bank n belongs to the n-th set bit of the CE map, counted from 0 at the low end. 0xA4 has bits
// 2, 5 and 7 set, so bank 1 is CE 5; a bank beyond the last set bit gives -1.
TEST(SdllWindowsTest, BanksMapToThePhysicalCEOfTheirSetBit) {
    EXPECT_EQ(sdll::PhysicalCEOfBank(0x0F, 0), 0);
    EXPECT_EQ(sdll::PhysicalCEOfBank(0x0F, 3), 3);
    EXPECT_EQ(sdll::PhysicalCEOfBank(0x0F, 4), -1);
    EXPECT_EQ(sdll::PhysicalCEOfBank(0xA4, 0), 2);
    EXPECT_EQ(sdll::PhysicalCEOfBank(0xA4, 1), 5);
    EXPECT_EQ(sdll::PhysicalCEOfBank(0xA4, 2), 7);
    EXPECT_EQ(sdll::PhysicalCEOfBank(0x00, 0), -1);
}

TEST(SdllFailCeTest, MarkedBanksListTheirPhysicalCEs) {
    bool failCE[2][8] = {};
    failCE[0][1] = true;
    failCE[1][0] = true;
    failCE[1][2] = true;  // channel 1 has two CEs only: adds nothing
    // Channel 0's bank 1 is the second set bit of 0x0C, CE 3. Channel 1's numbers start at 8, so
    // its bank 0, bit 0 of 0x03, is listed as CE 8.
    EXPECT_EQ(sdll::FailCEList(failCE, 0x0C, 0x03), " CE_3 CE_8");
    bool none[2][8] = {};
    EXPECT_EQ(sdll::FailCEList(none, 0xFF, 0xFF), "");
}

TEST(SdllResultSectorTest, DecodesBothChannelsAndTheHardwareDelays) {
    std::uint8_t sector[512] = {};
    const std::uint16_t values[12] = {0x60,  0x1A0,  0x50,  0x190, 0xAAAA, 0xAAAA,
                                      0x1AA, 0xAA01, 0x103, 0xED,  0x0102, 0x0304};
    for (int i = 0; i < 12; ++i) {
        sector[2 * i] = static_cast<std::uint8_t>(values[i]);
        sector[2 * i + 1] = static_cast<std::uint8_t>(values[i] >> 8);
    }
    const sdll::ScanResultSector result = sdll::ScanResultSector::Decode(sector);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(result.value[i], values[i]) << i;
        // Only both bytes AA mark a value not found.
        EXPECT_EQ(result.NotFound(i), i == 4 || i == 5) << i;
    }
    // The last four values go read, write for channel 0 and then read, write for channel 1; four
    // different numbers make a swap visible.
    EXPECT_EQ(result.HW_Rd[0], 0x103);
    EXPECT_EQ(result.HW_Wr[0], 0xED);
    EXPECT_EQ(result.HW_Rd[1], 0x0102);
    EXPECT_EQ(result.HW_Wr[1], 0x0304);
    EXPECT_EQ(sdll::ScanResultSector::ChannelOf(3), 0);
    EXPECT_EQ(sdll::ScanResultSector::ChannelOf(4), 1);
}

TEST(SdllResultSectorTest, NotFoundTextsNameValueBankDieAndBytes) {
    std::uint8_t sector[512] = {};
    // Sixteen bytes cover the eight window values of both channels and leave the hardware delays
    // at 0.
    for (int i = 0; i < 16; ++i) {
        sector[i] = 0xAA;
    }
    const sdll::ScanResultSector result = sdll::ScanResultSector::Decode(sector);
    // The texts are compared character by character, and the spacing before Data differs between
    // them.
    const std::vector<std::string> expected = {
        "Issue Can Not Find CH0-Read-Min Bank : 1 Die : 2  Data : 0xAAAA!!!",
        "Issue Can Not Find CH0-Read-Max Bank : 1 Die : 2 Data : 0xAAAA!!!",
        "Issue Can Not Find CH0-Write-Min Bank : 1 Die : 2 Data : 0xAAAA!!!",
        "Issue Can Not Find CH0-Write-Max Bank : 1 Die : 2 Data : 0xAAAA!!!",
        "Issue Can Not Find CH1-Read-Min Bank : 1 Die : 2  Data : 0xAAAA!!!",
        "Issue Can Not Find CH1-Read-Max Bank : 1 Die : 2 Data : 0xAAAA!!!",
        "Issue Can Not Find CH1-Write-Min : 1 Die : 2 Data : 0xAAAA!!!",
        "Issue Can Not Find CH1-Write-Max Bank : 1 Die : 2 Data : 0xAAAA!!!",
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sdll::NotFoundText(result, i, 1, 2), expected[i]) << i;
    }
}

class PadFailureMessageTest : public oxbend_test::StationStateTest {};

TEST_F(PadFailureMessageTest, FailingCEsAndTheirPackages) {
    struct Case {
        bool flashMap;
        // Each set bit is one CE number: bits 2 and 9 are listed as 2,9. With no bit set, the
        // whole Fail CE part is left out.
        std::uint32_t errorInfo;
        // The brackets name the packages that hold the failing CEs. The letter F stands only
        // before the first, so F0 and F1 become F0,1, while F1 alone keeps its letter.
        const char* message;
    };
    const std::vector<Case> cases = {
        {true, (1u << 2) | (1u << 9),
         "Issue Vender_InitialPadAndDrive Command Failed !!!  Fail CE: 2,9,[F0,1]"},
        {false, (1u << 2) | (1u << 9),
         "Issue Vender_InitialPadAndDrive Command Failed !!!  Fail CE: 2,9,[]"},
        // A package already named is not named again.
        {true, (1u << 2) | (1u << 3) | (1u << 9),
         "Issue Vender_InitialPadAndDrive Command Failed !!!  Fail CE: 2,3,9,[F0,1]"},
        // A CE no package holds adds no number.
        {true, (1u << 9) | (1u << 12),
         "Issue Vender_InitialPadAndDrive Command Failed !!!  "
         "Fail CE: 9,12,[F1]"},
        {true, 0, "Issue Vender_InitialPadAndDrive Command Failed !!! "},
    };
    for (const Case& c : cases) {
        // Both files are written again for each case, so the message has to follow the settings as
        // they are at the time of the call.
        WriteFile("Configuration/System/MPToolSetting.ini",
                  c.flashMap ? "[General Info]\r\nFlashTypeFile=Map.ini\r\nFlashCEType=TypeA\r\n"
                             : "[General Info]\r\n");
        // The map file exists even in the case without a flash map, so the empty brackets there
        // come from the setting that does not name it.
        WriteFile("Configuration/Flash Map Cfg/Map.ini", "[TypeA]\r\nF0=CE2,CE3;\r\nF1=CE9;\r\n");
        EXPECT_EQ(sdll::PadDriveFailureMessage(c.errorInfo), c.message) << c.errorInfo;
    }
}

}  // namespace
