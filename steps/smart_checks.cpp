// The drive's health reporting near the end of production: the temperature attribute of the
// SMART data, the SMART return status, and the vendor SMART reset.
#include <cstring>

#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/card_state_poll.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

// Layout of the SMART data sector: two bytes of revision, then 30 attribute entries of 12 bytes
// each, ending at byte 362. An entry starts with its attribute id.
constexpr int kAttributeTable = 2;
constexpr int kAttributes = 30;
constexpr int kAttributeBytes = 12;
constexpr std::uint8_t kTemperatureId = 0xC2;
// Both limits are in degrees C and are themselves accepted.
constexpr int kLowestTemperature = 10;
constexpr int kHighestTemperature = 150;
constexpr double kResetWaitSec = 20;

}  // namespace

// Proves that the drive reports a believable temperature, in two stages with separate error ids:
// the attribute must be present, then its value must lie within the limits.
bool CSlotDevice::CheckThermalSensor() {
    std::uint8_t smart[512] = {};
    if (!m_Tester->SmartReadData(smart)) {
        return FailStep("I_x72", "Issue SMART_READ_DATA Command Failed");
    }
    bool found = false;
    int temperature = 0;
    for (int i = 0; i < kAttributes; ++i) {
        const std::uint8_t* entry = smart + kAttributeTable + i * kAttributeBytes;
        if (entry[0] == kTemperatureId) {
            found = true;
            // The raw value starts at byte 5 of the entry, low byte first, and its two lowest
            // bytes are used: 0x28 and 0x00 give 40. The loop does not stop at a match, so with
            // duplicate entries the last one counts.
            temperature = entry[5] + 256 * entry[6];
        }
    }
    if (!found) {
        return FailStep("M_S05", "Don't detect Thermal Sensor on device Smart !!!");
    }
    WriteReport(
        platform::Format("     Got Thermal Sensor, and temperature= %d degree C", temperature),
        true);
    // An entry that exists but reads 0 is caught here: the attribute is there, but no real
    // measurement stands behind it.
    if (temperature < kLowestTemperature || temperature > kHighestTemperature) {
        return FailStep("M_x28", "Thermal Sensor Not working correctly !!!");
    }
    WriteReport("Check Thermal Sensor ok.");
    return true;
}

// The command's return value says whether it could be issued. The health verdict itself is in the
// registers of the card record, so that record is fetched afterwards and examined.
bool CSlotDevice::CheckSmartReturnStatus() {
    if (!m_Tester->SmartReturnStatus()) {
        return FailStep("I_xxx", "Issue SMART_Return_Status Command Failed");
    }
    // Without the card record the status is unknown: that is no passed check.
    std::uint8_t state = 0;
    std::uint32_t status = 0;
    // This has to run before m_CardRecord is read below. On failure the error id and message
    // already set are reported unchanged.
    if (!GetCardState(state, status, 1)) {
        WriteErrorReport();
        return false;
    }
    const CardDetectRecord& r = m_CardRecord;
    WriteReport(platform::Format("SMART_Return_Status: Out Reg:[%x][%x][%x][%x][%x][%x]", r[10],
                                 r[11], r[12], r[13], r[14], r[15]),
                true);
    // LBA mid and high: record bytes 13 and 14 from a tester, bytes 9 and 11 of the status
    // descriptor a bridge returns.
    const bool u2a = IsU2AMode();
    const std::uint8_t lbaMid = u2a ? r[9] : r[13];
    const std::uint8_t lbaHigh = u2a ? r[11] : r[14];
    // ATA signals an exceeded threshold by turning the register pair 4Fh/C2h into F4h/2Ch. Both
    // bytes must match for the check to fail; a different pair passes.
    if (lbaMid == 0xF4 && lbaHigh == 0x2C) {
        WriteReport("[Error] The device has detected a threshold exceeded condition.", true);
        return FailStep("F_x26", "Device can't be used, reserved block not enough, Replace Flash.");
    }
    return true;
}

// Sets the AP key, sends the vendor reset, then polls for up to 20 seconds. The acceptance of the
// command alone does not pass the step; the final card state decides.
bool CSlotDevice::DoResetSmart() {
    if (!DoSetAPKey(1, 300)) {
        return FailCalledStep('U');
    }
    if (!m_Tester->Reset_Smart()) {
        return FailStep("I_U77", "Issue Reset_Smart Command Failed !!!");
    }
    // The clock is taken after the command was accepted, so the time for the key and the command
    // does not use up the wait.
    const std::uint32_t start = platform::ProcessClockMs();
    std::uint8_t state = 0;
    switch (PollCardState(*this, 1, start, kResetWaitSec, state, IsFinalCardState)) {
        case CardPollEnd::kUnread:
            return FailCalledStep('U');
        case CardPollEnd::kTimedOut:
            return FailStep("I_U77", "Reset_Smart Timeout");
        case CardPollEnd::kSettled:
            break;
    }
    // The poll ending as settled says that a final state was reached, not that it is a good one;
    // 0x50 is the one value that passes.
    switch (state) {
        case 0x50:
            return true;
        case 0x51:
            return FailStep("I_U77", "Reset_Smart Failed , Card State Is 0x51");
        case 0x00:
            return FailStep("I_U77", "Reset_Smart Fail , Card State Is 0x00");
        default:
            return FailStep("I_U77", "Reset_Smart Fail , Card State Is 0xFF");
    }
}
