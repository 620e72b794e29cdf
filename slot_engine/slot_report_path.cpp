/*
 * Builds a report's path from the log root, the PC id and the slot number. The id is read anew on
 * each call, so writer and reader meet at one file only while that setting and the computer name
 * stay unchanged.
 */
#include "slot_engine/slot_report_path.h"

#include "file_formats/safe_text.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"

std::string ReadReportPCId() {
    std::string pcId = platform::Trim(
        platform::GetProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address", "", 19));
    if (pcId.empty()) {
        pcId = platform::ComputerName().substr(0, 15);
    }
    // A stray separator in the identity must not move the report.
    return SafeFileNameText(pcId);
}

std::string SlotReportFolder(const std::string& logRoot) {
    return platform::Format("%s\\D_Reports\\", logRoot.c_str());
}

std::string SlotReportPath(const std::string& logRoot, int slot) {
    return platform::Format("%s%s_%d_Report.txt", SlotReportFolder(logRoot).c_str(),
                            ReadReportPCId().c_str(), slot);
}
