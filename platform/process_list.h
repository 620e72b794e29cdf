// Stand-in for the tool-help process snapshot: the running processes with their executable file
// names.
//
// Every back end defines: ListProcesses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
    std::uint32_t id = 0;
    std::string exeFile;  // the executable's file name without its folder
};

// Nothing when no snapshot can be taken.
std::optional<std::vector<ProcessEntry>> ListProcesses();

}  // namespace platform
