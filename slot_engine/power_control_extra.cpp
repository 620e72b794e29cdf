// The power operations that no station flow calls, offered beside the ones the flows use.
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/power_control_delay.h"
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

// Only action 1 counts as switching on. Other values take the switching-off delay and finish as
// soon as PowerOnOff succeeds, with no wait for the card.
bool CSlotDevice::DoCardPowerBasic(std::int32_t action, std::uint8_t report,
                                   std::int32_t voltageSelect, std::uint8_t devSlp) {
    const std::uint8_t switchBoard = SwitchBoardByte(*this);
    const bool switchingOn = action == 1;
    const std::uint8_t delay = PowerOnDelayFor(
        *this, switchingOn ? PowerDelayKind::kBasicPowerOn : PowerDelayKind::kBasicPowerOff);
    // DEVSLP is disabled before the power command, and the 500 ms pause separates the two. If
    // disabling fails, the power command is not sent.
    if (switchingOn && devSlp) {
        if (!m_Tester->DisableDEVSLP(2)) {
            return FailStep("T_x11", "Issue Disable DEVSLP command failed", report == 1);
        }
        platform::SleepMs(500);
    }
    if (!m_Tester->PowerOnOff(static_cast<std::uint8_t>(action), delay,
                              static_cast<std::uint8_t>(voltageSelect), switchBoard)) {
        return FailStep("T_x06", switchingOn ? "Power on Failed" : "Power off Failed", report == 1);
    }
    if (!switchingOn)
        return true;

    std::uint8_t state = 0;
    // Results 0 and 2 are the failures, each with its own error path; other results pass. The
    // state filled in here goes into both failure reports.
    const std::int32_t result = WaitCardReady(state, 60);
    if (result == 0)
        return PowerOnFailed(state, "I_I24", true);
    if (result == 2) {
        return FailStep("I_I87", platform::Format("Power On Timeout, Status=0x%02x", state));
    }
    return true;
}

// The wait starts only after a successful reset; otherwise the step ends at once.
bool CSlotDevice::DoResetCardAndWait(std::uint8_t report) {
    if (!DoResetCard(report))
        return false;
    return WaitAfterReset(60, report, "I_x24", "Reset status fail , Card State Is 0x%02x", "I_x87");
}
