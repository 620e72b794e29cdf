// Power, reset, current and voltage: the tester's power functions for one slot, with their
// delays, retries, settings and error codes. Most wait for the card afterwards; a failure leaves
// the card in whatever power state the last good command left it.
#include <functional>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/power_control_delay.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr char kDisableDevSlpFail[] = "Issue Disable DEVSLP command failed";
constexpr char kResetTesterFail[] = "Issue Power Reset Tester Command Fail";
// Both the buffer size and the read length in MeasureCurrent, whose highest offset, 484, must stay
// below it.
constexpr std::uint32_t kUSBPageBytes = 528;

int ParamOption(const IniSetting& setting) {
    return ReadIniNumber(gParamIniPath.Get(), setting);
}

// Sends up to `tries` times, sleeping `pauseMs` after each failed send.
bool SendWithRetries(int tries, std::uint32_t pauseMs, const std::function<bool()>& send) {
    // The pause also follows the last failed send, so three tries at 1000 ms take at least three
    // seconds before the caller can report the failure.
    for (int i = 0; i < tries; ++i) {
        if (send())
            return true;
        platform::SleepMs(pauseMs);
    }
    return false;
}

}  // namespace

// The ready wait after a reset: result 0 and 2 become the reset's codes.
bool CSlotDevice::WaitReadyOrFail(double timeoutSec, bool writeReport, const char* failCode,
                                  const char* failFormat, const char* timeoutCode,
                                  const char* timeoutFormat) {
    // Any result other than 0 and 2 counts as ready. Both formats receive one integer, the state
    // byte that WaitCardReady fills in, so each must hold exactly one conversion such as 0x%02x.
    std::uint8_t state = 0;
    const std::int32_t result = WaitCardReady(state, timeoutSec);
    if (result == 0)
        return FailStep(failCode, platform::Format(failFormat, state), writeReport);
    if (result == 2)
        return FailStep(timeoutCode, platform::Format(timeoutFormat, state), writeReport);
    return true;
}

bool CSlotDevice::WaitAfterReset(double timeoutSec, std::uint8_t report, const char* failCode,
                                 const char* failFormat, const char* timeoutCode) {
    return WaitReadyOrFail(timeoutSec, report == 1, failCode, failFormat, timeoutCode,
                           "Reset Timeout, Status=0x%02x");
}

// The code tells how far the reset got: T_x02 means that no send succeeded, I_x24 and I_x87 that
// the command went out but the card did not come ready within the wait of up to 60 seconds. Only a
// `report` of exactly 1 asks for the failure to be written.
bool CSlotDevice::DoResetCard(std::uint8_t report) {
    const std::uint8_t switchBoard = SwitchBoardByte(*this);
    const std::uint8_t delay = PowerOnDelayFor(*this, PowerDelayKind::kResetCard);
    if (!SendWithRetries(
            3, 1000, [&] { return m_Tester->PowerResetCard(delay, 0, switchBoard, m_IsBR6120); })) {
        return FailStep("T_x02", "Issue Power Reset Card Command Failed", report == 1);
    }
    platform::SleepMs(1000);
    return WaitAfterReset(60, report, "I_x24", "Reset status fail , Card State Is 0x%02x", "I_x87");
}

bool CSlotDevice::DoResetTester(std::uint8_t report, std::uint8_t disableDevSlp) {
    if (!SendWithRetries(4, 1000, [&] { return m_Tester->PowerResetTester(0x20); })) {
        return FailStep("T_x03", kResetTesterFail, report == 1);
    }
    platform::SleepMs(500);
    if (disableDevSlp) {
        if (!m_Tester->DisableDEVSLP(2))
            return FailStep("T_x11", kDisableDevSlpFail, report == 1);
        platform::SleepMs(500);
    }
    return true;
}

bool CSlotDevice::DoResetTesterAndCard(std::uint8_t report, std::uint8_t /*unused*/,
                                       std::uint8_t devSlp) {
    const std::uint8_t switchBoard = SwitchBoardByte(*this);
    const std::uint8_t delay = PowerOnDelayFor(*this, PowerDelayKind::kResetTesterAndCard);
    if (devSlp) {
        // Checked before the first command, so a tester of the wrong kind fails without the card
        // or the tester having been reset.
        if (m_TesterKind != 4) {
            return FailStep("P_x15", "DevSLP control only support by SATAIII tester !!!",
                            report == 1);
        }
        if (!m_Tester->DisableDEVSLP(2))
            return FailStep("T_x11", kDisableDevSlpFail, report == 1);
        platform::SleepMs(500);
    }
    if (!SendWithRetries(
            3, 1000, [&] { return m_Tester->PowerResetCard(delay, 0, switchBoard, m_IsBR6120); })) {
        return FailStep("T_x02", "Issue Power Reset Card Command Fail", report == 1);
    }
    platform::SleepMs(1500);
    if (!WaitAfterReset(60, report, "I_x24", "Reset status fail , Card State Is 0x%02x", "I_x87")) {
        return false;
    }
    // The tester is reset only once the card is ready again, and the card is then waited for a
    // second time, for up to 10 seconds. DoResetTester has no such wait, so its success says
    // nothing about the card.
    if (!SendWithRetries(4, 1000, [&] { return m_Tester->PowerResetTester(0x30); })) {
        return FailStep("T_x03", kResetTesterFail, report == 1);
    }
    platform::SleepMs(200);
    if (devSlp) {
        if (!m_Tester->DisableDEVSLP(2))
            return FailStep("T_x11", kDisableDevSlpFail, report == 1);
        platform::SleepMs(500);
    }
    return WaitAfterReset(10, report, "I_x24", "Reset status fail , Card State Is 0x%02x", "I_x87");
}

bool CSlotDevice::PowerOnFailed(std::uint8_t state, const char* code, bool writeReport) {
    // The probe may fail with T_x07 of its own, which then stays as the code.
    m_ErrorCode = code;
    const bool detected = DoCardDetect(2) == 1;
    // Built after the probe, so this text stands even when DoCardDetect left a message of its own;
    // the code may then be the probe's while the message speaks of the power-on.
    m_ErrorMessage =
        platform::Format(detected ? "Power On fail , Card State Is 0x%02x(Have detected Device)"
                                  : "Power On fail , Card State Is 0x%02x(Not detected Device)",
                         state);
    if (writeReport)
        WriteErrorReport();
    return false;
}

bool CSlotDevice::DoCardPower(std::int32_t action, std::uint8_t report, std::int32_t voltageSelect,
                              std::uint8_t devSlp) {
    const std::uint8_t switchBoard = SwitchBoardByte(*this);
    std::uint8_t delay = PowerOnDelayFor(*this, PowerDelayKind::kPowerOff);
    // The later test wins: with m_PowerSelect2 set and the 5V option on, a caller's 0 becomes 2
    // and then 1.
    if (m_PowerSelect2)
        voltageSelect = 2;
    if (ParamOption(param_ini::kPowerOn5V) != 0)
        voltageSelect = 1;

    // Any action outside 1 to 3 is handled like power-off: it keeps the power-off delay, ignores
    // `devSlp` and returns without waiting for the card.
    const bool switchingOn = action >= 1 && action <= 3;
    if (switchingOn) {
        delay = PowerOnDelayFor(*this, PowerDelayKind::kPowerOn);
        if (devSlp) {
            if (!m_Tester->DisableDEVSLP(2)) {
                return FailStep("T_x11", kDisableDevSlpFail, report == 1);
            }
            platform::SleepMs(500);
        }
    }

    if (!m_Tester->PowerOnOff(static_cast<std::uint8_t>(action), delay,
                              static_cast<std::uint8_t>(voltageSelect), switchBoard)) {
        static const char* const kMessages[] = {"Power off Failed", "Power on Failed",
                                                "Power on Test for Micron 5V Failed",
                                                "Power on Test for Micron 3.3V Failed"};
        // The range test keeps an unknown action from reading past the four messages; the message
        // already stored is used instead.
        const std::string message = action >= 0 && action <= 3 ? kMessages[action] : m_ErrorMessage;
        return FailStep("T_x06", message, report == 1);
    }
    if (!switchingOn)
        return true;

    std::uint8_t state = 0;
    const std::int32_t result = WaitCardReady(state, 10);
    if (result == 0)
        return PowerOnFailed(state, "I_x24", report == 1);
    if (result == 2) {
        return FailStep("I_x87", platform::Format("Power On Timeout, Status=0x%02x", state),
                        report == 1);
    }
    // Written whatever `report` says, as that argument governs failures only.
    if (action == 2)
        WriteReport("Power On test for Micron test(5V) OK.");
    if (action == 3)
        WriteReport("Power On test for Micron test(3V3) OK.");
    return true;
}

bool CSlotDevice::DoPowerGroundShortTest() {
    DoCardPower(0, 0, m_SwitchBoard ? 1 : 0, m_DevSlpControl ? 1 : 0);

    // The option skips only the short measurement; the power-off above and the voltage adjustment
    // below still take place.
    if (ParamOption(param_ini::kSkipPowerGroundShortTest) == 0) {
        bool shorted = true;
        // A short counts only if two reads in a row show one, so a clean second read clears the
        // first. The reads need not agree on the rail: byte 7 set first and byte 8 second is still
        // a short, and the message then names 3.3V, from the last read.
        for (int read = 0; read < 2 && shorted; ++read) {
            // Cleared before each read so that bytes left from earlier use cannot pass for a
            // short.
            std::fill(m_Buffer1K, m_Buffer1K + 16, 0);
            if (!m_Tester->Power_Ground_Short(m_Buffer1K, 16)) {
                return FailStep("T_A04", "Issue Power_Ground_Short Command Fail.", false);
            }
            shorted = m_Buffer1K[7] != 0 || m_Buffer1K[8] != 0;
            if (shorted)
                platform::SleepMs(100);
        }
        if (shorted) {
            const bool on5V = m_Buffer1K[7] != 0;
            const bool on3V3 = m_Buffer1K[8] != 0;
            return FailStep("M_x01",
                            on5V && on3V3 ? "Detect Card have Power-Ground Short on 5V & 3.3V."
                            : on5V        ? "Detect Card have Power-Ground Short on 5V"
                                          : "Detect Card have Power-Ground Short on 3.3V",
                            false);
        }
    }

    // Tester kind 2 is always set to voltage code 3, kinds 3 and 4 only when m_TesterVoltage is 2;
    // other kinds keep their voltage.
    const bool needs3V3 =
        m_TesterKind == 2 || ((m_TesterKind == 3 || m_TesterKind == 4) && m_TesterVoltage == 2);
    if (needs3V3) {
        if (!DoAdjustCardVoltage(3))
            return false;
        platform::SleepMs(1000);
    }
    return true;
}

bool CSlotDevice::MeasureCurrent(double& milliamperes, bool maximum) {
    std::uint8_t page[kUSBPageBytes];
    if (!m_Tester->ReadUSBPage(page, kUSBPageBytes)) {
        return FailStep("T_I13", "Issue Read USB-Page Command Fail");
    }
    const std::uint8_t testerKind = page[484];
    // The divisor halves the result for other tester kinds: a raw value of 512 gives about 19.53
    // mA with 100 and 9.77 mA with 200.
    const double divisor = testerKind >= 2 && testerKind <= 4 ? 100.0 : 200.0;
    auto toMilliamperes = [divisor](std::uint32_t raw) {
        return raw * 0.0763 / divisor / 20.0 * 1000.0;
    };

    double current = 0.0;
    // The ten readings are not averaged: the last one is the result, yet a failure in any of them
    // ends the measurement. `milliamperes` is written only on success.
    const int reads = maximum ? 1 : 10;
    for (int read = 0; read < reads; ++read) {
        std::uint8_t answer[16] = {};
        const bool sent = maximum ? m_Tester->GetMaxCurrent(answer, sizeof answer)
                                  : m_Tester->GetCardCurrent(answer, sizeof answer);
        if (!sent) {
            return maximum ? FailStep("T_x14", "Issue Get Max Current Command Fail", false)
                           : FailStep("T_I12", "Issue Get Card Current Command Fail");
        }
        const std::uint8_t high = maximum ? answer[0] : answer[10];
        const std::uint8_t low = maximum ? answer[1] : answer[11];
        // Both bytes at 0xFF mean no valid value; converted, they would pass for about 2500 mA
        // with divisor 100. A high byte of 0xFF alone is accepted.
        if (high == 0xFF && low == 0xFF) {
            return maximum ? FailStep("T_x15", "Don't Get correct Current value from A/D circuit.",
                                      false)
                           : FailStep("T_I11", "un-correct Current value (0xFF)");
        }
        current = toMilliamperes(high * 256u + low);
        platform::SleepMs(200);
    }

    // Only a page with these four letters has its zero reading, high byte first, subtracted. With
    // divisor 100, raw 512 and zero 26 give 19.53 - 0.99 + 1.3, about 19.84 mA for the card
    // current.
    const bool calibrated =
        page[458] == 'T' && page[459] == 'U' && page[460] == 'C' && page[461] == 'R';
    if (calibrated) {
        const double zero = toMilliamperes(page[462] * 256u + page[463]);
        current = current - zero + (maximum ? 1.25 : 1.3);
    }
    milliamperes = current;
    return true;
}

bool CSlotDevice::MeasureCardCurrent(double& milliamperes) {
    return MeasureCurrent(milliamperes, false);
}

bool CSlotDevice::MeasureMaxCurrent(double& milliamperes, std::int32_t /*unused*/) {
    return MeasureCurrent(milliamperes, true);
}

bool CSlotDevice::DoClearCurrentBuffer() {
    if (!m_Tester->ClearCurrentBuffer()) {
        return FailStep("T_x16", "Issue Clear Current Buffer command Fail", false);
    }
    platform::SleepMs(100);
    return true;
}

// Returns without a settling pause, so a caller that needs a steady voltage has to wait itself, as
// DoPowerGroundShortTest does for one second.
bool CSlotDevice::DoAdjustCardVoltage(std::uint8_t voltageCode) {
    if (!m_Tester->AdjustCardVoltage(voltageCode)) {
        return FailStep("T_x05", "Issue Adjust Card Voltage command Fail", false);
    }
    return true;
}
