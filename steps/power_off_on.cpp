// DoPowerOffOnProcess: tester reset, card reset, tester reset, ready wait, AP key and the
// serial-number read, as one process. A step, not a power operation of the slot engine: it ends
// with the identify step.
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/power_control_delay.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "tester_link/tester_command.h"

bool CSlotDevice::DoPowerOffOnProcess(std::uint8_t devSlp) {
    const std::uint32_t start = platform::ProcessClockMs();
    auto disableDevSlp = [&] {
        if (!devSlp)
            return true;
        if (!m_Tester->DisableDEVSLP(2)) {
            return FailStep("T_x11", "Issue Disable DEVSLP command failed");
        }
        platform::SleepMs(500);
        return true;
    };

    if (!m_Tester->PowerResetTester(0x30)) {
        return FailStep("T_I03", "Issue Power Reset Tester Command Fail");
    }
    if (!disableDevSlp())
        return false;
    if (!m_Tester->PowerResetCard(PowerOnDelayFor(*this, PowerDelayKind::kPowerOffOnProcess), 0,
                                  SwitchBoardByte(*this), m_IsBR6120)) {
        return FailStep("T_x02", "Issue Power Reset Card Command Failed");
    }
    if (!m_Tester->PowerResetTester(0x30)) {
        return FailStep("T_I03", "Issue Power Reset Tester Command Fail");
    }
    if (!disableDevSlp())
        return false;
    if (!WaitAfterReset(60, 1, "I_I24", "Reset status fail , Status=0x%02x", "I_I87")) {
        return false;
    }
    if (!DoSetAPKey(1, 300)) {
        WriteErrorReport();
        return false;
    }
    if (!ReadDeviceSerialNumber(0, 0)) {
        WriteErrorReport();
        return false;
    }
    ReadStepClock(*this, start);
    WriteReport(platform::Format("Power off-on Process OK- Total take %.3f sec.", m_ElapsedSec));
    return true;
}
