/*
 * Derives names, language ids and folder texts from values the system supplies, without depending
 * on a particular one. The functions hold no state, and unusable input gives a default or an empty
 * result.
 */
#include "platform/system_info.h"

#include <system_error>

#include "platform/text.h"
#include "platform/win_path.h"

namespace platform {
namespace {

constexpr std::size_t kNetBiosNameLength = 15;

}  // namespace

std::string NetBiosName(std::string_view hostName) {
    // Without a dot, find gives npos and substr keeps the whole name.
    const std::string_view host = hostName.substr(0, hostName.find('.'));
    return ToUpperAscii(host.substr(0, kNetBiosNameLength));
}

std::uint16_t LangIdFromLocaleName(std::string_view localeName) {
    const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    // Only the exact five-character shape passes, so "zh" alone or "zh_Hant_TW" gives English.
    if (name.size() != 5 || (name[2] != '_' && name[2] != '-') ||
        CompareNoCase(name.substr(0, 2), "zh") != 0) {
        return kLangEnglishUs;
    }
    const std::string_view territory = name.substr(3);
    if (CompareNoCase(territory, "TW") == 0) {
        return kLangChineseTaiwan;
    }
    if (CompareNoCase(territory, "CN") == 0) {
        return kLangChinesePrc;
    }
    return kLangEnglishUs;
}

std::string ProgramFolderText() {
    const std::filesystem::path folder = ProgramFolder();
    return folder.empty() ? std::string{} : ToWindowsPath(folder);
}

std::filesystem::path CurrentFolder() {
    // The error_code form reports failure without throwing.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::filesystem::path{} : folder;
}

}  // namespace platform
