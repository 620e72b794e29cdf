/*
 * Checks the station's helper functions: how settings select a station, a language file and flash
 * packages, how folders are created and measured, and how debug lines and shared texts behave.
 * Most tests write small settings files into a scratch folder, call a function that reads them
 * through relative paths, and compare the result with a table row. Rows rewrite the same file, so
 * the functions must read it afresh on each call. One test instead walks the sample station in the
 * source tree and checks its line ends.
 */
#include "slot_engine/station_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/debug_output.h"
#include "platform/system_info.h"
#include "platform/win_path.h"
#include "slot_engine/station_globals.h"
#include "support/source_tree_helpers.h"
#include "support/station_folder_fixture.h"
#include "tester_link/link_globals.h"

namespace fs = std::filesystem;

namespace {

// Each test runs inside a fresh scratch folder, which is also drive C.
class StationUtilsTest : public oxbend_test::StationFolderTest {
protected:
    // The given lines must bring their own CR LF. The file is replaced as a whole, so settings of
    // an earlier row do not linger.
    void WriteSettings(const std::string& generalInfoLines) const {
        WriteFile("Configuration/System/MPToolSetting.ini",
                  "[General Info]\r\n" + generalInfoLines);
    }
};

// The word is trimmed, cut to nine characters and compared with case. RDTResults therefore becomes
// RDTResult and gives 2, while UpdateFW2 is exactly nine long, stays whole and matches nothing.
// Unknown words give 1, which is also the number of RDT, so that row alone cannot tell a match
// from the fallback.
TEST_F(StationUtilsTest, StationWordGivesStationNumber) {
    struct Row {
        std::string word;
        std::int32_t station;
    };
    const std::vector<Row> rows = {
        {"EraseAll", 0},  {"RDT", 1},  {"RDTResult", 2}, {"CSB", 2},        {"0MB", 2},
        {"MP", 3},        {"ReMP", 4}, {"EraseMP", 5},   {"QC", 6},         {"FQC", 6},
        {"UpdateFW", 7},  {" QC ", 6}, {"qc", 1},        {"RDTResults", 2},  // cut to nine
        {"UpdateFW2", 1}, {"mp", 1},   {"", 1},          {"Station", 1},
    };
    for (const Row& row : rows) {
        WriteSettings("TestStation=" + row.word + "\r\n");
        EXPECT_EQ(GetTestStation(), row.station) << '"' << row.word << '"';
    }
    // A missing file counts like an unknown word.
    fs::remove("Configuration/System/MPToolSetting.ini");
    EXPECT_EQ(GetTestStation(), 1);
}

// The fallback differs from the one for words: an unknown word gives station 1, but a number
// outside 0 to 7 gives the folder of station 4.
TEST(StationFolderName, NumbersOutsideTheTableGiveReMP) {
    const std::vector<std::string> names = {"01_EraseAll", "02_RDT",     "03_RDTResult",
                                            "04_MP",       "05_ReMP",    "06_EraseMP",
                                            "07_QC",       "08_UpdateFW"};
    for (int station = 0; station < 8; ++station) {
        EXPECT_EQ(GetStationFolderName(station), names[station]);
    }
    // 8 is the first number past the table and -1 the last before it.
    for (int station : {8, -1, 100}) {
        EXPECT_EQ(GetStationFolderName(station), "05_ReMP") << station;
    }
}

// Only 1 to 3 name a language; 0, 4 and -1 leave the choice to the system.
TEST_F(StationUtilsTest, LanguageSettingChoosesFileElseSystemLanguage) {
    // Worked out from the machine running the test, so the last three rows hold under any system
    // language. English stands for all languages but the two Chinese ones.
    std::string systemChoice = ".\\Configuration\\System\\ENG.ini";
    if (platform::SystemDefaultLangId() == platform::kLangChineseTaiwan) {
        systemChoice = ".\\Configuration\\System\\CHT.ini";
    } else if (platform::SystemDefaultLangId() == platform::kLangChinesePrc) {
        systemChoice = ".\\Configuration\\System\\CHS.ini";
    }
    struct Row {
        std::string setting;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"1", ".\\Configuration\\System\\ENG.ini"},
        {"2", ".\\Configuration\\System\\CHS.ini"},
        {"3", ".\\Configuration\\System\\CHT.ini"},
        {"0", systemChoice},
        {"4", systemChoice},
        {"-1", systemChoice},
    };
    for (const Row& row : rows) {
        WriteSettings("Language=" + row.setting + "\r\n");
        EXPECT_EQ(GetLanguageIniPath(), row.path) << row.setting;
    }
}

TEST(StationPaths, DefaultParamPathAndModuleDirectory) {
    EXPECT_EQ(GetDefaultParamPath(), ".\\param.ini");
    EXPECT_EQ(std::string(kMPToolSettingPath), ".\\Configuration\\System\\MPToolSetting.ini");

    const std::string module = GetModuleDirectory();
    ASSERT_FALSE(module.empty());
    // Without a trailing backslash, callers can join a name with one of their own.
    EXPECT_NE(module.back(), '\\');
    // One side is a Windows-style text and the other a host path, so they are compared as folders
    // on disk and not as strings.
    EXPECT_TRUE(fs::equivalent(platform::ToHostPath(module), platform::ProgramFolder()));
}

// Each position n sets bit n of the mask. A name counts only with a comma or semicolon directly
// behind it, which also keeps CE1 apart from CE11 and CE12. The semicolon closes the list by
// number, not by place in the text: in "CE15,CE14;" the list ends at 14, so 15 is dropped although
// it is written first.
TEST_F(StationUtilsTest, PackageCeMasksFollowTheTokenRules) {
    struct Row {
        std::string value;
        std::uint64_t mask;
    };
    const std::vector<Row> rows = {
        {"CE0,CE1,CE2,CE3;", 0x000F},
        {"CE0,CE1;CE2,CE3,", 0x0003},  // the list ends at CE1;
        {"CE12;", 0x1000},
        {"CE15,CE14;", 0x4000},  // CE15 is past the end of the list
        {"CE1,CE11,", 0x0802},
        // Positions on channels 2 and 3 (a four-channel drive) up to the last one, 63.
        {"CE16,CE24,CE27;", 0x0000'0000'0901'0000},
        {"CE63;", 0x8000'0000'0000'0000},
        {"CE3", 0x0000},  // no separator, no token
        {"", 0x0000},
    };
    // The blanks around Map.ini check that the file name is trimmed before the path is built.
    WriteSettings("FlashTypeFile= Map.ini \r\nFlashCEType=TypeA\r\n");
    for (const Row& row : rows) {
        // Only F2 is present, so the other packages add nothing and the mask is this one value's
        // result.
        WriteFile("Configuration/Flash Map Cfg/Map.ini", "[TypeA]\r\nF2=" + row.value + "\r\n");
        EXPECT_EQ(GetFlashCEMap(), row.mask) << row.value;
    }
}

// CE3 is listed in both F1 and F2 and must be reported as F1. With true as second argument the
// answer is the package number without its F.
TEST_F(StationUtilsTest, LowestPackageHoldingTheCeWins) {
    WriteSettings("FlashTypeFile=Map.ini\r\nFlashCEType=TypeA\r\n");
    WriteFile("Configuration/Flash Map Cfg/Map.ini",
              "[TypeB]\r\nF0=CE5;\r\n"
              "[TypeA]\r\nF0=CE0,CE1;\r\nF1=CE2,CE3;\r\nF2=CE3,CE4;\r\n");
    struct Row {
        int ce;
        std::string package;
        std::string number;
    };
    // -1 and 64 lie just outside the 64 bits of the mask and must give an empty text like any
    // position that is not listed.
    const std::vector<Row> rows = {
        {0, "F0", "0"}, {1, "F0", "0"}, {2, "F1", "1"},
        {3, "F1", "1"}, {4, "F2", "2"}, {5, "", ""},  // only in another package type
        {16, "", ""},   {-1, "", ""},   {64, "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetFlashPackageOfCE(row.ce, false), row.package) << row.ce;
        EXPECT_EQ(GetFlashPackageOfCE(row.ce, true), row.number) << row.ce;
    }
    // The mask joins all packages of TypeA: positions 0 to 4 give 0x1F, and CE3 counts once though
    // it is listed twice. CE5 would add 0x20 but belongs to TypeB.
    EXPECT_EQ(GetFlashCEMap(), 0x001Fu);
}

// A four-channel drive's packages: positions past 15 are named as any other.
TEST_F(StationUtilsTest, PackagesOfPositionsOnEveryChannelAreNamed) {
    WriteSettings("FlashTypeFile=Map.ini\r\nFlashCEType=TypeA\r\n");
    WriteFile("Configuration/Flash Map Cfg/Map.ini",
              "[TypeA]\r\nF0=CE0,CE1,CE2,CE3;\r\nF1=CE8,CE9,CE10,CE11;\r\n"
              "F2=CE16,CE17,CE18,CE19;\r\nF3=CE24,CE25,CE26,CE27;\r\n");
    // Each package fills the low four bits of one byte of the mask. Position 17 lies in F2's 16 to
    // 19, 27 is the last of F3, and 20 falls in the gap behind F2.
    EXPECT_EQ(GetFlashPackageOfCE(17, false), "F2");
    EXPECT_EQ(GetFlashPackageOfCE(27, true), "3");
    EXPECT_EQ(GetFlashPackageOfCE(20, false), "");
    EXPECT_EQ(GetFlashCEMap(), 0x0F0F'0F0Full);
}

// Every settings file the sample station ships ends each line with CR LF, as the station's own
// writes do (the simulated benches in bench/ are not the station's).
TEST(SampleStationFiles, EverySettingsFileEndsItsLinesWithCrLf) {
    const fs::path station = oxbend_test::SourceFolder() / "station";
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(station)) {
        const fs::path relative = fs::relative(entry.path(), station);
        // The first part of the relative path decides about bench, so a folder of that name deeper
        // down would still be checked.
        if (!entry.is_regular_file() || *relative.begin() == "bench" ||
            (entry.path().extension() != ".ini" && entry.path().filename() != "ErrorCodeList.txt")) {
            continue;
        }
        ++files;
        // Binary mode keeps the CR bytes on platforms that would otherwise turn CR LF into a lone
        // LF.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::size_t bareLineFeeds = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Counts each LF without a CR before it: "a\r\nb\n" gives 1. The test for i == 0 comes
            // first so that text[i - 1] is not read before the start.
            bareLineFeeds += text[i] == '\n' && (i == 0 || text[i - 1] != '\r') ? 1 : 0;
        }
        EXPECT_EQ(bareLineFeeds, 0u) << relative;
        // An empty file or an unfinished last line fails here, which the count above would let
        // through.
        EXPECT_TRUE(!text.empty() && text.back() == '\n') << relative;
    }
    // Without a lower bound the test would pass when the walk finds no files at all.
    EXPECT_GE(files, 9u);
}

// Whichever part of the chain from settings to file to section is absent, the result is an empty
// mask and an empty name, not an error.
TEST_F(StationUtilsTest, MissingFlashMapSettingsGiveNoCes) {
    const std::string map = "[TypeA]\r\nF0=CE0,CE1;\r\n";
    struct Row {
        std::string settings;
        bool writeMap;
    };
    const std::vector<Row> rows = {
        {"FlashCEType=TypeA\r\n", true},                             // no file name
        {"FlashTypeFile=Map.ini\r\n", true},                         // no package type
        {"FlashTypeFile=Other.ini\r\nFlashCEType=TypeA\r\n", true},  // file missing
        {"FlashTypeFile=Map.ini\r\nFlashCEType=TypeC\r\n", true},    // section missing
        {"FlashTypeFile=Map.ini\r\nFlashCEType=TypeA\r\n", false},   // no map at all
    };
    for (const Row& row : rows) {
        // Clears the map left by the row before; otherwise the last row, which writes none, would
        // still find one.
        fs::remove_all("Configuration");
        WriteSettings(row.settings);
        if (row.writeMap) {
            WriteFile("Configuration/Flash Map Cfg/Map.ini", map);
        }
        EXPECT_EQ(GetFlashCEMap(), 0u) << row.settings;
        EXPECT_EQ(GetFlashPackageOfCE(0, false), "") << row.settings;
    }
}

// Appends numbered folders to a base: Levels(".\\Five", 4) gives .\Five\L1\L2\L3\L4, which is five
// levels with the base.
std::string Levels(const std::string& base, int count, const std::string& name = "L") {
    std::string path = base;
    for (int level = 1; level <= count; ++level) {
        path += "\\" + name + std::to_string(level);
    }
    return path;
}

// The limit applies to folders that have to be made, not to the depth of the path. Exist\Deep with
// four more levels is six deep, but Exist is already there, so five are made and the call
// succeeds. Six needs six new ones: the call returns 0, yet the first five stay on disk.
TEST_F(StationUtilsTest, CreateFolderPathMakesAtMostFiveLevels) {
    fs::create_directory("Exist");
    WriteFile("Exist/file.txt", "x");
    struct Row {
        std::string path;
        int result;
        std::string deepestCreated;  // relative host path that must exist afterwards
        std::string mustNotExist;
    };
    // Rows that create folders use names of their own, so no row finds a level already made by
    // another. The C: row can be checked by a relative path because the scratch folder is also
    // drive C.
    const std::vector<Row> rows = {
        {".\\Exist", 1, "Exist", ""},
        {".\\Exist\\", 1, "Exist", ""},
        {Levels(".\\Five", 4), 1, "Five/L1/L2/L3/L4", ""},
        {Levels(".\\Trail", 4) + "\\", 1, "Trail/L1/L2/L3/L4", ""},
        {Levels(".\\Six", 5), 0, "Six/L1/L2/L3/L4", "Six/L1/L2/L3/L4/L5"},
        {Levels(".\\Exist\\Deep", 4), 1, "Exist/Deep/L1/L2/L3/L4", ""},
        {"C:\\Abs\\L1\\L2", 1, "Abs/L1/L2", ""},
        {"Q:\\NoDrive\\A", 0, "", ""},
        {".\\Exist\\file.txt", 0, "", ""},  // a file is no folder
        {".\\Exist\\file.txt\\Sub", 0, "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CreateFolderPath(row.path), row.result) << row.path;
        if (!row.deepestCreated.empty()) {
            EXPECT_TRUE(fs::is_directory(row.deepestCreated)) << row.path;
        }
        if (!row.mustNotExist.empty()) {
            EXPECT_FALSE(fs::exists(row.mustNotExist)) << row.path;
        }
    }
}

// The limit of 260 includes the closing null character, so 259 is the longest path that fits. The
// base has 2 + 4 * 51 = 206 characters, which leaves 53 for the last name.
TEST_F(StationUtilsTest, CreateFolderPathRefusesPathsOverMaxPath) {
    const std::string base = ".\\" + std::string(50, 'a') + "\\" + std::string(50, 'b') + "\\" +
                             std::string(50, 'c') + "\\" + std::string(50, 'd') + "\\";
    const std::string fits = base + std::string(259 - base.size(), 'e');
    const std::string tooLong = base + std::string(260 - base.size(), 'f');
    ASSERT_EQ(fits.size(), 259u);
    // The refused path goes first: the check after it can then show that not even the first level
    // was made. The path that fits has exactly five levels, so it stays within the other limit
    // too.
    EXPECT_EQ(CreateFolderPath(tooLong), 0);
    EXPECT_FALSE(fs::exists(std::string(50, 'a')));
    EXPECT_EQ(CreateFolderPath(fits), 1);
    EXPECT_TRUE(fs::is_directory(platform::ToHostPath(fits)));
}

// Tree adds 10 + 20 from its own files and 5 from Sub. Deep adds a file at the top and one four
// folders down, 1 + 7, so the walk must go through folders that hold no files themselves. A
// missing folder counts as 0, like an empty one.
TEST_F(StationUtilsTest, FolderSizeAddsFilesOfTheWholeTree) {
    WriteFile("Tree/a.bin", std::string(10, 'a'));
    WriteFile("Tree/b.txt", std::string(20, 'b'));
    WriteFile("Tree/Sub/c", std::string(5, 'c'));
    fs::create_directories("Tree/Empty");
    fs::create_directories("Hollow/Inner");
    WriteFile("Deep/X/Y/Z/z.log", std::string(7, 'z'));
    WriteFile("Deep/top", std::string(1, 't'));
    struct Row {
        std::string folder;
        std::uint32_t size;
    };
    const std::vector<Row> rows = {
        {".\\Tree", 35},  {".\\Tree\\Sub", 5}, {".\\Tree\\Empty", 0},
        {".\\Hollow", 0}, {".\\Missing", 0},   {".\\Deep", 8},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetFolderSize(row.folder), row.size) << row.folder;
    }
}

TEST_F(StationUtilsTest, FolderSizeSkipsEntriesBeyondMaxPath) {
    // A folder text of 250 characters: "name" fits (255), a 20-character name does not (271).
    const std::string folder = ".\\" + std::string(50, 'a') + "\\" + std::string(50, 'b') + "\\" +
                               std::string(50, 'c') + "\\" + std::string(50, 'd') + "\\" +
                               std::string(44, 'e');
    ASSERT_EQ(folder.size(), 250u);
    const fs::path host = platform::ToHostPath(folder);
    WriteFile(host / "name", std::string(3, 'n'));
    WriteFile(host / std::string(20, 'l'), std::string(7, 'l'));
    // Only the 3 bytes of "name" count; the entry that is too long is left out without spoiling
    // the sum.
    EXPECT_EQ(GetFolderSize(folder), 3u);
    // The listing pattern itself must fit: folder text of 256 characters gives nothing.
    const std::string deeper = folder + "\\sixth";
    // Made only after the first measurement, so its 4 bytes cannot affect the result above.
    WriteFile(platform::ToHostPath(deeper) / "f", std::string(4, 'f'));
    EXPECT_EQ(GetFolderSize(deeper), 0u);
}

// The cut applies to the formatted text, and CR LF is added afterwards, so a full line has 262
// characters. The 260-character text is the boundary case and must pass whole.
TEST(DebugTraceOutput, OneLineCutAt260Characters) {
    platform::DebugOutputCapture capture;
    DebugTrace("Slot %d: %s", 3, "OK");
    DebugTrace("%s", std::string(300, 'x').c_str());
    DebugTrace("%s", std::string(260, 'y').c_str());
    const std::vector<std::string> lines = capture.Messages();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Slot 3: OK\r\n");
    EXPECT_EQ(lines[1], std::string(260, 'x') + "\r\n");
    EXPECT_EQ(lines[2], std::string(260, 'y') + "\r\n");
}

TEST(StationGlobals, ParamPathStartsAtDefaultAndTextsAreShared) {
    // The variable is shared by the whole test program, so this holds only as long as no test run
    // before it has set another path.
    EXPECT_EQ(gParamIniPath.Get(), GetDefaultParamPath());
    SharedText text{"first"};
    text.Set("second");
    EXPECT_EQ(text.Get(), "second");
}

}  // namespace
