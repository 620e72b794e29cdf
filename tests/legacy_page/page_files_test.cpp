// The files behind the legacy page's commands: the INI list, a slot's result files and the
// process lookup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "legacy_page/legacy_page_files.h"
#include "platform/system_info.h"
#include "support/station_folder_fixture.h"

namespace {

// Runs the file and process helpers against real files in a test folder and against the running
// test program itself. The cases are independent, and those with files write their input before
// the call that reads it.
class LegacyPageFiles : public oxbend_test::StationFolderTest {};

TEST_F(LegacyPageFiles, IniListLeavesTheProductConfigurationOut) {
    // No INI file at all gives no list, while a folder holding just the product configuration
    // gives an empty one; callers can tell the two apart.
    EXPECT_FALSE(ListProductIniFiles().has_value());
    WriteFile("Param.Ini", "x");
    const auto onlyParam = ListProductIniFiles();
    ASSERT_TRUE(onlyParam.has_value());
    EXPECT_TRUE(onlyParam->empty());
    WriteFile("b.ini", "x");
    WriteFile("a.INI", "x");
    WriteFile("notes.txt", "x");
    // Extensions match in any letter case, names keep their spelling, and the result is in name
    // order although b.ini was written first.
    EXPECT_EQ(ListProductIniFiles(), (std::vector<std::string>{"a.INI", "b.ini"}));
}

TEST_F(LegacyPageFiles, SlotResultFilesNameTheReportAndItsFolderUnderTheProgram) {
    WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address= 001122AABBCC \r\n");
    const SlotResultFiles files = FindSlotResultFiles(".\\WO1_PC", 25);
    // The blanks around the address in the file must not reach the name. The report path stays
    // relative, while the folder is expanded under the program folder.
    EXPECT_EQ(files.reportFile, ".\\WO1_PC\\D_Reports\\001122AABBCC_25_Report.txt");
    EXPECT_EQ(files.folder, platform::ProgramFolderText() + "\\WO1_PC\\D_Reports\\");
}

TEST(LegacyProcessLookup, FindsThisProgramByItsNameInAnyCase) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    std::string upper = self;
    for (char& c : upper) {
        // The inner cast matters because toupper is undefined for negative char values.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::uint32_t id = FindProcessIdByName(upper);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(FindProcessIdByName("no-such-program.exe"), 0u);
    // An overlong name must simply find nothing.
    EXPECT_EQ(FindProcessIdByName(std::string(300, 'a')), 0u);
}

}  // namespace
