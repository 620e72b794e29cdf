/*
 * Checks what the platform layer reports about the machine: computer name, language, folders and
 * network adapters. Name and locale conversions are fed fixed texts, and the default language is
 * driven through temporary environment variables. Adapter lookup reads a folder tree built by the
 * fixture in place of the system's own, so its results do not depend on the hardware. The checks
 * of the computer name and folders use the real host and therefore test properties more than fixed
 * values.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/adapters_info.h"
#include "platform/linux/network_adapters.h"
#include "platform/win_path.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

// The host name is cut at the first dot, turned to upper case and limited to 15 characters:
// "line2-station-number-12" keeps the 14 characters of LINE2-STATION- and one N.
TEST(SystemInfo, NetBiosNameIsTheUpperCaseHostUpTo15Characters) {
    struct Case {
        std::string host, expected;
    };
    const std::vector<Case> cases = {
        {"station-07", "STATION-07"},
        {"line2-station-number-12", "LINE2-STATION-N"},
        {"pc01.factory.example", "PC01"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::NetBiosName(c.host), c.expected) << c.host;
    }
    const std::string name = platform::ComputerName();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 15u);
    // Converting a second time changes nothing, which shows that ComputerName already returns the
    // converted form.
    EXPECT_EQ(platform::NetBiosName(name), name);
}

// Only language and region count: case is ignored, a hyphen equals an underscore, and whatever
// follows a dot or an at sign is dropped. Everything except zh_TW and zh_CN gives 1033, including
// zh_HK and a bare zh.
TEST(SystemInfo, LanguageIdFollowsTheLocaleName) {
    struct Case {
        std::string locale;
        std::uint16_t langId;
    };
    const std::vector<Case> cases = {
        {"zh_TW.UTF-8", 1028}, {"zh_TW", 1028},        {"zh_tw.Big5", 1028},
        {"zh-TW", 1028},       {"zh_CN.GB2312", 2052}, {"ZH_CN@pinyin", 2052},
        {"zh_HK.UTF-8", 1033}, {"en_US.UTF-8", 1033},  {"de_DE", 1033},
        {"C", 1033},           {"POSIX", 1033},        {"", 1033},
        {"zh", 1033},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LangIdFromLocaleName(c.locale), c.langId) << c.locale;
    }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before the change, because the pointer from getenv
        // may not survive setenv. wasSet separates a variable that was empty from one that did not
        // exist.
        m_Saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // Goes backwards so that the oldest value wins when a name was set twice: from a to b to
        // c, the saved values a and b are restored as b, then a.
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it) {
            if (it->wasSet) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> m_Saved;
};

// The order of precedence is the override, LC_ALL, LC_MESSAGES, LANG. An empty LC_ALL is passed
// over. The override may be decimal or hexadecimal (0x404 is 1028), but 0, text, and numbers
// beyond 16 bits such as 70000 are ignored and the locale decides.
TEST(SystemInfo, DefaultLanguageComesFromTheOverrideOrTheLocale) {
    struct Case {
        const char* langIdOverride;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::uint16_t expected;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", 1028},
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_TW.UTF-8", 2052},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8", 1033},
        {nullptr, "", nullptr, "zh_CN", 2052},
        {nullptr, nullptr, nullptr, nullptr, 1033},
        {"2052", "en_US.UTF-8", nullptr, nullptr, 2052},
        {"0x404", nullptr, nullptr, "zh_CN", 1028},
        {"0", nullptr, nullptr, "zh_CN", 2052},
        {"70000", nullptr, nullptr, "zh_TW", 1028},
        {"english", nullptr, nullptr, nullptr, 1033},
    };
    for (const auto& c : cases) {
        // Lives for one round, so the variables are restored before the next case. All four are
        // set or removed each time to keep the host's own values out.
        ScopedEnvironment environment;
        environment.Set("OXBEND_LANGID", c.langIdOverride);
        environment.Set("LC_ALL", c.lcAll);
        environment.Set("LC_MESSAGES", c.lcMessages);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(platform::SystemDefaultLangId(), c.expected)
            << (c.langIdOverride ? c.langIdOverride : "-") << " " << (c.lcAll ? c.lcAll : "-")
            << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(SystemInfo, ProgramAndCurrentFoldersAreAbsolute) {
    const fs::path program = platform::ProgramFolder();
    ASSERT_TRUE(program.is_absolute());
    // Depends on an entry of this name lying beside the running program.
    EXPECT_TRUE(fs::exists(program / "platform_tests"));
    const std::string text = platform::ProgramFolderText();
    ASSERT_FALSE(text.empty());
    // The text form starts with a drive letter, so it has to go through ToHostPath before it can
    // be compared with the host path.
    EXPECT_EQ(text[1], ':');
    EXPECT_EQ(fs::weakly_canonical(platform::ToHostPath(text)), fs::weakly_canonical(program));
    const fs::path current = platform::CurrentFolder();
    EXPECT_TRUE(current.is_absolute());
    EXPECT_EQ(current, fs::current_path());
}

class NetworkAdapterTest : public ::testing::Test {
protected:
    // Writes an adapter as a folder with an address file and a type file. A device entry inside is
    // what marks it as physical.
    void AddAdapter(const std::string& name, const std::string& address, int type, bool physical) {
        const fs::path folder = m_Root / name;
        fs::create_directories(folder);
        std::ofstream(folder / "address") << address << "\n";
        std::ofstream(folder / "type") << type << "\n";
        if (physical) {
            fs::create_directories(folder / "device");
        }
    }

    oxbend_test::StationFolder m_Folder{false};
    // Initialised from m_Folder, so it must stay declared after it.
    const fs::path m_Root = m_Folder.Path();
};

// Both bad0, with its three-byte address, and docker0, which has no device entry, sort before
// enp3s0 and must be passed over. The wireless adapter is created earlier but sorts later, so
// creation order plays no part.
TEST_F(NetworkAdapterTest, PicksThePhysicalAdapterFirstInNameOrder) {
    AddAdapter("lo", "00:00:00:00:00:00", 772, false);
    AddAdapter("docker0", "02:42:ac:11:00:01", 1, false);
    AddAdapter("wlp2s0", "a4:5e:60:01:02:03", 1, true);
    AddAdapter("enp3s0", "00:1A:2b:3C:4d:5E", 1, true);
    AddAdapter("eth9", "00:00:00:00:00:00", 1, true);
    AddAdapter("bad0", "00:1a:2b", 1, true);
    const auto adapter = platform::FirstNetworkAdapter(m_Root);
    ASSERT_TRUE(adapter.has_value());
    EXPECT_EQ(adapter->name, "enp3s0");
    EXPECT_EQ(adapter->macAddress,
              (std::array<std::uint8_t, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
}

TEST_F(NetworkAdapterTest, FallsBackToVirtualAdaptersAndGivesNothingWithoutAny) {
    EXPECT_FALSE(platform::FirstNetworkAdapter(m_Root).has_value());
    EXPECT_FALSE(platform::FirstNetworkAdapter(m_Root / "missing").has_value());
    AddAdapter("lo", "00:00:00:00:00:00", 772, false);
    // A usable address is not enough: type 772 rules this adapter out, even as a fallback.
    AddAdapter("loop1", "12:34:56:78:9a:bc", 772, false);
    EXPECT_FALSE(platform::FirstNetworkAdapter(m_Root).has_value());
    // Without a physical adapter, virtual ones are accepted, again by name: br0 comes before veth1
    // although it was added second.
    AddAdapter("veth1", "02:00:00:00:00:02", 1, false);
    AddAdapter("br0", "02:00:00:00:00:01", 1, false);
    const auto adapter = platform::FirstNetworkAdapter(m_Root);
    ASSERT_TRUE(adapter.has_value());
    EXPECT_EQ(adapter->name, "br0");
    EXPECT_EQ(adapter->macAddress[5], 0x01);
}

TEST_F(NetworkAdapterTest, AdaptersInfoListsTheAdaptersWithTheirAddressesInTheWindowsForm) {
    std::vector<platform::AdapterInfo> adapters;
    // A folder that cannot be found and one that is merely empty give different codes.
    EXPECT_EQ(platform::AssembleAdaptersInfo(m_Root / "missing", {}, {}, adapters),
              platform::kAdaptersInfoNotSupported);
    EXPECT_EQ(platform::AssembleAdaptersInfo(m_Root, {}, {}, adapters),
              platform::kAdaptersInfoNoData);
    AddAdapter("lo", "00:00:00:00:00:00", 772, false);
    AddAdapter("wlp2s0", "a4:5e:60:01:02:03", 1, true);
    // Both physical adapters have type 1, so this subfolder is what makes wlp2s0 a wireless one.
    fs::create_directories(m_Root / "wlp2s0" / "wireless");
    AddAdapter("enp3s0", "00:1a:2b:3c:4d:5e", 1, true);
    AddAdapter("ppp0", "02:00:00:00:00:07", 512, false);
    const std::vector<platform::InterfaceAddress> addresses = {
        {"lo", "127.0.0.1", "255.0.0.0"},
        {"enp3s0", "10.1.2.30", "255.255.255.0"},
        {"enp3s0", "192.168.7.5", "255.255.0.0"},
    };
    const std::vector<platform::InterfaceAddress> gateways = {{"enp3s0", "10.1.2.1", ""}};
    ASSERT_EQ(platform::AssembleAdaptersInfo(m_Root, addresses, gateways, adapters),
              platform::kAdaptersInfoSuccess);
    // The loopback entry is dropped although it has an address in the list. Physical adapters come
    // first, in name order, which puts wlp2s0 ahead of the virtual ppp0.
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].name, "enp3s0");
    EXPECT_EQ(adapters[0].type, platform::kAdapterTypeEthernet);
    EXPECT_EQ(adapters[0].address[5], 0x5e);
    ASSERT_EQ(adapters[0].ipAddresses.size(), 2u);
    // Several addresses of one adapter keep the order in which they were passed in, each with its
    // own mask.
    EXPECT_EQ(adapters[0].ipAddresses[1].address, "192.168.7.5");
    EXPECT_EQ(adapters[0].ipAddresses[0].mask, "255.255.255.0");
    EXPECT_EQ(adapters[0].gateway, "10.1.2.1");
    EXPECT_FALSE(adapters[0].dhcpEnabled);
    EXPECT_EQ(adapters[1].name, "wlp2s0");
    EXPECT_EQ(adapters[1].type, platform::kAdapterTypeIeee80211);
    ASSERT_EQ(adapters[1].ipAddresses.size(), 1u);
    EXPECT_EQ(adapters[1].ipAddresses[0].address, "0.0.0.0");
    EXPECT_EQ(adapters[1].ipAddresses[0].mask, "0.0.0.0");
    EXPECT_EQ(adapters[1].gateway, "0.0.0.0");
    EXPECT_EQ(adapters[2].name, "ppp0");
    EXPECT_EQ(adapters[2].type, platform::kAdapterTypePpp);
}

}  // namespace
