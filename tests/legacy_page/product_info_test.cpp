// The "Product Informations" lines of the legacy page, read from .\param.ini.
#include <gtest/gtest.h>

#include "legacy_page/product_info.h"
#include "support/station_state_fixture.h"

namespace {

class LegacyProductInfo : public oxbend_test::StationStateTest {};

TEST_F(LegacyProductInfo, ElevenLinesInListOrder) {
    SetParam("General Info", "WorkingNo", "WO42");
    SetParam("General Info", "ModelName", "SSD 256G");
    // The spaces around the value are cut but its lower case stays, and this spelling still counts
    // as the controller whose firmware name is shown.
    SetParam("Device Info", "ControllerType", " br6120A ");
    // The folders go first and the space after the last backslash goes with them, which leaves
    // MP01.bin.
    SetParam("Device Info", "ISP_MPBINCode", ".\\FW\\MP\\ MP01.bin ");
    // The capacity is in megabytes: 262144 / 1024 = 256, shown as GB.
    SetParam("Flash Info", "Flh_Capacity", "262144");
    SetParam("Options", "DDRSize", "512");
    SetParam("Flash Info", "Flh_MakeCode", "98");
    SetParam("Flash Info", "Flh_Type", "TLC");
    SetParam("Flash Info", "Flh_Number", "4");
    SetParam("Flash Info", "Flh_ID", "98DE9892");
    const ProductInfo info = ReadProductInfo("param.INI");
    EXPECT_EQ(info.modelName, "SSD 256G");
    const std::vector<std::string> expected = {
        "Info Source : param.INI ",      "(1) Working Order : WO42",
        "(2) Controller Type : br6120A", "(3) Model Name : SSD 256G",
        "(4) ISP_FW Code : MP01.bin",    "(5) SSD Total Capacity : 256 GB",
        "      DDR Size : 512 MB",       "(6) Flash MakeCode : 98",
        "(7) Flash Type : TLC",          "(8) Flash Number : 4",
        "(9) Flash ID : 98DE9892",
    };
    EXPECT_EQ(info.lines, expected);
}

TEST_F(LegacyProductInfo, FirmwareNameOnlyForTheSupportedController) {
    struct Case {
        const char* controller;
        const char* firmware;
        const char* line;
    };
    // A later case overwrites both keys of the one before. For the first controller the label
    // stays and only its value is empty, so the line count does not change.
    for (const Case& c : {Case{"VL7040", "MP01.bin", "(4) ISP_FW Code : "},
                          Case{"BR6120", "MP02.bin", "(4) ISP_FW Code : MP02.bin"},
                          Case{"BR6120", "C:\\a\\b\\MP03.bin", "(4) ISP_FW Code : MP03.bin"}}) {
        SetParam("Device Info", "ControllerType", c.controller);
        SetParam("Device Info", "ISP_MPBINCode", c.firmware);
        EXPECT_EQ(ReadProductInfo("param.INI").lines[4], c.line);
    }
}

// With no key set the list still has all eleven lines. The size is asserted first because the
// checks below index into it.
TEST_F(LegacyProductInfo, MissingConfigurationGivesEmptyValuesAndZeroMegabytes) {
    const ProductInfo info = ReadProductInfo("param.INI");
    ASSERT_EQ(info.lines.size(), 11u);
    EXPECT_EQ(info.lines[1], "(1) Working Order : ");
    EXPECT_EQ(info.lines[5], "(5) SSD Total Capacity : 0 MB");
}

// The division drops the remainder: 1536 / 1024 is 1.5 and shows as 1 GB. The switch to GB comes
// at exactly 1024.
TEST(LegacyCapacityText, MegabytesBelowOneGigabyteElseWholeGigabytes) {
    EXPECT_EQ(ProductCapacityText(1023), "1023 MB");
    EXPECT_EQ(ProductCapacityText(1024), "1 GB");
    EXPECT_EQ(ProductCapacityText(1536), "1 GB");
    EXPECT_EQ(ProductCapacityText(0), "0 MB");
}

}  // namespace
