#include "platform/win_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/station_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

class WinPathTest : public oxbend_test::StationFolderTest {
protected:
    WinPathTest() {
        Touch(Root() / "param.ini");
        Touch(Root() / "Configuration/System/MPToolSetting.ini");
        Touch(Root() / "MP_SSD_NODE/AutoMapping.ini");
    }
};

struct MapCase {
    const char* text;
    const char* host;  // "<S>" stands for the station folder (drive C)
};

TEST_F(WinPathTest, MapsTextsToHostPaths) {
    const MapCase cases[] = {
        {".\\param.ini", "param.ini"},
        {"PARAM.INI", "param.ini"},
        {".\\configuration\\SYSTEM\\mptoolsetting.ini", "Configuration/System/MPToolSetting.ini"},
        {"Configuration\\Temp\\", "Configuration/Temp"},
        {".\\CONFIGURATION\\NewFolder\\Slot1.txt", "Configuration/NewFolder/Slot1.txt"},
        {"Configuration/System\\.\\MPToolSetting.ini", "Configuration/System/MPToolSetting.ini"},
        {"a\\..\\param.ini", "param.ini"},
        {"..\\other\\x.ini", "../other/x.ini"},
        {"..\\..\\x.ini", "../../x.ini"},
        {".\\", "."},
        {"", ""},
        {"C:\\MP_SSD_NODE\\AutoMapping.ini", "<S>/MP_SSD_NODE/AutoMapping.ini"},
        {"c:\\mp_ssd_node\\AUTOMAPPING.ini", "<S>/MP_SSD_NODE/AutoMapping.ini"},
        {"C:\\\\D_Reports\\", "<S>/D_Reports"},
        {"C:\\..\\..\\param.ini", "<S>/param.ini"},
        {"C:/MP_SSD_NODE/AutoMapping.ini", "<S>/MP_SSD_NODE/AutoMapping.ini"},
        {"C:", "<S>"},
        {"C:\\", "<S>"},
        {"\\Configuration\\System", "<S>/Configuration/System"},
        {"Z:\\", "/"},
        {"Q:\\Logs\\a.txt", ""},
        {"\\\\.\\PhysicalDrive1", ""},
        {"\\\\server\\share\\a.ini", ""},
    };
    for (const MapCase& c : cases) {
        std::string expected = c.host;
        if (expected.rfind("<S>", 0) == 0) {
            expected = Root().string() + expected.substr(3);
        }
        EXPECT_EQ(platform::ToHostPath(c.text).string(), expected) << c.text;
    }
}

// A text ends at its first NUL, so what is mapped is what the operating system opens: a ".."
// hidden before a NUL is clamped at the drive's root like any other.
TEST_F(WinPathTest, TextsEndAtTheirFirstNul) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\..\0\\x"s, "<S>"},
        {"C:\\..\0"s, "<S>"},
        {"C:\\a\\b\\..\0..\\..\\param.ini"s, "<S>/a"},
        {"C:\\..\\..\0\\etc\\passwd"s, "<S>"},
        {"\\..\0"s, "<S>"},
        {".\\param.ini\0..\\..\\x"s, "param.ini"},
        {"\0C:\\param.ini"s, ""},
    };
    for (const auto& [text, host] : cases) {
        std::string expected = host;
        if (expected.rfind("<S>", 0) == 0) {
            expected = Root().string() + expected.substr(3);
        }
        const fs::path mapped = platform::ToHostPath(text);
        EXPECT_EQ(mapped.string(), expected);
        EXPECT_EQ(mapped.string().find('\0'), std::string::npos);
        if (host.rfind("<S>", 0) == 0) {
            // Within the drive's folder however the operating system reads it.
            const fs::path opened = fs::weakly_canonical(fs::path(mapped.c_str()));
            EXPECT_EQ(opened.lexically_relative(Root()).string().rfind("..", 0), std::string::npos)
                << opened;
        }
    }
}

TEST_F(WinPathTest, ExactNameWinsOverOtherCases) {
    Touch(Root() / "DUP.txt");
    Touch(Root() / "Dup.txt");
    EXPECT_EQ(platform::ToHostPath("Dup.txt"), fs::path("Dup.txt"));
    EXPECT_EQ(platform::ToHostPath("DUP.txt"), fs::path("DUP.txt"));
    EXPECT_EQ(platform::ToHostPath("dup.TXT"), fs::path("DUP.txt"));  // first in byte order
}

// Every mapping looks at the folders as they are now: a folder made after a text was mapped
// without it, one spelled exactly as the text made beside one that only matched, and one removed
// again each change what the same text maps to.
TEST_F(WinPathTest, MappingFollowsFoldersAsTheyComeAndGo) {
    struct Step {
        const char* change;  // "+path" makes a folder, "+path*" a file, "-path" removes it
        const char* text;
        const char* host;  // below the station folder
    };
    const Step steps[] = {
        {"", "C:\\Logs\\Slot1\\a.txt", "Logs/Slot1/a.txt"},
        {"+logs", "C:\\Logs\\Slot1\\a.txt", "logs/Slot1/a.txt"},
        {"+logs/SLOT1", "C:\\Logs\\Slot1\\a.txt", "logs/SLOT1/a.txt"},
        {"+logs/SLOT1/A.TXT*", "C:\\Logs\\Slot1\\a.txt", "logs/SLOT1/A.TXT"},
        {"", "C:\\LOGS\\slot1\\A.txt", "logs/SLOT1/A.TXT"},
        {"+Logs", "C:\\Logs\\Slot1\\a.txt", "Logs/Slot1/a.txt"},
        {"+Logs/Slot1/a.txt*", "C:\\Logs\\Slot1\\a.txt", "Logs/Slot1/a.txt"},
        {"", "C:\\LOGS\\SLOT1\\A.TXT", "Logs/Slot1/a.txt"},  // "Logs" before "logs" in byte order
        {"-Logs", "C:\\Logs\\Slot1\\a.txt", "logs/SLOT1/A.TXT"},
        {"+logs/Slot1", "C:\\Logs\\Slot1\\a.txt", "logs/Slot1/a.txt"},
        {"-logs/Slot1", "C:\\Logs\\Slot1\\a.txt", "logs/SLOT1/A.TXT"},
        {"-logs", "C:\\Logs\\Slot1\\a.txt", "Logs/Slot1/a.txt"},
        {"+logs/SLOT1/A.TXT*", "C:\\logs\\SLOT1\\A.TXT\\x", "logs/SLOT1/A.TXT/x"},
        {"", "C:\\logs\\slot1\\a.txt\\x", "logs/SLOT1/A.TXT/x"},
    };
    for (const Step& step : steps) {
        const std::string change = step.change;
        if (!change.empty() && change[0] == '+') {
            if (change.back() == '*') {
                Touch(Root() / change.substr(1, change.size() - 2));
            } else {
                fs::create_directories(Root() / change.substr(1));
            }
        } else if (!change.empty()) {
            fs::remove_all(Root() / change.substr(1));
        }
        EXPECT_EQ(platform::ToHostPath(step.text), Root() / step.host)
            << "after " << (change.empty() ? "no change" : change) << ": " << step.text;
    }
}

// A relative text climbs from the current folder as written, whatever exists on the way.
TEST_F(WinPathTest, RelativeTextClimbsFromTheCurrentFolder) {
    fs::current_path(Root() / "Configuration/System");
    EXPECT_EQ(platform::ToHostPath("..\\..\\PARAM.INI"), fs::path("../../param.ini"));
    EXPECT_EQ(platform::ToHostPath("..\\..\\New\\x.ini"), fs::path("../../New/x.ini"));
    fs::create_directories(Root() / "new");
    EXPECT_EQ(platform::ToHostPath("..\\..\\New\\x.ini"), fs::path("../../new/x.ini"));
}

TEST_F(WinPathTest, WorkingFolderIsTheRootOfDriveC) {
    const std::string work = platform::WindowsCurrentFolder();
    EXPECT_EQ(work, "C:\\");
    // The serial-number file on the working folder's drive stays in the station.
    const std::string serialFile = std::string(1, work[0]) + ":\\SATA_Setting.ini";
    EXPECT_EQ(platform::ToHostPath(serialFile), Root() / "SATA_Setting.ini");
    EXPECT_TRUE(fs::exists(platform::ToHostPath(work + "param.ini")));
}

TEST_F(WinPathTest, ReverseMappingFollowsTheCurrentFolder) {
    fs::current_path(Root() / "Configuration/System");
    EXPECT_EQ(platform::WindowsCurrentFolder(), "C:\\Configuration\\System\\");
    EXPECT_EQ(platform::ToHostPath(".\\mptoolsetting.ini"), fs::path("MPToolSetting.ini"));
    EXPECT_EQ(platform::ToWindowsPath(Root() / "MP_SSD_NODE"), "C:\\MP_SSD_NODE");
    EXPECT_EQ(platform::ToWindowsPath(".."), "C:\\Configuration");
    EXPECT_EQ(platform::ToWindowsPath("/"), "Z:\\");
    const fs::path outside = Root().parent_path();
    EXPECT_EQ(platform::ToHostPath(platform::ToWindowsPath(outside)), outside);
}

// What a message names: the host path the operator can open, whatever form the text has.
TEST_F(WinPathTest, AMessageNamesTheAbsoluteHostPath) {
    fs::current_path(Root() / "Configuration");
    const struct {
        const char* text;
        std::string shown;
    } cases[] = {
        {"C:\\Configuration\\System\\mptoolsetting.ini",
         (Root() / "Configuration/System/MPToolSetting.ini").string()},
        {".\\System\\MPToolSetting.ini",
         (Root() / "Configuration/System/MPToolSetting.ini").string()},
        {"..\\INI_files\\New.ini", (Root() / "INI_files/New.ini").string()},
        {"\\param.ini", (Root() / "param.ini").string()},
        {"Q:\\INI_files\\x.ini", "Q:\\INI_files\\x.ini"},  // no drive: the text as it is
        {"\\\\server\\share\\x.ini", "\\\\server\\share\\x.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::HostPathText(c.text), c.shown) << c.text;
    }
}

TEST_F(WinPathTest, DrivesAreSetAndRemoved) {
    EXPECT_TRUE(platform::SetDriveFolder('d', Root() / "drives/D"));
    EXPECT_EQ(platform::DriveFolder('D'), Root() / "drives/D");
    EXPECT_EQ(platform::ToHostPath("D:\\Logs\\a.txt"), Root() / "drives/D/Logs/a.txt");
    // The closest drive names a path: D's folder lies inside C's.
    EXPECT_EQ(platform::ToWindowsPath(Root() / "drives/D/Logs"), "D:\\Logs");
    EXPECT_EQ(platform::ToWindowsPath(Root() / "drives"), "C:\\drives");

    EXPECT_TRUE(platform::SetDriveFolder('D', {}));
    EXPECT_TRUE(platform::DriveFolder('D').empty());
    EXPECT_TRUE(platform::ToHostPath("D:\\Logs\\a.txt").empty());
    EXPECT_FALSE(platform::SetDriveFolder('1', Root()));
}

TEST_F(WinPathTest, EnvironmentSettingOverridesTheDefaults) {
    fs::create_directories(Root() / "sub");
    ::setenv("OXBEND_DRIVES", " c = sub ;D=/; bad ;7=/x;Z=;E", 1);
    platform::ResetDriveTable();
    ::unsetenv("OXBEND_DRIVES");
    EXPECT_EQ(platform::DriveFolder('C'), Root() / "sub");
    EXPECT_EQ(platform::DriveFolder('d'), fs::path("/"));
    EXPECT_TRUE(platform::DriveFolder('Z').empty());
    EXPECT_TRUE(platform::DriveFolder('E').empty());
    EXPECT_EQ(platform::ToHostPath("C:\\MP_SSD_NODE"), Root() / "sub/MP_SSD_NODE");
    EXPECT_EQ(platform::ToWindowsPath(Root() / "sub/x"), "C:\\x");
    // The start folder itself now lies only on drive D.
    EXPECT_EQ(platform::WindowsCurrentFolder(), platform::ToWindowsPath(Root()) + "\\");
    EXPECT_EQ(platform::WindowsCurrentFolder().substr(0, 3), "D:\\");
}

}  // namespace
