#include "station_flows/run_temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_attributes.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

class RunTempFolderTest : public oxbend_test::StationFolderTest {};

TEST_F(RunTempFolderTest, DeletesTheTreeWithReadOnlyFilesAndSubfolders) {
    WriteFile("Temp/#1.bin", "record");
    WriteFile("Temp/sub/deeper/x.txt", "x");
    ASSERT_TRUE(platform::SetFileReadOnly("C:\\Temp\\#1.bin", true));

    EXPECT_TRUE(DeleteFolderTree("C:\\Temp\\"));
    EXPECT_FALSE(fs::exists(Root() / "Temp"));
}

TEST_F(RunTempFolderTest, AnEmptyOrMissingFolderReportsFailure) {
    fs::create_directories(Root() / "Empty");
    // False does not mean the folder is still there: an empty one is removed and still reports
    // failure.
    EXPECT_FALSE(DeleteFolderTree("C:\\Empty"));
    EXPECT_FALSE(fs::exists(Root() / "Empty"));
    EXPECT_FALSE(DeleteFolderTree("C:\\Missing"));
}

TEST_F(RunTempFolderTest, ClearBinFilesZeroesEachBinFileToOneRecord) {
    WriteFile("Temp/#3.bin", "RDT record");
    // One file is shorter than the 10256-byte record and this one longer, so both growing and
    // cutting are covered.
    WriteFile("Temp/#4.bin", std::string(30000, 'x'));
    WriteFile("Temp/note.txt", "kept");
    // A directory whose name matches .bin must be left alone.
    fs::create_directories(Root() / "Temp" / "dir.bin");
    ASSERT_TRUE(platform::SetFileReadOnly("C:\\Temp\\#4.bin", true));

    ClearBinFiles("C:\\Temp\\");

    for (const char* name : {"Temp/#3.bin", "Temp/#4.bin"}) {
        EXPECT_EQ(ReadFile(name), std::string(10256, '\0')) << name;
    }
    EXPECT_EQ(ReadFile("Temp/note.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(Root() / "Temp" / "dir.bin"));
}

TEST_F(RunTempFolderTest, ResetLeavesAnEmptyFolder) {
    WriteFile("Temp/#1.bin", "record");
    ResetRunTempFolder("C:\\Temp\\");
    EXPECT_TRUE(fs::is_directory(Root() / "Temp"));
    EXPECT_TRUE(fs::is_empty(Root() / "Temp"));
    // Also when it was missing.
    fs::remove_all(Root() / "Temp");
    ResetRunTempFolder("C:\\Temp\\");
    EXPECT_TRUE(fs::is_directory(Root() / "Temp"));
}

}  // namespace
