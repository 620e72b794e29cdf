// The drive's supply current in normal mode against the product's limit. Step letter I.
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"

// Measures the drive's current and, for kind 0 alone, fails with M_I16 when it exceeds the
// configured limit; a reading equal to the limit passes. The log entry comes last, so an
// over-limit kind 0 reading ends the step before it is logged.
bool CSlotDevice::CheckDeviceCurrent(std::int32_t kind) {
    const int limit = ReadIniNumber(gParamIniPath.Get(), param_ini::kMaxCurrent);
    double current = 0.0;
    if (!MeasureCardCurrent(current)) {
        return FailCalledStep('I');
    }
    // Stored before the limit check, so the text is kept even when the reading then fails.
    if (m_RecordStandbyCurrent && m_StandbyStatistics) {
        m_StandbyCurrentText = platform::Format("%.2f", current);
    }
    if (kind == 0) {
        if (current > limit) {
            return FailStep("M_I16", platform::Format("Device Normal mode Current Over Spec "
                                                      "Current, Current= %.2f mA (setting= %d mA)",
                                                      current, limit));
        }
        WriteReport(platform::Format("Check Device Normal mode Current= %.2f mA", current));
    }
    WriteCurrentLog(platform::Format("%.2f\r\n", current), kind);
    return true;
}
