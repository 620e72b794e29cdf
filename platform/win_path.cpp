#include "platform/win_path.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <system_error>
#include <vector>

#include "platform/name_case.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::size_t kLetters = 26;

struct DriveTable {
    std::shared_mutex mutex;
    bool ready = false;
    std::array<fs::path, kLetters> folders;
};

DriveTable& Table() {
    static DriveTable table;
    return table;
}

std::optional<std::size_t> LetterIndex(char letter) {
    const char up = FoldUpper(letter);
    if (up < 'A' || up > 'Z') {
        return std::nullopt;
    }
    return static_cast<std::size_t>(up - 'A');
}

// Absolute, with symbolic links of the existing part resolved, so that a drive folder and the
// current folder (which the system reports resolved) compare alike.
fs::path Settle(const fs::path& folder, const fs::path& base) {
    fs::path full = folder.is_absolute() ? folder : base / folder;
    std::error_code ec;
    fs::path settled = fs::weakly_canonical(full, ec);
    if (ec) {
        settled = full;
    }
    settled = settled.lexically_normal();
    if (!settled.has_filename() && settled != settled.root_path()) {
        settled = settled.parent_path();
    }
    return settled;
}

fs::path CurrentFolder() {
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    return ec ? fs::path("/") : current;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void ApplyDriveSetting(DriveTable& table, std::string_view setting, const fs::path& start) {
    std::size_t begin = 0;
    while (begin <= setting.size()) {
        std::size_t end = setting.find(';', begin);
        if (end == std::string_view::npos) {
            end = setting.size();
        }
        const std::string_view entry = setting.substr(begin, end - begin);
        begin = end + 1;
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view letter = TrimBlanks(entry.substr(0, equals));
        const std::string_view folder = TrimBlanks(entry.substr(equals + 1));
        const auto index = letter.size() == 1 ? LetterIndex(letter[0]) : std::nullopt;
        if (!index) {
            continue;
        }
        table.folders[*index] = folder.empty() ? fs::path() : Settle(fs::path(folder), start);
    }
}

void BuildDefaults(DriveTable& table) {
    const fs::path start = Settle(CurrentFolder(), "/");
    table.folders = {};
    table.folders['C' - 'A'] = start;
    table.folders['Z' - 'A'] = "/";
    if (const char* setting = std::getenv("OXBEND_DRIVES")) {
        ApplyDriveSetting(table, setting, start);
    }
    table.ready = true;
}

// Reads the table through `read`, building the defaults on first use.
template <typename Read>
auto ReadTable(Read read) {
    DriveTable& table = Table();
    {
        std::shared_lock lock(table.mutex);
        if (table.ready) {
            return read(table);
        }
    }
    std::unique_lock lock(table.mutex);
    if (!table.ready) {
        BuildDefaults(table);
    }
    return read(table);
}

std::array<fs::path, kLetters> Folders() {
    return ReadTable([](const DriveTable& table) { return table.folders; });
}

// One drive's folder, without copying the whole table (every mapped path asks for one).
fs::path FolderAt(std::size_t index) {
    return ReadTable([index](const DriveTable& table) { return table.folders[index]; });
}

// The drive whose folder holds `settled` most closely, and the path below that folder.
std::optional<std::pair<std::size_t, fs::path>> FindDrive(const fs::path& settled) {
    const auto folders = Folders();
    std::optional<std::pair<std::size_t, fs::path>> best;
    std::size_t bestDepth = 0;
    for (std::size_t i = 0; i < kLetters; ++i) {
        if (folders[i].empty()) {
            continue;
        }
        const fs::path below = settled.lexically_relative(folders[i]);
        if (below.empty() || *below.begin() == "..") {
            continue;
        }
        const auto depth =
            static_cast<std::size_t>(std::distance(folders[i].begin(), folders[i].end()));
        if (!best || depth > bestDepth) {
            best = std::make_pair(i, below);
            bestDepth = depth;
        }
    }
    return best;
}

std::vector<std::string> SplitComponents(std::string_view text, bool clampAtRoot) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\\/", begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(begin, end - begin);
        begin = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!clampAtRoot) {
                parts.emplace_back(part);
            }
            continue;
        }
        parts.emplace_back(part);
    }
    return parts;
}

bool ExistsAsWritten(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The entry of `folder` whose name differs from `name` in letter case only: the first match in
// byte order.
std::optional<std::string> FindOtherCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    std::optional<std::string> found;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (EqualsNoCase(entry, name) && (!found || entry < *found)) {
            found = entry;
        }
    }
    return found;
}

// The entry of `folder` named `name` without regard to case: the exact name when it exists, else
// the first matching entry in byte order.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name) {
    if (name == ".." || ExistsAsWritten(folder / name)) {
        return name;
    }
    return FindOtherCase(folder, name);
}

fs::path Joined(const fs::path& base, const std::vector<std::string>& parts, std::size_t count) {
    fs::path path = base;
    for (std::size_t i = 0; i < count; ++i) {
        path /= parts[i];
    }
    return path;
}

// The number of leading components that exist below `base` exactly as written. The walk would
// take each of them as it is (the exact name wins), since a path exists only when every folder
// on its way does; so the usual text, which names an existing file as written, costs one look-up
// instead of one per component.
std::size_t ExactPrefixLength(const fs::path& base, const std::vector<std::string>& parts) {
    for (std::size_t count = parts.size(); count > 0; --count) {
        if (ExistsAsWritten(Joined(base, parts, count))) {
            return count;
        }
    }
    return 0;
}

fs::path Resolve(const fs::path& base, const std::vector<std::string>& parts) {
    const std::size_t exact = ExactPrefixLength(base, parts);
    fs::path result = Joined(base, parts, exact);
    bool searching = true;
    for (std::size_t i = exact; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (searching) {
            // The component right after the exact prefix is known to be missing as written.
            const auto entry =
                i == exact && part != ".." ? FindOtherCase(result, part) : FindEntry(result, part);
            if (entry) {
                result /= *entry;
                continue;
            }
            searching = false;
        }
        result /= part;
    }
    if (result.empty()) {
        result = ".";
    }
    return result;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

fs::path ToHostPath(std::string_view windowsPath) {
    // The system's texts end at their first NUL, as the file calls read them: "..\0x" is ".."
    // to the operating system and must be mapped (and clamped) as "..".
    windowsPath = windowsPath.substr(0, windowsPath.find('\0'));
    if (windowsPath.empty()) {
        return {};
    }
    if (windowsPath.size() >= 2 && IsSeparator(windowsPath[0]) && IsSeparator(windowsPath[1])) {
        return {};
    }
    if (windowsPath.size() >= 2 && windowsPath[1] == ':') {
        const auto index = LetterIndex(windowsPath[0]);
        const fs::path folder = index ? FolderAt(*index) : fs::path();
        if (folder.empty()) {
            return {};
        }
        return Resolve(folder, SplitComponents(windowsPath.substr(2), true));
    }
    if (IsSeparator(windowsPath[0])) {
        const auto drive = FindDrive(Settle(CurrentFolder(), "/"));
        if (!drive) {
            return {};
        }
        return Resolve(FolderAt(drive->first), SplitComponents(windowsPath, true));
    }
    return Resolve({}, SplitComponents(windowsPath, false));
}

std::string HostPathText(std::string_view windowsPath) {
    const fs::path host = ToHostPath(windowsPath);
    if (host.empty()) {
        return std::string(windowsPath.substr(0, windowsPath.find('\0')));
    }
    std::error_code noFolder;
    const fs::path absolute = fs::absolute(host, noFolder);
    return (noFolder ? host : absolute).lexically_normal().string();
}

std::string ToWindowsPath(const fs::path& hostPath) {
    const auto drive = FindDrive(Settle(hostPath, CurrentFolder()));
    if (!drive) {
        return {};
    }
    std::string text(1, static_cast<char>('A' + drive->first));
    text += ":\\";
    bool first = true;
    for (const fs::path& part : drive->second) {
        if (part == "." || part.empty()) {
            continue;
        }
        if (!first) {
            text += '\\';
        }
        text += part.string();
        first = false;
    }
    return text;
}

std::string WindowsCurrentFolder() {
    std::string text = ToWindowsPath(CurrentFolder());
    if (!text.empty() && text.back() != '\\') {
        text += '\\';
    }
    return text;
}

fs::path DriveFolder(char letter) {
    const auto index = LetterIndex(letter);
    return index ? FolderAt(*index) : fs::path();
}

bool SetDriveFolder(char letter, const fs::path& folder) {
    const auto index = LetterIndex(letter);
    if (!index) {
        return false;
    }
    Folders();  // the defaults first, so a later first use does not overwrite this entry
    DriveTable& table = Table();
    std::unique_lock lock(table.mutex);
    table.folders[*index] = folder.empty() ? fs::path() : Settle(folder, CurrentFolder());
    return true;
}

void ResetDriveTable() {
    DriveTable& table = Table();
    std::unique_lock lock(table.mutex);
    BuildDefaults(table);
}

}  // namespace platform
