// Controller register access and the ways into the boot code: the vendor jump, the forced jump
// through the force-boot register, the card reset and the standby at the end of a run.
#include <cstring>

#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/controller_registers.h"
#include "tester_link/tester_command.h"

namespace {

constexpr double kJumpReadyWaitSec = 20.0;
constexpr double kSoftResetReadyWaitSec = 60.0;
constexpr char kJumpStatusFailed[] = "After ISP Jump, Device status(%02x) failed !!";

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The value follows the address at byte 4, both little-endian, so a value of 2 is stored as 02 00
// 00 00. The whole 512 bytes are cleared first, so the buffer must be at least that long.
void BuildRegisterBlock(std::uint8_t* block, std::uint32_t address, std::uint32_t value) {
    std::memset(block, 0, 512);
    PutLe32(block, address);
    PutLe32(block + 4, value);
}

}  // namespace

bool CSlotDevice::WriteControllerRegister(std::uint32_t address, std::uint32_t value,
                                          std::uint8_t width) {
    BuildRegisterBlock(m_Buffer1K, address, value);
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    if (!m_Tester->Write4ByteReg(m_Buffer1K, width)) {
        return FailStep("I_x33", "Issue Write4ByteReg command Failed !!", false);
    }
    return true;
}

// Reading takes two commands: the first sends the block with the address, the second fetches the
// answer into m_Buffer1K, where the caller finds it. The key is set again before the second
// command. Both m_TesterPage and m_Buffer1K are overwritten.
bool CSlotDevice::ReadControllerRegister(std::uint32_t address, std::uint8_t width) {
    BuildRegisterBlock(m_TesterPage, address, 0);
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    if (!m_Tester->DirectWriteSRAM(m_TesterPage, 1, 0, 0x33)) {
        return FailStep("I_x20", "Issue DirectWriteSRAM command Failed !!", false);
    }
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    // Clearing the buffer keeps bytes of an earlier register access from being taken for this
    // answer.
    std::memset(m_Buffer1K, 0, 512);
    if (!m_Tester->Read4ByteReg(m_Buffer1K, width)) {
        return FailStep("I_x34", "Read4ByteReg command Failed !!", false);
    }
    return true;
}

bool CSlotDevice::DoJumpToBoot() {
    if (!DoSetAPKey(0, 300)) {
        return false;
    }
    bool jumped = false;
    for (int attempt = 0; attempt < 10 && !jumped; ++attempt) {
        jumped = m_Tester->JumpToBoot();
        if (!jumped) {
            // The first failure is given 5 s, later ones 1 s each, so ten failed attempts spend 14
            // s in pauses before the step fails.
            platform::SleepMs(attempt == 0 ? 5000 : 1000);
        }
    }
    if (!jumped) {
        return FailStep("I_x05", "Failed! Jump to Boot Fail !!", false);
    }
    // A jump that was accepted still needs time: 5 s pass before polling starts, then up to 20 s
    // of polling. The message text repeats that limit, so change both together.
    platform::SleepMs(5000);
    return WaitReadyOrFail(kJumpReadyWaitSec, false, "I_x24", kJumpStatusFailed, "I_x87",
                           "After ISP Jump, polling Device status(%02x) TimeOut(20 sec) !!");
}

bool CSlotDevice::ForceToBootCode() {
    m_ClockStart = platform::ProcessClockMs();
    BuildRegisterBlock(m_TesterPage, kRegisterForceBoot, 2);
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    if (!m_Tester->Write4ByteReg(m_TesterPage, 1)) {
        return FailStep("I_x33", "Failed! Write4ByteReg command Failed-1 !!");
    }
    if (!DoJumpToBoot()) {
        WriteErrorReport();
        return false;
    }
    // Only the value bytes are zeroed; the register address in bytes 0 to 3 is reused from the
    // first write. Nothing between the two writes may therefore change m_TesterPage. The second
    // write takes the force value 2 back to 0 once the jump has succeeded.
    std::memset(m_TesterPage + 4, 0, 4);
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    if (!m_Tester->Write4ByteReg(m_TesterPage, 1)) {
        return FailStep("I_x33", "Failed! Write4ByteReg command Failed-1 !!");
    }
    ReadStepClock(*this);
    WriteReport(platform::Format("Force To Boot Code OK.- Total take %.3f sec.", m_ElapsedSec));
    return true;
}

bool CSlotDevice::DoStandbyImmediate() {
    if (!m_Tester->StandbyImmediate()) {
        return FailStep("I_x88", "issue StandBy_Imd command failed!!!");
    }
    WriteReport("StandBy.");
    return true;
}

bool CSlotDevice::DoSoftResetCard() {
    if (!DoSetAPKey(0, 300)) {
        return false;
    }
    if (!m_Tester->ResetCard()) {
        return FailStep("I_x04", "Issue Reset Card Command Failed", false);
    }
    platform::SleepMs(2000);
    // The time-out message names the wait this variant really makes.
    return WaitReadyOrFail(kSoftResetReadyWaitSec, false, "I_x24", kJumpStatusFailed, "I_x87",
                           "After ISP Jump, polling Device status(%02x) TimeOut(60sec) !!");
}

// The short variant retries the key but not the jump, and sleeps 1 s without polling the device.
// True means that the jump command was accepted, not that the drive is ready.
bool CSlotDevice::DoQuickJumpToBoot() {
    if (!DoSetAPKeyTries(0, 3, 500)) {
        return false;
    }
    if (!m_Tester->JumpToBoot()) {
        return FailStep("I_x05", "Failed! Jump to Boot Fail !!", false);
    }
    platform::SleepMs(1000);
    return true;
}
