/*
 * Answers questions about the PC it runs on by asking the platform layer and turning the raw
 * answers into text. The address queries build a new adapter reader for each call, so nothing is
 * cached here. The system name goes from the version reader through a table that also yields a
 * numeric code, and that code is the one result kept globally. The brand string is put together
 * from several processor identification calls.
 */
#include "legacy_page/station_info.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cpu_id.h"
#include "steps/os_version_code.h"
#include "ui/net_adapter_info.h"

namespace {

constexpr std::uint32_t kExtendedLeaf = 0x80000000u;
constexpr std::size_t kBrandBytes = 48;

}  // namespace

std::string GetPcMacText(const CNetAdapterInfo& adapters) {
    std::string mac = adapters.GetMacAddress();
    std::erase(mac, ':');
    return mac;
}

std::string GetPcMacText() {
    return GetPcMacText(CNetAdapterInfo());
}

std::string GetIpText() {
    return CNetAdapterInfo().GetIpAddressList();
}

// `code` is written only where a version is recognised, so the caller must put a sensible value in
// it first. Systems other than Windows leave before the table.
std::string OsNameOfVersion(const platform::OsVersionInfo& version, std::uint32_t& code) {
    if (!version.windows) {
        return version.name;
    }
    const std::uint32_t major = version.major;
    const std::uint32_t minor = version.minor;
    const bool workstation = version.workstation;
    // Version 4.0 belongs to both NT and 95, so the platform id decides. The code becomes 1 even
    // when neither matches and the name is empty.
    if (major == 4 && minor == 0) {
        code = 1;
        if (version.platformId == platform::kPlatformWindowsNT) {
            return "Microsoft Windows NT 4.0";
        }
        return version.platformId == platform::kPlatformWindows9x ? "Microsoft Windows 95" : "";
    }
    struct Row {
        std::uint32_t major, minor, code;
        const char* workstationName;
        const char* otherName;
    };
    static constexpr Row kRows[] = {
        {4, 10, 2, "Microsoft Windows 98", "Microsoft Windows 98"},
        {4, 90, 3, "Microsoft Windows Me", "Microsoft Windows Me"},
        {5, 0, 4, "Microsoft Windows 2000", "Microsoft Windows 2000"},
        {5, 1, 5, "Microsoft Windows XP", "Microsoft Windows XP"},
        {6, 0, 7, "Microsoft Windows Vista", "Microsoft Windows Server 2008"},
        {6, 1, 8, "Microsoft Windows 7", "Microsoft Windows Server 2008 R2"},
        {6, 2, 9, "Microsoft Windows 8", "Microsoft Windows Server 2012"},
    };
    for (const Row& row : kRows) {
        if (row.major == major && row.minor == minor) {
            code = row.code;
            return workstation ? row.workstationName : row.otherName;
        }
    }
    // 5.2 is kept out of the table because its name needs more than the workstation flag: a 64-bit
    // workstation is XP x64, and the rest are told apart by the R2 flag.
    if (major == 5 && minor == 2) {
        code = 6;
        if (workstation && version.x64Processor) {
            return "Microsoft Windows XP Professional x64 Edition";
        }
        return version.serverR2 ? "Microsoft Windows Server 2003 R2"
                                : "Microsoft Windows Server 2003";
    }
    // Reached with `code` untouched. 6.3 lies in the range but has no row and gives an empty name;
    // 10.0 gives "Unknow".
    return major >= 4 && major <= 6 ? "" : "Unknow";
}

std::string GetOsName() {
    const auto version = platform::ReadOsVersion();
    if (!version) {
        return {};
    }
    // The present code goes in first, so a version without a code stores the same value back.
    std::uint32_t code = gOsVersionCode.load();
    const std::string name = OsNameOfVersion(*version, code);
    gOsVersionCode = code;
    return name;
}

// `out` must have room for the four result registers, since the whole set is copied.
void CpuIdEx(std::uint32_t leaf, std::uint32_t subLeaf, std::uint32_t* out) {
    if (out == nullptr) {
        return;
    }
    const auto registers = platform::CpuIdRegisters(leaf, subLeaf);
    std::copy(registers.begin(), registers.end(), out);
}

void CpuId(std::uint32_t leaf, std::uint32_t* out) {
    CpuIdEx(leaf, 0, out);
}

std::string GetCpuBrand() {
    std::uint32_t registers[4] = {};
    CpuId(kExtendedLeaf, registers);
    // Leaf 0x80000000 returns the highest extended leaf in register A. The brand text occupies
    // 0x80000002 to 0x80000004, so a lower maximum means there is none.
    if (registers[0] < kExtendedLeaf + 4) {
        return {};
    }
    // The extra byte stays zero and ends the text even if the processor fills all 48.
    std::array<char, kBrandBytes + 1> brand{};
    for (std::uint32_t leaf = 2; leaf <= 4; ++leaf) {
        CpuId(kExtendedLeaf + leaf, registers);
        // Each leaf yields 16 bytes: leaf 2 lands at offset 0, leaf 3 at 16 and leaf 4 at 32.
        std::memcpy(brand.data() + (leaf - 2) * sizeof registers, registers, sizeof registers);
    }
    return std::string(brand.data());
}
