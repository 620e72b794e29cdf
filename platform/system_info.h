// System information: the stand-ins for GetComputerName, GetSystemDefaultLangID,
// GetModuleFileName (its folder), GetCurrentDirectory and the MAC address of GetAdaptersInfo.
//
// Every back end defines: ComputerName, SystemDefaultLangId, ProgramFolder, NetworkAdapters, FirstNetworkAdapter.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The computer name as Windows gives it (the NetBIOS name): the host name up to its first '.',
// in upper case, cut to 15 characters.
std::string ComputerName();
// The same rule applied to a given host name.
std::string NetBiosName(std::string_view hostName);

// Windows language ids the station tells apart.
inline constexpr std::uint16_t kLangEnglishUs = 1033;
inline constexpr std::uint16_t kLangChineseTaiwan = 1028;
inline constexpr std::uint16_t kLangChinesePrc = 2052;

// The system default language id: the environment variable OXBEND_LANGID when it holds a
// number from 1 to 0xFFFF (decimal, or hexadecimal with "0x"), else the first set one of LC_ALL,
// LC_MESSAGES and LANG read by LangIdFromLocaleName.
std::uint16_t SystemDefaultLangId();
// "zh_TW..." gives 1028, "zh_CN..." 2052, anything else (or nothing) 1033. Case is ignored and
// "-" may stand for "_"; the encoding and modifier ("zh_TW.UTF-8", "zh_CN@x") do not matter.
std::uint16_t LangIdFromLocaleName(std::string_view localeName);

// The folder that holds the running program file, as a host path and as a Windows path text
// (platform/win_path.h; empty when no drive holds it). No trailing separator.
std::filesystem::path ProgramFolder();
std::string ProgramFolderText();
// The current folder as a host path (empty when it cannot be read).
std::filesystem::path CurrentFolder();

struct NetworkAdapter {
    std::string name;
    std::array<std::uint8_t, 6> macAddress{};
    int hardwareType = 1;   // ARPHRD type of the adapter's "type" file (1 Ethernet)
    bool wireless = false;  // the adapter has a "wireless" or "phy80211" entry
};

// Every adapter with a MAC address, in the order FirstNetworkAdapter chooses from.
std::vector<NetworkAdapter> NetworkAdapters();

// The first network adapter with a MAC address: loopback adapters and all-zero addresses are
// skipped, adapters of a physical device come before virtual ones, each group in name order.
std::optional<NetworkAdapter> FirstNetworkAdapter();

}  // namespace platform
