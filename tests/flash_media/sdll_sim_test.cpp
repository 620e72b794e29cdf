// The simulated controller's side of the timing-window scan, driven command by command: what it
// refuses, what the sweep reports per channel and what a power cycle forgets.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "flash_media/sdll_pad_drive_record.h"
#include "sdll_fixture.h"
#include "tester_link/tester_command.h"

namespace {

using sdll_test::SdllScanTest;

// Issues single commands through m_Tester, without the scan routine around them, so that each
// command's preconditions and effects show separately. Start prepares a drive, sends the key and
// fills m_Page; SendPadRecord, CacheWrite and Sweep then send one command each, and Result fetches
// what the last sweep left. A sweep needs the pad record first, and a cached page that differs
// from the sent one costs its channel the windows. The tests set or inspect the drive's own state
// under Locked.
constexpr std::uint32_t kPageSectors = 32;  // the bench drive's 16 KB pages

// Public: the table of refused commands calls them through the fixture.
class SdllSimTest : public SdllScanTest {
public:
    // The two channels get different best duties, 2 and 6, and the two hardware delays differ as
    // well, so values swapped between channels or between read and write show up.
    CSlotDevice& Start(sim::CodeState code = sim::CodeState::Burner) {
        CSlotDevice& device = StartDrive(sim::BenchMode::Tester, [code](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = code;
            slot.drive.sdll.bestDuty = {2, 6};
            slot.drive.sdll.hwRead = 0x111;
            slot.drive.sdll.hwWrite = 0x0EE;
        });
        // The helpers below do not call DoSetAPKey themselves, so a test that loses the key must
        // send it again.
        EXPECT_TRUE(device.DoSetAPKey(1, 300));
        // The page is 32 * 512 = 16384 bytes, the length that CacheWrite and Sweep announce
        // through kPageSectors; a shorter buffer would be too small for it.
        m_Page.assign(kPageSectors * 512, 0x5A);
        return device;
    }

    // Like the next two helpers it returns the command's result instead of asserting it, because
    // the refusal table expects false.
    bool SendPadRecord(CSlotDevice& device) {
        sdll::PadDriveRecord record = sdll::NewPadDriveRecord(3, 7);
        return device.m_Tester->Vender_InitialPadAndDrive(record.data(), 0);
    }
    bool CacheWrite(CSlotDevice& device, std::uint8_t channel, std::uint8_t bank) {
        return device.m_Tester->CACHE_WRITE_FLASH(m_Page.data(), channel, bank, 0, kPageSectors);
    }
    // The default 0xFF sweeps both channels in one command; the refusal table passes 0 to ask for
    // a single one.
    bool Sweep(CSlotDevice& device, std::uint8_t bank, std::uint8_t channels = 0xFF) {
        return device.m_Tester->Scan_SDLL(m_Page.data(), channels, bank, 0, kPageSectors);
    }
    // The result sector's 12 values.
    std::array<std::uint16_t, 12> Result(CSlotDevice& device) {
        std::uint8_t sector[512] = {};
        EXPECT_TRUE(device.m_Tester->DirectReadSRAM(sector, 1, 0, 0));
        std::array<std::uint16_t, 12> values{};
        for (int i = 0; i < 12; ++i) {
            // The low byte comes first: A0 01 gives 0x1A0. Values 0 to 3 are channel 0's read and
            // write limits, 4 to 7 channel 1's, and 8 to 11 the hardware delays.
            values[i] = static_cast<std::uint16_t>(sector[2 * i] | sector[2 * i + 1] << 8);
        }
        return values;
    }
    // The duty code sits from bit 8 up, so code 2 is stored as 0x200. The whole register is
    // overwritten, which clears its other bits.
    void SetDuties(std::uint32_t channel0, std::uint32_t channel1) {
        Slot().Locked([&](sim::SimSlot& s) {
            s.drive.registers[0x04002180] = channel0 << 8;
            s.drive.registers[0x04002184] = channel1 << 8;
            return 0;
        });
    }

    std::vector<std::uint8_t> m_Page;
};

TEST_F(SdllSimTest, EachChannelsWindowsFollowItsDutyRegister) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(SendPadRecord(device));
    SetDuties(2, 4);  // channel 0 at its best duty, channel 1 two codes away
    // No page was cached for this bank, and the windows are still found.
    ASSERT_TRUE(Sweep(device, 1));
    const std::array<std::uint16_t, 12> expected = {
        0x060,      0x1A0,      0x050,      0x190,       // channel 0: the bench's windows
        0x060 + 32, 0x1A0 - 32, 0x050 + 32, 0x190 - 32,  // channel 1: 2 x 16 narrower per side
        0x111,      0x0EE,      0x111,      0x0EE};
    EXPECT_EQ(Result(device), expected);
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& s) { return s.drive.sdll.sweeps; }), 1u);
}

TEST_F(SdllSimTest, ASentPageThatDiffersFromTheCachedOneFindsNothingOnThatChannel) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(SendPadRecord(device));
    ASSERT_TRUE(CacheWrite(device, 0, 0));
    ASSERT_TRUE(CacheWrite(device, 1, 0));
    SetDuties(2, 6);
    // This changes the sent page after both channels cached the old one. The same flip in channel
    // 1's cached copy below makes that channel match again, so only channel 0 differs.
    m_Page[100] ^= 0xFF;
    Slot().Locked([](sim::SimSlot& s) {
        s.drive.sdll.referencePages[0x010000][100] ^= 0xFF;  // channel 1 holds the new page
        return 0;
    });
    ASSERT_TRUE(Sweep(device, 0));
    const auto values = Result(device);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(values[i], 0xAAAA) << i;
    }
    EXPECT_EQ(values[4], 0x060);
    EXPECT_EQ(values[7], 0x190);
}

TEST_F(SdllSimTest, ACacheWriteKeepsThePageOfItsChannelBankAndDie) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(CacheWrite(device, 1, 1));
    const auto pages = Slot().Locked([](sim::SimSlot& s) { return s.drive.sdll.referencePages; });
    ASSERT_EQ(pages.size(), 1u);
    // The key holds the channel from bit 16 and the bank from bit 8, so channel 1, bank 1 gives
    // 0x010100.
    EXPECT_EQ(pages.begin()->first, 0x010100u);
    EXPECT_EQ(pages.begin()->second, m_Page);
}

TEST_F(SdllSimTest, RefusedCommands) {
    struct Case {
        const char* name;
        sim::CodeState code;
        // When true, a valid pad record goes first, so the refusal comes from the command's own
        // arguments and not from a missing record.
        bool padRecord;
        // The fixture is passed in because the table's lambdas capture nothing and so have no
        // access to this.
        std::function<bool(SdllSimTest&, CSlotDevice&)> command;
    };
    const std::vector<Case> cases = {
        {"a sweep before the pad record", sim::CodeState::Burner, false,
         [](SdllSimTest& t, CSlotDevice& d) { return t.Sweep(d, 0); }},
        {"a sweep of one channel", sim::CodeState::Burner, true,
         [](SdllSimTest& t, CSlotDevice& d) { return t.Sweep(d, 0, 0); }},
        {"a sweep of a bank the drive lacks", sim::CodeState::Burner, true,
         [](SdllSimTest& t, CSlotDevice& d) { return t.Sweep(d, 2); }},
        {"a cache write to a channel the drive lacks", sim::CodeState::Burner, false,
         [](SdllSimTest& t, CSlotDevice& d) { return t.CacheWrite(d, 2, 0); }},
        {"a cache write of less than a page", sim::CodeState::Burner, false,
         [](SdllSimTest& t, CSlotDevice& d) {
             return d.m_Tester->CACHE_WRITE_FLASH(t.m_Page.data(), 0, 0, 0, kPageSectors - 1);
         }},
        {"a pad record in boot code", sim::CodeState::Boot, false,
         [](SdllSimTest& t, CSlotDevice& d) { return t.SendPadRecord(d); }},
        {"a pad record without its data-line pattern", sim::CodeState::Flash, false,
         [](SdllSimTest&, CSlotDevice& d) {
             sdll::PadDriveRecord record = sdll::NewPadDriveRecord(3, 7);
             // One flipped bit at byte 712, in the record's second sector, is enough for a
             // refusal.
             record[512 + 200] ^= 0x01;
             return d.m_Tester->Vender_InitialPadAndDrive(record.data(), 0);
         }},
    };
    for (const Case& c : cases) {
        CSlotDevice& device = Start(c.code);
        if (c.padRecord) {
            ASSERT_TRUE(SendPadRecord(device)) << c.name;
        }
        EXPECT_FALSE(c.command(*this, device)) << c.name;
    }
}

TEST_F(SdllSimTest, APowerCycleForgetsThePadRecordAndThePages) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(SendPadRecord(device));
    ASSERT_TRUE(CacheWrite(device, 0, 0));
    Slot().Locked([](sim::SimSlot& s) {
        s.drive.PowerOff();
        s.drive.PowerOn();
        return 0;
    });
    // With the key sent anew, the refused sweep points to the lost pad record and not to a missing
    // key.
    EXPECT_TRUE(device.DoSetAPKey(1, 300));
    EXPECT_FALSE(Sweep(device, 0));
    EXPECT_TRUE(Slot().Locked([](sim::SimSlot& s) { return s.drive.sdll.referencePages.empty(); }));
}

}  // namespace
