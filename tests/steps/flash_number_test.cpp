// The flash number check with its scan-table print, and the raw scan of all CE positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bring_up_fixture.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

// Compares the CE count of a simulated drive with the configured flash number, and checks what the
// report holds when they differ or a command is refused. The number checks write their parameters,
// start a drive that goes through the running-code check and the program-RAM download, and only
// then inject fault rules, because the start itself needs working commands. The raw scan leaves
// out the download and looks at the caller's table instead of the report. Every test runs in
// tester and in bridge mode.
class FlashNumber : public BringUpTest {
protected:
    // The ASSERT macros need a void function, so a failed start is only recorded here and the
    // caller still gets the device.
    CSlotDevice& StartWithCEs(std::uint32_t ces) {
        CSlotDevice& device =
            Start([ces](sim::SlotConfig& slot) { slot.drive.geometry.ceCount = ces; });
        EXPECT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
        EXPECT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
        return device;
    }
    void Inject(const char* rule) { Slot().InjectFault(oxbend_test::ParsedFault(rule)); }
    // Counts the lines after the heading that begin with the CE prefix, up to the end of the
    // report. No heading gives 0, which is how a passing check shows that it printed no table.
    int TableLines() const {
        const int heading = LineIndex("   Print ScanAllFlashID Table as following: ");
        if (heading < 0) {
            return 0;
        }
        const auto lines = ReportLines();
        int entries = 0;
        for (std::size_t i = static_cast<std::size_t>(heading) + 1; i < lines.size(); ++i) {
            entries += lines[i].rfind("        CE_", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(lines[static_cast<std::size_t>(heading) - 1], "    ");
        return entries;
    }
};

TEST_P(FlashNumber, MatchingCountPassesAndAMismatchPrintsTheScan) {
    struct Case {
        const char* configured;
        std::uint32_t ces;
        const char* message;
    };
    // A null message marks the passing row. 7 against 8 takes the "less than" text and 4 against 2
    // the "greater than" text; an empty setting counts as 0, so 4 CEs are too many.
    const Case cases[] = {
        {"4", 4, nullptr},
        {"8", 7,
         "Flash Number(7) < param.ini setting(8) have CE open or put number is uncorrectly!"},
        {"2", 4, "Flash Number(4) > param.ini setting(2),check ini file setting & sample data."},
        {"", 4, "Flash Number(4) > param.ini setting(0),check ini file setting & sample data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        Param("Flash Info", "Flh_Number", c.configured);
        CSlotDevice& device = StartWithCEs(c.ces);
        EXPECT_EQ(device.CheckFlashNumber(), c.message == nullptr);
        // The count found on the drive is stored even when the check fails.
        EXPECT_EQ(device.m_CECount, c.ces);
        if (c.message == nullptr) {
            EXPECT_EQ(TableLines(), 0);
            continue;
        }
        EXPECT_EQ(device.m_ErrorCode, "M_D09");
        EXPECT_EQ(device.m_ErrorMessage, c.message);
        EXPECT_TRUE(ReportHas(std::string("[ Fail ]  Error Message : ") + c.message));
        // The empty line, the heading and all 64 positions, empty ones too.
        EXPECT_EQ(TableLines(), 64);
        EXPECT_TRUE(HasLine("        CE_0: 98_3c_98_b3_76_72_08_00 "));
        EXPECT_TRUE(HasLine("        CE_63: 00_00_00_00_00_00_00_00 "));
    }
}

TEST_P(FlashNumber, SkippedOrNotBR6120WithoutCommands) {
    Param("Options", "skip_check_Flash", "1");
    Param("Flash Info", "Flh_Number", "9");
    CSlotDevice& device = StartWithCEs(4);
    // With each command refused from here on, a pass for 9 configured against 4 present shows that
    // the option ends the check before it sends anything.
    Inject("any status=2 always");
    EXPECT_TRUE(device.CheckFlashNumber());

    Param("Options", "skip_check_Flash", "0");
    Param("Flash Info", "Flh_Number", "");
    CSlotDevice& other = StartWithCEs(4);
    other.m_IsBR6120 = false;
    // The empty setting reads as 0, so a stored count of 0 matches it and no scan is needed. A
    // count of 4 would differ and lead to commands that are refused.
    other.m_CECount = 0;
    Inject("any status=2 always");
    EXPECT_TRUE(other.CheckFlashNumber());
}

TEST_P(FlashNumber, EachCommandFailure) {
    Param("Flash Info", "Flh_Number", "8");
    CSlotDevice& device = StartWithCEs(4);
    Inject("ata:21/13 status=2 once");
    EXPECT_FALSE(device.CheckFlashNumber());
    EXPECT_EQ(device.m_ErrorCode, "I_D08");
    EXPECT_EQ(device.m_ErrorMessage, "Issue GetSystemInfo Command Failed.");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Issue GetSystemInfo Command Failed."));

    // The first rule is used up, so the system information is now read, 4 differs from 8, and the
    // check gets as far as the refused scan.
    Inject("ata:21/15 status=2 once");
    EXPECT_FALSE(device.CheckFlashNumber());
    EXPECT_EQ(device.m_ErrorCode, "I_D07");
    EXPECT_EQ(device.m_ErrorMessage, "Issue Scan all Flash ID command Failed!!!");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Issue Scan all Flash ID command Failed!!!"));

    // Without the system-information read the key comes first: its id stays, unreported.
    CSlotDevice& other = StartWithCEs(4);
    other.m_IsBR6120 = false;
    Inject("ata:E0 status=2 always");
    EXPECT_FALSE(other.CheckFlashNumber());
    EXPECT_EQ(other.m_ErrorCode, "I_x01");
    EXPECT_FALSE(ReportHas("[ Fail ]"));
}

TEST_P(FlashNumber, RawScanOfAllPositions) {
    // Bits 0, 2 and 63 are set, so the CE positions have gaps and include the last one, whose id
    // fills bytes 504 to 511.
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.cePositionMask = 0x8000000000000005ull; });
    ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr));
    std::uint8_t table[512];
    // The filler is neither an id nor zero, so an empty position that the scan left unwritten
    // would show up.
    std::memset(table, 0xEE, sizeof table);
    ASSERT_TRUE(device.DoScanAllFlashID(table));
    const auto id = Slot().Locked([](sim::SimSlot& slot) { return slot.drive.config.flashId; });
    for (int position = 0; position < 64; ++position) {
        const bool populated = position == 0 || position == 2 || position == 63;
        for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(table[8 * position + i], populated ? id[i] : 0) << position;
        }
    }
    // Filled again because the good scan left an id in byte 0; after the refused scan the filler
    // must still be there.
    std::memset(table, 0xEE, sizeof table);
    Inject("ata:21/15 status=2 once");
    EXPECT_FALSE(device.DoScanAllFlashID(table));
    EXPECT_EQ(table[0], 0xEE);
}

INSTANTIATE_TEST_SUITE_P(BothModes, FlashNumber,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
