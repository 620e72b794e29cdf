// The Device Sleep check: the drive takes the DEVSLP feature, reports it in IDENTIFY, leaves the
// ready state while the tester asserts the DEVSLP line, comes back ready when it is released,
// still runs its flash code, and is ready once the feature is switched off again.
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/card_state_poll.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

// Works two separate controls, the drive's feature setting and the tester's line, and looks at the
// drive after each change. The line is released before the feature is enabled, so asserting it
// later is a real change of state. Both waits use PollCardState with opposite conditions, and
// m_ClockStart is restarted before each so that neither uses up the other's time.
constexpr int kEnableTries = 10;
constexpr double kStateWaitSec = 10;

}  // namespace

bool CSlotDevice::CheckDEVSLP() {
    // For failures where a called method has already set m_ErrorCode: it only puts in the step
    // letter, and returns false so that callers can return its result directly.
    const auto letterW = [&](bool report) {
        m_ErrorCode = WithStepLetter(m_ErrorCode, 'W');
        if (report) {
            WriteErrorReport();
        }
        return false;
    };
    // Sends the set-features command, and once more after a pause when it fails.
    const auto setFeature = [&](std::uint8_t value) {
        if (m_Tester->DEVSLP_SET_Feature(value)) {
            return true;
        }
        platform::SleepMs(500);
        return m_Tester->DEVSLP_SET_Feature(value);
    };
    if (!IsU2AMode() && !m_NewTester) {
        return FailStep("P_W19", "Tester F/W must ~v3.03 for check DEVSLP !");
    }
    if (!ReadDeviceSerialNumber(0, 0)) {
        return letterW(true);
    }
    // Going by the messages, 2 releases the line and 1 asserts it.
    if (!m_Tester->DEVSLP_IO_Control(2)) {
        return FailStep("T_W11", "     issue DEVSLP_IO_Control disable command failed !");
    }
    if (m_IsBR6120) {
        platform::SleepMs(2000);
    }
    // Rounds 0 to 9 do the work and an eleventh pass only reports the failure. As setFeature may
    // send twice, up to 20 commands can go out.
    for (int k = 0;; ++k) {
        if (k == kEnableTries) {
            return FailStep("T_W10", "DEVSLP NOT enable after set feature 10 times !");
        }
        if (!setFeature(1)) {
            return FailStep("T_W10", "issue DEVSLP_SET_Feature enable command failed !");
        }
        if (!ReadDeviceSerialNumber(0, 0)) {
            return letterW(true);
        }
        // A successful command is not enough; the drive is read again and must itself show the
        // feature as enabled.
        if (m_DevSlpEnabled) {
            break;
        }
        WriteReport(platform::Format("     DEVSLP_SET_Feature enable, retry_%d", k + 1), true);
        platform::SleepMs(300);
    }
    WriteReport("   DEVSLP_SET_Feature enable.", true);

    if (!m_Tester->DEVSLP_IO_Control(1)) {
        return FailStep("T_W11", "issue DEVSLP_IO_Control enable command failed !");
    }
    platform::SleepMs(200);
    WriteReport("   DEVSLP_IO_Control enable.", true);
    platform::SleepMs(m_IsBR6120 ? 4000 : 2000);

    // Asleep: a failed read or any state but ready.
    std::uint8_t state = 0;
    std::uint32_t status = 0;
    m_ClockStart = platform::ProcessClockMs();
    // Only a time-out fails here. An unread state counts as asleep, whereas the poll after the
    // release treats it as a failure.
    if (PollCardState(*this, 0, m_ClockStart, kStateWaitSec, state,
                      [](std::uint8_t s) { return s != 0x50; }) == CardPollEnd::kTimedOut) {
        return FailStep(
            "T_W11",
            platform::Format("     Device Status == 0x%02x after IO_Control Enable !", state));
    }

    if (!m_Tester->DEVSLP_IO_Control(2)) {
        return FailStep("T_W11", "issue DEVSLP_IO_Control disable command failed !");
    }
    m_ClockStart = platform::ProcessClockMs();
    switch (PollCardState(*this, 1, m_ClockStart, kStateWaitSec, state,
                          [](std::uint8_t s) { return s == 0x50; })) {
        case CardPollEnd::kUnread:
            return letterW(false);
        case CardPollEnd::kTimedOut:
            return FailStep(
                "T_W11",
                platform::Format("     Device Status != 0x50 (0x%02x) after IO_Control disable !",
                                 state));
        case CardPollEnd::kSettled:
            break;
    }
    if (!CheckRunningCode(2, 0, 0, "", nullptr)) {
        WriteErrorReport();
        return false;
    }
    WriteReport("   DEVSLP_IO_Control disable.", true);

    if (!setFeature(0)) {
        return FailStep("T_W10", "issue DEVSLP_SET_Feature disable command failed !");
    }
    platform::SleepMs(300);
    WriteReport("   DEVSLP_SET_Feature disable", true);
    // One read and not a poll, so the 300 ms pause above is all the time the drive gets to be
    // ready.
    if (!GetCardState(state, status, 1)) {
        return letterW(false);
    }
    if (state != 0x50) {
        return FailStep("T_W10", "Device Status must= 0x50 when DEVSLP Set Feature disable !");
    }
    WriteReport("Check DEVSLP Done.");
    return true;
}
