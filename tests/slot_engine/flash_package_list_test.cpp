#include "slot_engine/flash_package_list.h"

#include <gtest/gtest.h>

#include "support/station_state_fixture.h"

namespace {

class FlashPackages : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        WriteFile("Configuration/System/MPToolSetting.ini",
                  "[General Info]\r\nFlashTypeFile=Map.ini\r\nFlashCEType=Two\r\n");
        WriteFile("Configuration/Flash Map Cfg/Map.ini",
                  "[Two]\r\nF0=CE0,CE1;\r\nF1=CE2,CE3;\r\nF2=CE4,CE5;\r\nF3=CE6,CE7;\r\n");
    }
};

TEST_F(FlashPackages, ListsEachPackageOnce) {
    FlashPackageList list;
    EXPECT_EQ(list.Closed(), "");
    list.Add(4);
    list.Add(6);
    list.Add(5);  // package 2 again
    list.Add(7);
    EXPECT_EQ(list.Closed(), "[F2,3]");
    list.Clear();
    list.Add(1);
    list.Add(2);
    EXPECT_EQ(list.Closed(), "[F0,1]");
}

TEST_F(FlashPackages, CeOutsideTheMapNamesNoPackage) {
    FlashPackageList list;
    list.Add(3);
    list.Add(9);
    EXPECT_EQ(list.Closed(), "[F1]");
}

// A package is named once by its whole number: "1" is not the "10" already in the list, and a
// second "1" is.
TEST(FlashPackageListEntries, ANumberInsideAnotherIsAnotherPackage) {
    FlashPackageList list;
    list.AddPackage("F10", "10");
    list.AddPackage("F1", "1");
    list.AddPackage("F0", "0");
    list.AddPackage("F1", "1");
    EXPECT_EQ(list.Closed(), "[F10,1,0]");
}

// The sample drive's positions 0, 1, 8 and 9 are its packages F0 to F3.
TEST_F(FlashPackages, PackagesOfTheSampleDrivesPositions) {
    WriteFile("Configuration/Flash Map Cfg/Map.ini",
              "[Two]\r\nF0=CE0;\r\nF1=CE1;\r\nF2=CE8;\r\nF3=CE9;\r\n");
    FlashPackageList list;
    for (int position : {0, 1, 8, 9}) {
        list.Add(position);
    }
    EXPECT_EQ(list.Closed(), "[F0,1,2,3]");
}

}  // namespace
