// The files behind the legacy station page's commands: the INI files offered for the product
// configuration's working copy (CopyConfigurationOver of ui/param_ini_list.h replaces it), a
// slot's report for its result view, and a process lookup the page offers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The "*.ini" files of the current folder in listing order, without the product configuration
// itself ("param.ini" in any letter case); nothing when no file matches at all.
std::optional<std::vector<std::string>> ListProductIniFiles();

// A slot's report and the folder the result view opens: the report folder under the program's
// folder, with every ".\" removed and doubled backslashes made single.
struct SlotResultFiles {
    std::string reportFile;
    std::string folder;
};
SlotResultFiles FindSlotResultFiles(const std::string& logFolder, int slot);

// The id of the first running process whose executable file name equals `name` (letter case
// ignored); 0 when none does, or when the name has 256 characters or more.
std::uint32_t FindProcessIdByName(const std::string& name);
