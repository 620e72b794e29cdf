/*
 * Runs the device steps that force a drive back to boot code, access controller registers and put
 * the drive in standby, on a simulated bench. A test starts the bench first, then injects fault
 * rules that make chosen commands fail, and calls the step on m_Device. It then compares the error
 * code and message, the report text and the state of the simulated drive.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"
#include "steps_fixture.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::StepsTest;

class BootControlTest : public StepsTest {
protected:
    void Inject(const char* rule) { Slot().InjectFault(oxbend_test::ParsedFault(rule)); }
    sim::CodeState Code() {
        return Slot().Locked([](sim::SimSlot& s) { return s.drive.code; });
    }
    // Asks the simulated drive directly and not through m_Device, so injected command faults
    // cannot disturb the check.
    std::uint32_t Register(std::uint32_t address) {
        return Slot().Locked([&](sim::SimSlot& s) { return s.drive.ReadRegister(address); });
    }
};

TEST_F(BootControlTest, ForceToBootCodeBringsAFlashCodeDriveToBootAndClearsTheRegister) {
    for (const auto mode : {sim::BenchMode::Tester, sim::BenchMode::Bridge}) {
        StartBench(mode,
                   [](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
        // Makes sure the drive really starts on flash code; otherwise finding boot code afterwards
        // would prove nothing.
        ASSERT_EQ(Code(), sim::CodeState::Flash);
        ASSERT_TRUE(m_Device->ForceToBootCode()) << m_Device->m_ErrorMessage;
        EXPECT_EQ(Code(), sim::CodeState::Boot);
        EXPECT_EQ(Register(0x04000044), 0u);
        EXPECT_NE(Report().find("[ Success ] Force To Boot Code OK.- Total take "),
                  std::string::npos);
    }
}

TEST_F(BootControlTest, JumpNeverAcceptedTriesTenTimesWithItsPauses) {
    StartBench(sim::BenchMode::Tester,
               [](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
    Inject("ata:31/0F status=2 always");
    // The pauses are measured on the thread's virtual clock.
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_FALSE(m_Device->DoJumpToBoot());
    const std::uint64_t slept = platform::ThreadVirtualElapsedMs() - before;
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x05");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Failed! Jump to Boot Fail !!");
    // 5 s after the first try, 1 s after each of the other nine (AP-key waits come on top).
    EXPECT_GE(slept, 14000u);
    // The pauses alone make 5 + 9 x 1 = 14 s, so the waits on top must stay below 1 s. One more
    // try with its pause would reach 15 s and fail here.
    EXPECT_LT(slept, 15000u);
    // The refused command never reaches the point where the drive counts a jump.
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& s) { return s.drive.jumpCount; }), 0u);

    // Inside ForceToBootCode the jump's id is reported with its x and the register keeps 2.
    EXPECT_FALSE(m_Device->ForceToBootCode());
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x05");
    EXPECT_EQ(Register(0x04000044) & 0xFF, 2u);
    EXPECT_NE(Report().find("[ Fail ]  Error Message : Failed! Jump to Boot Fail !!"),
              std::string::npos);
}

TEST_F(BootControlTest, ApKeyFailureBeforeTheFirstWriteWritesNothing) {
    StartBench();
    Inject("ata:E0 status=2 always");  // the unlock rides on E0
    Inject("ata:31/60 status=2 always");
    EXPECT_FALSE(m_Device->ForceToBootCode());
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x01");
    // This early failure sets an error code but writes no fail line, unlike the refused jump in
    // the test above.
    EXPECT_EQ(Report().find("[ Fail ]"), std::string::npos);
    EXPECT_EQ(Register(0x04000044), 0u);
}

TEST_F(BootControlTest, RegisterReadLeavesTheValueInBytesFourToSeven) {
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& slot) { slot.drive.icVersionCode = 2; });
    ASSERT_TRUE(m_Device->WriteControllerRegister(0x04001000, 0x12345678, 4));
    ASSERT_TRUE(m_Device->ReadControllerRegister(0x04001000, 4));
    // The value is stored low byte first, so 0x12345678 reads back as 78 56 34 12.
    EXPECT_EQ(0, std::memcmp(m_Device->m_Buffer1K + 4, "\x78\x56\x34\x12", 4));

    // A failed address hand-over leaves the answer buffer as it was.
    std::memset(m_Device->m_Buffer1K, 0xEE, 512);
    // The rules act once, so each is used up by its own call. A lasting fault on 31/24 would stop
    // the next read at I_x20 before it got to 21/61.
    Inject("ata:31/24 status=2 once");
    EXPECT_FALSE(m_Device->ReadControllerRegister(0x04001000, 4));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x20");
    EXPECT_EQ(m_Device->m_Buffer1K[4], 0xEE);
    Inject("ata:21/61 status=2 once");
    EXPECT_FALSE(m_Device->ReadControllerRegister(0x04001000, 4));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x34");
    Inject("ata:31/60 status=2 once");
    EXPECT_FALSE(m_Device->WriteControllerRegister(0x04001000, 1, 4));
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Write4ByteReg command Failed !!");
}

TEST_F(BootControlTest, StandbyWritesOnlyItsSuccessLine) {
    StartBench();
    ASSERT_TRUE(m_Device->DoStandbyImmediate());
    EXPECT_NE(Report().find("[ Success ] StandBy. \r\n"), std::string::npos);
    // Injected only after the good run, so the same call is seen first succeeding and then
    // failing.
    Inject("ata:E0 status=2 once");
    EXPECT_FALSE(m_Device->DoStandbyImmediate());
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x88");
    EXPECT_EQ(m_Device->m_ErrorMessage, "issue StandBy_Imd command failed!!!");
}

}  // namespace
