// The processes of /proc: the file name of each one's executable, or its command name when the
// executable link cannot be read (another user's process, a kernel thread).
#include "platform/process_list.h"

#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/text.h"

namespace platform {

std::optional<std::vector<ProcessEntry>> ListProcesses() {
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc", error);
    if (error) {
        return std::nullopt;
    }
    std::vector<ProcessEntry> processes;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        ProcessEntry process;
        process.id = static_cast<std::uint32_t>(std::stoul(name));
        std::error_code linkError;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
        if (!linkError) {
            process.exeFile = exe.filename().string();
        } else if (std::string comm; ReadHostFile(entry.path() / "comm", comm)) {
            process.exeFile = TrimRight(comm);
        }
        processes.push_back(process);
    }
    return processes;
}

}  // namespace platform
