// Stand-in for GetVersionEx (the extended version record) with GetSystemInfo's processor
// architecture and the server-release metric: what the operating system reports of its version.
// A system that is no Windows reports its own name instead of Windows version numbers.
//
// Every back end defines: ReadOsVersion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// dwPlatformId values.
inline constexpr std::uint32_t kPlatformWindows9x = 1;
inline constexpr std::uint32_t kPlatformWindowsNT = 2;

struct OsVersionInfo {
    bool windows = false;
    // Windows only: the version record's fields the version names depend on.
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t platformId = 0;
    bool workstation = false;   // product type VER_NT_WORKSTATION
    bool x64Processor = false;  // processor architecture AMD64
    bool serverR2 = false;      // the system metric of Server 2003 R2 is not 0
    // Another system: its name and release ("Linux 6.1.0-18-amd64").
    std::string name;
};

// Nothing when the version cannot be read.
std::optional<OsVersionInfo> ReadOsVersion();

}  // namespace platform
