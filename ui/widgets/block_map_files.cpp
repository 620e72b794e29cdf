/*
 * Builds the relative paths of the slot reports as text. ResultLogRoot makes the root that the two
 * folder and report functions take as their argument, and ReportPCId supplies the name part that
 * tells one computer's reports from another's.
 */
#include "ui/widgets/block_map_files.h"

#include "file_formats/param_ini_keys.h"
#include "file_formats/safe_text.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"

std::string ResultLogRoot(const std::string& stationWord) {
    std::string workingNo = gWorkOrder.Get();
    if (workingNo.empty()) {
        workingNo = platform::Trim(ReadIniText(gParamIniPath.Get(), param_ini::kWorkingNo));
    }
    // The working number comes from the operator or a file: it must stay one folder name.
    return platform::Format(".\\%s_%s\\%s", SafeFileNameText(workingNo).c_str(),
                            SafeFileNameText(platform::ComputerName().substr(0, 15)).c_str(),
                            stationWord.c_str());
}

std::string ReportFolderOf(const std::string& logRoot) {
    return platform::Format("%s\\D_Reports", logRoot.c_str());
}

std::string ReportPCId() {
    std::string pcId = platform::Trim(
        platform::GetProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address", "", 19));
    // A missing file or key reads as empty text here, so the computer name steps in.
    if (pcId.empty()) {
        pcId = platform::ComputerName().substr(0, 15);
    }
    return SafeFileNameText(pcId);
}

std::string SlotReportPath(const std::string& logRoot, int slot) {
    // The folder part repeats ReportFolderOf, so the two must change together. Slot 3 ends in
    // "_3_Report.txt".
    return platform::Format("%s\\D_Reports\\%s_%d_Report.txt", logRoot.c_str(),
                            ReportPCId().c_str(), slot);
}
