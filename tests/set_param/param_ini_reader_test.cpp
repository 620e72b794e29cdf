// The Set Param page's reader on hand-made configurations, and the value rules it shares with
// the writer.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/param_ini_fixture.h"
#include "set_param/param_ini_values.h"

namespace {

using namespace set_param_ids;

// Each OpenWith replaces the whole param.ini and opens the page again, so a test may call it
// repeatedly. Keys left out of the new lines are absent for the reader, not carried over from the
// file before.
class ParamIniReaderTest : public oxbend_test::ParamIniPageTest {
protected:
    // The page opened on a configuration of these lines.
    void OpenWith(const std::string& lines) {
        WriteFile("param.ini", lines);
        OpenAt(SetParamLogic::kMP);
    }
};

struct ListCase {
    const char* lines;
    int list;
    // The expected index in the list; -1 means that no item is selected.
    int position;
};

TEST_F(ParamIniReaderTest, KeysSelectTheirItems) {
    // The bad-block ratio selects the item one past its value, so 5 gives 6, and stops at 100 for
    // 250 and for a number too big for 32 bits. ECC_threshold is read as hex: 1f is item 31. A
    // value without an item, such as SATASpeed=4, leaves the list unselected.
    const ListCase cases[] = {
        {"[Options]\r\nMaxCapacity=100\r\n", kMaxCapacityList, 28},
        {"[Options]\r\nMaxCapacity=32\r\n", kMaxCapacityList, 32},
        {"[Options]\r\nMinCapacity=8\r\n", kMinCapacityList, 37},
        {"[Options]\r\nMinCapacity=7\r\n", kMinCapacityList, 38},
        {"[RDT]\r\nRDT_Plane_MaxBadBlkRatio_VL=5\r\n", kRdtMaxBadList, 6},
        {"[RDT]\r\nRDT_Plane_MaxBadBlkRatio_VL=0\r\nRDT_En_AutoCap_MaxBadPercent=1\r\n",
         kRdtMaxBadList, 1},
        {"[RDT]\r\nRDT_Plane_MaxBadBlkRatio_VL=250\r\n", kRdtMaxBadList, 100},
        {"[RDT]\r\nRDT_Plane_MaxBadBlkRatio_VL=99999999999\r\n", kRdtMaxBadList, 100},
        {"[Device Info]\r\nSATASpeed=-99999999999\r\n", kSataSpeedList, -1},
        {"[RDT]\r\nECC_threshold=1f\r\n", kEccList, 31},
        {"[Options]\r\nScan_MaxBadPercent=120\r\n", kMaxBadList, 99},
        {"[Device Info]\r\nSSD Size=2.5 Lite\r\n", kDeviceTypeList, 10},
        {"[Device Info]\r\nSSD Size=M.2\r\n", kDeviceTypeList, 6},
        {"[Device Info]\r\nSSD Size=1.8\"\r\n", kDeviceTypeList, 1},
        {"[Device Info]\r\nSSD Size=Module\r\n", kDeviceTypeList, 2},
        {"[Device Info]\r\nSATASpeed=4\r\n", kSataSpeedList, -1},
        {"[Device Info]\r\nMP_BoardType=7\r\n", kBoardTypeList, -1},
        {"[Options]\r\nEnableToggle2=2\r\n", kFlashInterfaceList, 2},
    };
    for (const ListCase& c : cases) {
        OpenWith(c.lines);
        EXPECT_EQ(m_Page.ListPos(c.list), c.position) << c.lines;
    }
}

TEST_F(ParamIniReaderTest, TheFirmwareVersionSetsTheFiveLists) {
    OpenWith("[Device Info]\r\nControllerType=br6120x\r\nISP_CodeVersion=2A0B1Z\r\n");
    // Each character is one list position: digits stand for themselves and letters go on from A =
    // 10, so 2A0B1 gives 2, 10, 0, 11, 1. The sixth character, Z, has no list.
    const int expected[] = {2, 10, 0, 11, 1};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(m_Page.ListPos(kFwVersionLists[n]), expected[n]) << n;
    }
    // The same five characters also stand in the firmware name, from index 3.
    EXPECT_EQ(m_Page.Text(kFwNameText).substr(3, 5), "2A0B1");
}

TEST_F(ParamIniReaderTest, BoxesAndFieldsFollowTheirKeys) {
    OpenWith("[Options]\r\nFixedTemperature=28\r\n[Flash Info]\r\nFlh_Capacity=2048\r\n");
    EXPECT_TRUE(m_Page.IsChecked(kFixedTemperature));
    // The key is hex: 28 is 2 * 16 + 8 = 40 degrees.
    EXPECT_EQ(m_Page.Text(kTemperature), "40");
    EXPECT_EQ(m_Page.Text(kCapacity), "2GB");
    // No AutoIncreseSerialNum: the same serial number for every drive.
    EXPECT_TRUE(m_Page.IsChecked(kUseSameSerialNum));
    // Keys that are simply absent must not raise a message.
    EXPECT_TRUE(m_Recorder.Texts().empty());

    OpenWith(
        "[Options]\r\nFixedTemperature=FF\r\nAutoIncreseSerialNum=1\r\n"
        "[Flash Info]\r\nFlh_Capacity=1000\r\nCurrent_DeviceSize=1572864\r\n"
        "[General Info]\r\nCHCEMap=103\r\n");
    // FF stands for no fixed temperature: the box is cleared and the field shows 0, not 255.
    EXPECT_FALSE(m_Page.IsChecked(kFixedTemperature));
    EXPECT_EQ(m_Page.Text(kTemperature), "0");
    EXPECT_EQ(m_Page.Text(kCapacity), "1TB");
    EXPECT_FALSE(m_Page.IsChecked(kUseSameSerialNum));
    // CHCEMap is hex as well: 0x103 has bits 0, 1 and 8 set. Bits 0 and 1 check the first two CEs
    // of channel 0, and bit 8 is the first CE of channel 1. Read as decimal, 103 would have bit 2
    // set too.
    EXPECT_TRUE(m_Page.IsChecked(kCeMapEnable));
    EXPECT_TRUE(m_Page.IsChecked(kCh0FirstCe));
    EXPECT_TRUE(m_Page.IsChecked(kCh0FirstCe + 1));
    EXPECT_FALSE(m_Page.IsChecked(kCh0FirstCe + 2));
    EXPECT_TRUE(m_Page.IsChecked(kCh1FirstCe));
}

TEST_F(ParamIniReaderTest, AMissingFileIsReportedAndShowsTheDefaults) {
    std::filesystem::remove(Root() / "param.ini");
    OpenAt(SetParamLogic::kMP);
    // Compares the whole list, so a second message would fail the test as well.
    EXPECT_EQ(m_Recorder.Texts(), std::vector<std::string>{"Cannot find Param File!!"});
    EXPECT_EQ(m_Page.Text(kModelName), "SATA SSD");
    EXPECT_EQ(m_Page.ListPos(kFlashList), 0);
    // The first images of the firmware folders stand in.
    EXPECT_EQ(Logic().m_MPBinCode, ".\\FW\\MP\\OXBEND01M_MPA100.bin");
    EXPECT_EQ(Logic().m_RDTBinCode, ".\\FW\\RDT\\OXBEND01R_RTA100.bin");
}

TEST(ParamIniValues, TotalCapacityTextsInMB) {
    // Results are in MB with 1024 to the GB: 240 * 1024 = 245760. Outer blanks are ignored and a
    // fraction is dropped, so 1.5TB counts as 1TB. A lower-case unit gives no value at all, while
    // a missing number or one too large for an int gives 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"240GB", 245760},       {" 1TB ", 1048576}, {"1.5TB", 1048576}, {"512MB", 512},
        {"128gb", std::nullopt}, {"GB", 0},          {"9999999TB", 0}};
    for (const auto& [text, mb] : cases) {
        EXPECT_EQ(TotalCapacityMB(text), mb) << text;
    }
}

TEST(ParamIniValues, KeyedInCapacitiesAreNormalised) {
    struct Case {
        int keyedIn;
        bool ultra;
        int normalised;
    };
    // From 1024 MB up the size goes to the nearest whole GB: 244700 / 1024 is 238.96, giving 239,
    // and 244000 / 1024 is 238.28, giving 238. Smaller sizes are not rounded that way: 500 becomes
    // 512 but 700 stays. The ultra case halves 16384.
    const Case cases[] = {{245760, false, 245760},     {245000, false, 239 * 1024},
                          {244000, false, 238 * 1024}, {244700, false, 239 * 1024},
                          {500, false, 512},           {700, false, 700},
                          {16384, true, 8192}};
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseKeyInCapacityMB(c.keyedIn, c.ultra), c.normalised) << c.keyedIn;
    }
    // Rounding INT_MAX to the nearest GB would give 2097152 * 1024 = 2147483648, one more than an
    // int holds, so it has to come back unchanged.
    EXPECT_EQ(NormaliseKeyInCapacityMB(INT_MAX, false), INT_MAX);
    EXPECT_EQ(DefaultDDRSizeMB(32768, false), 8);
    EXPECT_EQ(DefaultDDRSizeMB(16385, true), 32);
}

TEST(ParamIniValues, ATypedListTextSelectsItsItemOrTheFirst) {
    const std::vector<std::string> items = {"default", "1", "2", "99"};
    EXPECT_EQ(ItemOfText(items, "2"), 2);
    EXPECT_EQ(ItemOfText(items, "default"), 0);
    // An unknown text gives 0, the same as a match on the first item, so a caller cannot tell the
    // two apart.
    EXPECT_EQ(ItemOfText(items, "120"), 0);
    // Lower case counts like upper case: z is 10 + 25 = 35. The dot follows as 36, and other signs
    // such as '-' have no item.
    EXPECT_EQ(VersionItem('z'), 35);
    EXPECT_EQ(VersionItem('.'), 36);
    EXPECT_EQ(VersionItem('-'), std::nullopt);
}

}  // namespace
