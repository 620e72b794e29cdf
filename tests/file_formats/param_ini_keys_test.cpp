// Keys of the product configuration that the stations' key list names but no flow reads yet:
// each lies in its own section under its own name and reads as its default when missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "support/station_folder_fixture.h"

namespace {

class ParamIniKeysTest : public oxbend_test::StationFolderTest {};

TEST_F(ParamIniKeysTest, ListedKeysReadTheirDefaultsAndLieInTheirSections) {
    struct Case {
        const IniSetting& setting;
        const char* section;
        const char* key;
        bool number;  // read as a number (default 0), else as text (default empty)
    };
    const std::vector<Case> cases = {
        {param_ini::kDoEraseFirst, "EraseAll", "Do_Erase_First", true},
        {param_ini::kLaterBadLimitPerPlane, "Options", "LaterBad_SpecPerPlane", false},
        {param_ini::kSLCLaterBadLimit, "Options", "SLCLaterBad_Spec", false},
        {param_ini::kShowWriteReadLBA, "Options", "ShowWriteReadLBA", true},
    };
    WriteFile("param.ini", "[Options]\r\nLaterBad_Spec=5\r\n[EraseAll]\r\nEraseType=1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.number) {
            EXPECT_EQ(ReadIniNumber(".\\param.ini", c.setting), 0);
        } else {
            EXPECT_EQ(ReadIniText(".\\param.ini", c.setting), "");
        }
        ASSERT_TRUE(WriteIniText(".\\param.ini", c.setting, "7"));
        EXPECT_EQ(platform::GetProfileString(".\\param.ini", c.section, c.key, "<missing>", 0), "7");
    }
}

}  // namespace
