/*
 * Lists and looks up things by name for the page's commands: INI files and processes are compared
 * in upper case so that letter case does not matter, and a slot's result folder is turned from a
 * relative path into one under the program's folder.
 */
#include "legacy_page/legacy_page_files.h"

#include "platform/file_system.h"
#include "platform/process_list.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "slot_engine/slot_report_path.h"

namespace {

constexpr std::size_t kProcessNameChars = 255;

// The search goes on at the place of the replacement, so three backslashes in a row shrink to one.
// `to` must not contain `from`, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::optional<std::vector<std::string>> ListProductIniFiles() {
    std::vector<platform::FileEntry> found;
    if (!platform::FindFiles(".\\*.ini", found) || found.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const platform::FileEntry& entry : found) {
        if (platform::ToUpperAscii(entry.name) != "PARAM.INI") {
            names.push_back(entry.name);
        }
    }
    // Can be an empty list, when param.ini is the only match.
    return names;
}

SlotResultFiles FindSlotResultFiles(const std::string& logFolder, int slot) {
    SlotResultFiles files;
    files.reportFile = SlotReportPath(logFolder, slot);
    std::string reportFolder = SlotReportFolder(logFolder);
    ReplaceAll(reportFolder, ".\\", "");
    ReplaceAll(reportFolder, "\\\\", "\\");
    files.folder = platform::ProgramFolderText() + "\\" + reportFolder;
    return files;
}

std::uint32_t FindProcessIdByName(const std::string& name) {
    if (name.size() > kProcessNameChars) {
        return 0;
    }
    const auto processes = platform::ListProcesses();
    // A failed listing gives 0 as well, so callers cannot tell it from a process that is not
    // running.
    if (!processes) {
        return 0;
    }
    const std::string wanted = platform::ToUpperAscii(name);
    for (const platform::ProcessEntry& process : *processes) {
        if (platform::ToUpperAscii(process.exeFile) == wanted) {
            return process.id;
        }
    }
    return 0;
}
