// The number of CEs the controller reports against the configured flash number; on a mismatch
// the scan of all CE positions goes into the report, so it shows which positions answered.
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "steps/step_code.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

// Compares m_CECount with the configured number; only a mismatch triggers the scan, and a finished
// scan still ends in failure, because it serves the report alone.
bool CSlotDevice::CheckFlashNumber() {
    const std::string param = gParamIniPath.Get();
    // A value of exactly 1 passes the step before the drive is touched.
    if (ReadIniNumber(param, param_ini::kSkipCheckFlash) == 1) {
        return true;
    }
    if (m_IsBR6120 && !CheckSystemInfo()) {
        return FailCalledStep('D');
    }
    const int configured = platform::TextToInt(ReadIniText(param, param_ini::kFlhNumber, 39));
    if (static_cast<std::int64_t>(configured) == m_CECount) {
        return true;
    }
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    // The scan lands in the cleared m_TesterPage and reaches m_FlashIdTable only after it
    // succeeds, so a failed scan keeps the earlier table. The copy must come before
    // PrintScanAllFlashIDTable, which prints from m_FlashIdTable.
    std::memset(m_TesterPage, 0, sizeof m_FlashIdTable);
    if (!m_Tester->ScanAllFlashID(m_TesterPage)) {
        return FailStep("I_D07", "Issue Scan all Flash ID command Failed!!!");
    }
    std::memcpy(m_FlashIdTable, m_TesterPage, sizeof m_FlashIdTable);
    PrintScanAllFlashIDTable();
    const int found = static_cast<int>(m_CECount);
    // Equal counts returned earlier, so the else branch means too many: 4 found against 8
    // configured gives the "<" text, 16 against 8 the ">" text, both under M_D09.
    return FailStep(
        "M_D09",
        static_cast<std::int64_t>(m_CECount) < configured
            ? platform::Format(
                  "Flash Number(%d) < param.ini setting(%d) have CE open or put number "
                  "is uncorrectly!",
                  found, configured)
            : platform::Format("Flash Number(%d) > param.ini setting(%d),check ini file setting & "
                               "sample data.",
                               found, configured));
}
