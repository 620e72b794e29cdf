/*
 * Turns station settings into station numbers, folder names and flash-package masks, and offers
 * folder and trace helpers. Nothing is cached here, so each call reads its settings again. The
 * flash-map queries share one path: LocateFlashMap finds the file and section, PackageCeMask
 * parses one package's list, ReadPackageMasks gathers the four masks, and the public functions
 * search or merge them. Station numbers index kStationFolderNames, so its order must stay in step
 * with kStationWords.
 */
#include "slot_engine/station_utils.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/debug_output.h"
#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kMaxPathChars = 259;  // MAX_PATH less its terminating zero
constexpr int kFlashPackageCount = 4;
// The flash map names CE positions (channel x 8 + bank): all 64, so a drive on four channels
// (positions up to 31) has its packages named too.
constexpr int kMaxCeNumber = 63;
// Counts the tries up to an existing parent as well as those back down. Five missing levels take 5
// up, the last of which succeeds, and 4 down; a trailing backslash costs one more, which makes
// ten.
constexpr int kCreateFolderAttempts = 10;

struct StationWord {
    const char* text;
    std::int32_t station;
};

constexpr StationWord kStationWords[] = {
    {"EraseAll", 0}, {"RDT", 1},     {"RDTResult", 2}, {"CSB", 2}, {"0MB", 2},      {"MP", 3},
    {"ReMP", 4},     {"EraseMP", 5}, {"QC", 6},        {"FQC", 6}, {"UpdateFW", 7},
};

constexpr const char* kStationFolderNames[] = {"01_EraseAll", "02_RDT",     "03_RDTResult",
                                               "04_MP",       "05_ReMP",    "06_EraseMP",
                                               "07_QC",       "08_UpdateFW"};

// Trimming comes after the cut to `maxChars`, so blanks around the value count toward the limit.
std::string ReadStationSetting(const IniSetting& setting, std::size_t maxChars) {
    return platform::Trim(ReadIniText(kMPToolSettingPath, setting, maxChars));
}

// The flash map file and the package-type section the station settings name; false when either
// setting is empty.
bool LocateFlashMap(std::string& file, std::string& section) {
    const std::string fileName = ReadStationSetting(mptool_setting::kFlashTypeFile, kMaxPathChars);
    if (fileName.empty()) {
        return false;
    }
    // No separator is added, so kFlashMapFolder has to end with one. `file` is filled in even when
    // the section turns out empty; use the two outputs only after true.
    file = platform::Format("%s%s", kFlashMapFolder, fileName.c_str());
    section = ReadStationSetting(mptool_setting::kFlashCEType, kMaxPathChars);
    return !section.empty();
}

// CEs of one package: "CE%d," per CE, the last one "CE%d;", which ends the list.
std::uint64_t PackageCeMask(const std::string& file, const std::string& section, int package) {
    const std::string value = platform::Trim(platform::GetProfileString(
        file, section, platform::Format("F%d", package), "", kMaxPathChars));
    std::uint64_t mask = 0;
    // The loop goes by CE number, not by place in the text, so a list must be in ascending order.
    // "CE0,CE1,CE8;" gives bits 0, 1 and 8, mask 0x103, but "CE8,CE1;" stops at CE 1 with mask
    // 0x2.
    for (int ce = 0; ce <= kMaxCeNumber; ++ce) {
        const std::uint64_t bit = std::uint64_t{1} << ce;
        // The separator belongs to the search text: without it "CE1" would also be found inside
        // "CE12,".
        if (value.find(platform::Format("CE%d;", ce)) != std::string::npos) {
            mask |= bit;
            break;
        }
        if (value.find(platform::Format("CE%d,", ce)) != std::string::npos) {
            mask |= bit;
        }
    }
    return mask;
}

// On false the masks are left untouched, so callers clear them first or do not read them. A
// package without a list gets mask 0 and does not make the call fail.
bool ReadPackageMasks(std::uint64_t (&masks)[kFlashPackageCount]) {
    std::string file;
    std::string section;
    if (!LocateFlashMap(file, section)) {
        return false;
    }
    for (int package = 0; package < kFlashPackageCount; ++package) {
        masks[package] = PackageCeMask(file, section, package);
    }
    return true;
}

}  // namespace

std::int32_t GetTestStation() {
    // The setting keeps at most nine characters ("RDTResult").
    const std::string word = ReadStationSetting(mptool_setting::kTestStation, 9);
    // The comparison is exact and case-sensitive; an empty setting matches no entry and falls
    // through to 1.
    for (const StationWord& entry : kStationWords) {
        if (word == entry.text) {
            return entry.station;
        }
    }
    return 1;
}

std::string GetStationFolderName(std::int32_t station) {
    if (station < 0 || station >= static_cast<std::int32_t>(std::size(kStationFolderNames))) {
        return "05_ReMP";
    }
    return kStationFolderNames[station];
}

// Either switch is enough: a 0 in the station's section does not override a 1 in [RDT].
bool DoRDTSwitchOn(const std::string& param, std::int32_t station) {
    return platform::GetProfileInt(param, GetStationFolderName(station), param_ini::kDoRDTKey, 0) ==
               1 ||
           platform::GetProfileInt(param, param_ini::kDoRDT.section, param_ini::kDoRDTKey, 0) == 1;
}

std::string GetModuleDirectory() {
    std::string folder = platform::ProgramFolderText();
    // A program in a drive's root gives "C:\"; the folder is then "C:".
    if (!folder.empty() && folder.back() == '\\') {
        // Callers must put a backslash before a file name, since Windows takes "C:name" as
        // relative to the current folder of that drive.
        folder.pop_back();
    }
    return folder;
}

std::string GetLanguageIniPath() {
    // A missing setting or a number outside 1 to 3 leaves the choice to the system language, with
    // English for any language but the two Chinese ones.
    switch (ReadIniNumber(kMPToolSettingPath, mptool_setting::kLanguage)) {
        case 1:
            return ".\\Configuration\\System\\ENG.ini";
        case 2:
            return ".\\Configuration\\System\\CHS.ini";
        case 3:
            return ".\\Configuration\\System\\CHT.ini";
        default:
            break;
    }
    switch (platform::SystemDefaultLangId()) {
        case platform::kLangChineseTaiwan:
            return ".\\Configuration\\System\\CHT.ini";
        case platform::kLangChinesePrc:
            return ".\\Configuration\\System\\CHS.ini";
        default:
            return ".\\Configuration\\System\\ENG.ini";
    }
}

std::string GetDefaultParamPath() {
    return kDefaultParamIniPath;
}

std::string GetFlashPackageOfCE(int ce, bool numberOnly) {
    std::uint64_t masks[kFlashPackageCount] = {};
    // The range test stands first because shifting a 64-bit mask by a negative count or by 64 and
    // more is undefined; it also spares the file reads.
    if (ce < 0 || ce > kMaxCeNumber || !ReadPackageMasks(masks)) {
        return "";
    }
    for (int package = 0; package < kFlashPackageCount; ++package) {
        // When two packages list the same CE, the lower-numbered package wins.
        if ((masks[package] >> ce) & 1) {
            return platform::Format(numberOnly ? "%d" : "F%d", package);
        }
    }
    return "";
}

std::uint64_t GetFlashCEMap() {
    std::uint64_t masks[kFlashPackageCount] = {};
    if (!ReadPackageMasks(masks)) {
        return 0;
    }
    std::uint64_t all = 0;
    for (std::uint64_t mask : masks) {
        all |= mask;
    }
    return all;
}

// Tries the whole path first, climbs one level at each path-not-found error, then walks down again
// creating one level per try. With only C:\a present, "C:\a\b\c" fails, "C:\a\b" is created, and
// then "C:\a\b\c".
int CreateFolderPath(const std::string& path) {
    if (path.size() > kMaxPathChars) {
        return 0;
    }
    // A trailing backslash names the same folder as the text without it.
    const std::size_t pathEnd =
        (!path.empty() && path.back() == '\\') ? path.size() - 1 : path.size();
    std::size_t cut = path.size();  // the attempt creates path[0, cut)
    for (int attempt = 0; attempt < kCreateFolderAttempts; ++attempt) {
        const std::string folder = path.substr(0, cut);
        if (!platform::CreateFolder(folder)) {
            const std::uint32_t error = platform::GetLastOsError();
            if (error == platform::kErrorPathNotFound) {
                // With cut at 0, cut - 1 would wrap around and rfind would search the whole text
                // again.
                if (cut == 0) {
                    return 0;
                }
                const std::size_t previous = path.rfind('\\', cut - 1);
                if (previous == std::string::npos) {
                    return 0;
                }
                cut = previous;
                continue;
            }
            // A file of that name is no folder: report it rather than a path that cannot be used.
            if (error != platform::kErrorAlreadyExists || !platform::FolderExists(folder)) {
                return 0;
            }
        }
        // Reaching pathEnd is enough: for "C:\a\" the folder "C:\a" completes the job without
        // another try for the final backslash.
        if (cut >= pathEnd) {
            return 1;
        }
        // The search starts past the backslash at cut, which would otherwise be found again and
        // stop the descent.
        const std::size_t next = path.find('\\', cut + 1);
        cut = (next == std::string::npos) ? path.size() : next;
    }
    return 0;
}

std::uint32_t GetFolderSize(const std::string& folder) {
    const std::string pattern = platform::Format("%s\\*.*", folder.c_str());
    std::vector<platform::FileEntry> entries;
    if (pattern.size() > kMaxPathChars || !platform::FindFiles(pattern, entries)) {
        return 0;
    }
    std::uint32_t total = 0;
    for (const platform::FileEntry& entry : entries) {
        const std::string entryPath =
            platform::Format("%s\\%s", folder.c_str(), entry.name.c_str());
        if (entryPath.size() > kMaxPathChars) {
            continue;
        }
        if (entry.isFolder) {
            // These entries name the folder itself and its parent; following them would count the
            // same files repeatedly.
            if (entry.name != "." && entry.name != "..") {
                total += GetFolderSize(entryPath);
            }
        } else {
            total += static_cast<std::uint32_t>(entry.size);
        }
    }
    return total;
}

void DebugTrace(const char* format, ...) {
    char line[261];  // 260 characters and the terminating zero; a longer text is cut
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A negative result means formatting failed, so the buffer is not used and only the line end
    // goes out.
    std::string text = written < 0 ? std::string{} : std::string(line);
    text += "\r\n";
    platform::WriteDebugOutput(text);
}
