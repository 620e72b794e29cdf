// The ISP code erase and the info-code update on the simulated controller.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bring_up_fixture.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

// Each test compares the drive's 512-byte info page with the pattern StartReady put there, so a
// byte changed outside the intended ranges shows up.
class InfoCode : public BringUpTest {
protected:
    // Starts the drive on flash code, then fills the info page under the slot lock with i * 3 + 1
    // cut to a byte: byte 0 holds 1, byte 85 wraps to 0.
    CSlotDevice& StartReady() {
        CSlotDevice& device =
            Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
        Slot().Locked([](sim::SimSlot& slot) {
            for (std::size_t i = 0; i < 512; ++i) {
                slot.drive.firmware.infoCode[i] = static_cast<std::uint8_t>(i * 3 + 1);
            }
            return 0;
        });
        return device;
    }
    // Returns a copy taken under the slot lock, so a page read earlier does not follow later
    // updates.
    std::array<std::uint8_t, 512> Page() {
        return Slot().Locked([](sim::SimSlot& slot) { return slot.drive.firmware.infoCode; });
    }
    // Must stay the same formula as the fill in StartReady, or untouched bytes would look changed.
    static std::uint8_t Original(std::size_t i) { return static_cast<std::uint8_t>(i * 3 + 1); }
};

TEST_P(InfoCode, IspCodeIsErased) {
    CSlotDevice& device = StartReady();
    ASSERT_TRUE(device.DoEraseISPCode()) << device.m_ErrorMessage;
    EXPECT_FALSE(
        Slot().Locked([](sim::SimSlot& slot) { return slot.drive.firmware.ispCodePresent; }));
    // Injected after the good erase and limited to one match, so the second erase is the one that
    // fails.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:21/46 status=2 once"));
    EXPECT_FALSE(device.DoEraseISPCode());
    EXPECT_EQ(device.m_ErrorCode, "M_x04");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Erase ISP Code fail!!!"));
}

// An eight-character name goes into bytes 79-86 in the order 1, 0, 3, 2, 5, 4, 7, 6.
TEST_P(InfoCode, MakerAndCustomNameAreStampedInSwappedPairs) {
    Param("Options", "Set Firmware Name", "ABCDEFGH");
    CSlotDevice& device = StartReady();
    ASSERT_TRUE(device.DoUpdateInfoCode()) << device.m_ErrorMessage;
    const auto page = Page();
    EXPECT_EQ(std::string(page.begin(), page.begin() + 6), "Velmor");
    // The pattern value at 78 is 235, so a '3' here can only come from the update.
    EXPECT_EQ(page[78], '3');
    EXPECT_EQ(std::string(page.begin() + 79, page.begin() + 87), "BADCFEHG");
    for (std::size_t i = 6; i < 512; ++i) {
        if (i < 78 || i > 86) {
            ASSERT_EQ(page[i], Original(i)) << i;
        }
    }
}

TEST_P(InfoCode, OddNameIsBlankFilledAndNoNameLeavesTheFieldAsRead) {
    Param("Options", "Set Firmware Name", "XYZ");
    CSlotDevice& device = StartReady();
    ASSERT_TRUE(device.DoUpdateInfoCode());
    auto page = Page();
    // Blanks fill "XYZ" up to eight characters; the pair XY becomes YX, Z and a blank change
    // places, and the last two pairs stay blank.
    EXPECT_EQ(std::string(page.begin() + 79, page.begin() + 87), "YX Z    ");

    WriteFile("Configuration/System/MPToolSetting.ini",
              "[General Info]\r\nTestStation=UpdateFW\r\nSetCustomFwName=0\r\n");
    // Refills the page, so the stamp of the first half is gone and Original holds again for bytes
    // 78-86.
    CSlotDevice& off = StartReady();
    ASSERT_TRUE(off.DoUpdateInfoCode());
    page = Page();
    EXPECT_EQ(std::string(page.begin(), page.begin() + 6), "Velmor");
    for (std::size_t i = 6; i < 512; ++i) {
        ASSERT_EQ(page[i], Original(i)) << i;
    }
}

TEST_P(InfoCode, FailedReadWritesNothing) {
    CSlotDevice& device = StartReady();
    Slot().InjectFault(oxbend_test::ParsedFault("ata:21/29 timeout once"));
    EXPECT_FALSE(device.DoUpdateInfoCode());
    EXPECT_EQ(device.m_ErrorCode, "M_x04");
    EXPECT_EQ(device.m_ErrorMessage, "Update Info Code - Read fail!!!");
    EXPECT_EQ(Page()[0], Original(0));

    // The first call used up the read fault, so this run gets past the read and fails at the
    // write.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:31/29 status=2 once"));
    EXPECT_FALSE(device.DoUpdateInfoCode());
    EXPECT_EQ(device.m_ErrorMessage, "Update Info Code - Write fail!!!");
    EXPECT_EQ(Page()[0], Original(0));
}

INSTANTIATE_TEST_SUITE_P(BothModes, InfoCode,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
