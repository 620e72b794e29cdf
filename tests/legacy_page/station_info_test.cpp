// What the legacy page tells of the station PC: the MAC text, the OS name table with its version
// code, and the processor's brand string.
#include <gtest/gtest.h>

#include <cstring>

#include "legacy_page/station_info.h"
#include "platform/cpu_id.h"
#include "steps/os_version_code.h"
#include "ui/net_adapter_info.h"

namespace {

// The adapter reader is passed in, so the text does not depend on the machine. Each byte gives two
// upper-case digits, leading zeros included, and a reader that reports no data gives an empty
// text.
TEST(LegacyStationInfo, MacTextIsTheAddressWithoutColons) {
    const CNetAdapterInfo adapters([](std::vector<platform::AdapterInfo>& out) {
        platform::AdapterInfo adapter;
        adapter.address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
        out = {adapter};
        return platform::kAdaptersInfoSuccess;
    });
    EXPECT_EQ(GetPcMacText(adapters), "001A2B3C4D5E");
    const CNetAdapterInfo none([](std::vector<platform::AdapterInfo>& out) {
        out.clear();
        return platform::kAdaptersInfoNoData;
    });
    EXPECT_EQ(GetPcMacText(none), "");
}

// The machine running the test may have no adapter, so an empty text is accepted. The call without
// an argument must agree with one on a default adapter list.
TEST(LegacyStationInfo, MacTextOfThisMachineIsTwelveHexDigitsOrEmpty) {
    const std::string mac = GetPcMacText();
    EXPECT_EQ(mac, GetPcMacText(CNetAdapterInfo()));
    if (!mac.empty()) {
        EXPECT_EQ(mac.size(), 12u);
        EXPECT_EQ(mac.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

// Builds a Windows version for the table. The x64 and R2 flags keep their defaults, and the rows
// that need them set them afterwards.
platform::OsVersionInfo Windows(std::uint32_t major, std::uint32_t minor, bool workstation,
                                std::uint32_t platformId = platform::kPlatformWindowsNT) {
    platform::OsVersionInfo version;
    version.windows = true;
    version.major = major;
    version.minor = minor;
    version.workstation = workstation;
    version.platformId = platformId;
    return version;
}

TEST(LegacyStationInfo, WindowsVersionsByTheTable) {
    struct Case {
        platform::OsVersionInfo version;
        const char* name;
        std::uint32_t code;  // 77: left as it was
    };
    // Version 5.2 covers three names. The x64 flag on a workstation selects XP x64, the R2 flag
    // selects Server 2003 R2, and without either it is Server 2003, even for a workstation.
    platform::OsVersionInfo xp64 = Windows(5, 2, true);
    xp64.x64Processor = true;
    platform::OsVersionInfo r2 = Windows(5, 2, false);
    r2.serverR2 = true;
    const Case cases[] = {
        {Windows(4, 0, true), "Microsoft Windows NT 4.0", 1},
        {Windows(4, 0, true, platform::kPlatformWindows9x), "Microsoft Windows 95", 1},
        {Windows(4, 0, true, 7), "", 1},
        {Windows(4, 10, true), "Microsoft Windows 98", 2},
        {Windows(4, 90, true), "Microsoft Windows Me", 3},
        {Windows(5, 0, false), "Microsoft Windows 2000", 4},
        {Windows(5, 1, true), "Microsoft Windows XP", 5},
        {xp64, "Microsoft Windows XP Professional x64 Edition", 6},
        {Windows(5, 2, true), "Microsoft Windows Server 2003", 6},
        {r2, "Microsoft Windows Server 2003 R2", 6},
        {Windows(6, 0, true), "Microsoft Windows Vista", 7},
        {Windows(6, 0, false), "Microsoft Windows Server 2008", 7},
        {Windows(6, 1, true), "Microsoft Windows 7", 8},
        {Windows(6, 1, false), "Microsoft Windows Server 2008 R2", 8},
        {Windows(6, 2, true), "Microsoft Windows 8", 9},
        {Windows(6, 2, false), "Microsoft Windows Server 2012", 9},
        {Windows(6, 3, true), "", 77},
        {Windows(5, 7, true), "", 77},
        {Windows(10, 0, true), "Unknow", 77},
        {Windows(3, 51, true), "Unknow", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version.major << "." << c.version.minor);
        // The mark is set anew for each row, so a code left by an earlier row cannot pass for an
        // untouched one.
        std::uint32_t code = 77;
        EXPECT_EQ(OsNameOfVersion(c.version, code), c.name);
        EXPECT_EQ(code, c.code);
    }
}

TEST(LegacyStationInfo, AnotherSystemGivesItsOwnNameAndKeepsTheCode) {
    // A nonzero code is stored first, so that a write by GetOsName would show. The test expects to
    // run on Linux.
    gOsVersionCode = 5;
    const std::string name = GetOsName();
    const auto version = platform::ReadOsVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_FALSE(version->windows);
    EXPECT_EQ(name, version->name);
    EXPECT_EQ(name.rfind("Linux ", 0), 0u) << name;
    EXPECT_EQ(gOsVersionCode.load(), 5u);
}

TEST(LegacyStationInfo, CpuBrandComesFromTheThreeBrandLeaves) {
    std::uint32_t registers[4] = {};
    // This leaf returns the highest extended leaf in the first register. The brand string needs
    // leaves up to 0x80000004, and a processor without them must give an empty brand.
    CpuId(0x80000000u, registers);
    const std::string brand = GetCpuBrand();
    if (registers[0] < 0x80000004u) {
        EXPECT_EQ(brand, "");
        return;
    }
    // Three leaves of 16 bytes fill offsets 0, 16 and 32, 48 bytes in all. The 49th stays zero and
    // ends the string.
    char expected[49] = {};
    for (std::uint32_t leaf = 0; leaf < 3; ++leaf) {
        const auto regs = platform::CpuIdRegisters(0x80000002u + leaf, 0);
        std::memcpy(expected + 16 * leaf, regs.data(), 16);
    }
    EXPECT_EQ(brand, expected);
    EXPECT_FALSE(brand.empty());
    CpuIdEx(0, 0, nullptr);  // a null output does nothing
}

}  // namespace
