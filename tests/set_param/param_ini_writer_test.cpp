// The Set Param page's writer: the keys of a new configuration byte for byte, the capacity and
// flash count, the switches whose place depends on the station, and the writer's stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "ui/param_ini_fixture.h"
#include "platform/profile.h"
#include "set_param/flash_list.h"
#include "slot_engine/station_globals.h"

namespace {

using namespace set_param_ids;

// The name is relative, so the profile calls resolve it in the working folder, while the capacity
// test removes it as Root() / kTarget. Both must mean the same file, or a key left from an earlier
// pass would be read as newly written.
constexpr char kTarget[] = "new.ini";

// Eight Micron TLC packages of 262144 MB in all (capacity index 8), ID 2c 84 64 3c a5.
mpbin::FlashRecord MicronRecord() {
    // The capacity code stands for the whole set, so one package holds 262144 / 8 = 32768 MB. The
    // expected flash counts below are worked out from that figure; changing either the capacity
    // code or the flash number changes them.
    mpbin::FlashRecord record;
    record.type = 0;
    record.makerCode = 8;
    record.capacityCode = 8;
    record.flashNumber = 8;
    record.mpBinType = "MP01";
    record.rdtBinType = "RD01";
    record.flashId = {0x2c, 0x84, 0x64, 0x3c, 0xa5, 0x00, 0x00};
    return record;
}

// The writer takes its input from two sides, the page's controls and members of the logic object,
// so Prepare fills both. Each test then changes what it is about, calls WriteParamIni and reads
// the result back from the file rather than from the page.
class ParamIniWriterTest : public oxbend_test::ParamIniPageTest {
protected:
    // The page at `station` with the Micron flash selected, writing into a new file.
    void Prepare(int station) {
        // Opening comes first because the page loads the sample product's values; the lines after
        // it override the ones these tests depend on. Whatever is not overridden still reaches the
        // file, as Scan_MaxBadPercent does.
        OpenAt(station);
        // The blank record keeps the list and gFlashList in step: position 0 is "Unknown" in both,
        // and position 1 is the Micron record. Items added to one need a matching entry in the
        // other.
        gFlashList = {mpbin::FlashRecord{}, MicronRecord()};
        m_Page.SetListItems(kFlashList, {"Unknown", "Micron"});
        m_Page.SetListPos(kFlashList, 1);
        m_Page.SetText(kPath, kTarget);
        m_Page.SetText(kCapacity, "240GB");
        Logic().m_WorkingNo = "WO9";
        Logic().m_ModelName = "SATA SSD";
        // The expected new file nevertheless holds DDRSize=32, so this 0 does not go into the file
        // as it stands.
        Logic().m_DDRSizeMB = 0;
    }
    // The default "<absent>" tells a key that was not written from one written with an empty
    // value, such as Cycle.
    std::string Key(const std::string& section, const char* key) {
        return platform::GetProfileString(kTarget, section, key, "<absent>");
    }
};

// The flash numbers follow from Prepare. 240GB is 240 * 1024 = 245760 MB; divided by 32768 MB per
// package that is 7.5, cut to 7; and 245760 / 7 is 35108 after dropping the fraction. Keys with no
// value are still written, with nothing after the equals sign. The comparison is exact, so a new
// key, a moved key or another line ending in the writer needs the same change here.
constexpr char kWrittenAtRdt[] =
    "[General Info]\r\n"
    "WorkingNo=WO9\r\n"
    "ModelName=SATA SSD\r\n"
    "MaxCurrent=500\r\n"
    "CHCEMap=0\r\n"
    "[Flash Info]\r\n"
    "Flh_Type=TLC_16K\r\n"
    "Flh_MakeCode=Micron\r\n"
    "Flh_Capacity=245760\r\n"
    "Flh_Number=7\r\n"
    "Flh_ID=2c 84 64 3c a5 00 00\r\n"
    "Flh_MPBinType=MP01\r\n"
    "Flh_RDTBinType=RD01\r\n"
    "Flh_SingleCE_Capacity=35108\r\n"
    "[Device Info]\r\n"
    "SATASpeed=3\r\n"
    "ControllerType=BR6120\r\n"
    "ISP_MPBINCode=.\\FW\\MP\\OXBEND01M_MPA100.bin\r\n"
    "ISP_RDTBINCode=.\\FW\\RDT\\OXBEND01R_RTA100.bin\r\n"
    "SSD Size=2.5\"\r\n"
    "Industrial Specification=0\r\n"
    "MP_BoardType=0\r\n"
    "[02_RDT]\r\n"
    "ForceToErase=0\r\n"
    "SkipScanBad=0\r\n"
    "Do_BurnIn_PreTest=1\r\n"
    "Do_RDT=1\r\n"
    "[Options]\r\n"
    "DEVSLP_Enable=0\r\n"
    "Put_Thermal_Sensor=0\r\n"
    "DDRSize=32\r\n"
    "OnlyDoISP=0\r\n"
    "AutoIncreseSerialNum=1\r\n"
    "SetSSDSize=0\r\n"
    "DoBurnInTest=0\r\n"
    "Check_RDT_Table=0\r\n"
    "Use Partial Size=0\r\n"
    "SkipBuildFAT=1\r\n"
    "use_polling=0\r\n"
    "DisableSmartC4=0\r\n"
    "DisableSmartC7=0\r\n"
    "DisableSmartC2=0\r\n"
    "AfterMpDoResetSMART=0\r\n"
    "Scan_MaxBadPercent=4\r\n"  // the sample product's limit, as the page read it
    "FixedTemperature=ff\r\n"
    "MP_EraseCheckStatus=0\r\n"
    "AutoCapacity_Enable=0\r\n"
    "AutoCapacity_SizeArray=\r\n"
    "AutoCapacity_MaxBadPercent=\r\n"
    "EnableToggle2=0\r\n"
    "CheckBBT=0\r\n"
    "MaxCapacity=0\r\n"
    "MinCapacity=0\r\n"
    "Set Firmware Name=\r\n"
    "[Security]\r\n"
    "SecurityLevelOne=0\r\n"
    "[RDT]\r\n"
    "RDT_WrRdPattern0=FFFFFFFF\r\n"
    "RDT_WrRdPattern1=55AA55AA\r\n"
    "RDT_WrRdPattern2=33cc33cc\r\n"
    "RDT_WrRdPattern3=66996699\r\n"
    "RDT_WrRdPattern4=FEDCBA98\r\n"
    "RDT_WrRdPattern5=12345678\r\n"
    "SkipFLH_SortCheck_VL=0\r\n"
    "SkipFLH_EarlyBadTest_VL=0\r\n"
    "SkipFLH_EraseTest_VL=0\r\n"
    "SkipFLH_ProgramTest_VL=0\r\n"
    "SkipFLH_ReadTest_VL=0\r\n"
    "FLH_MultiPlaneTest_VL=0\r\n"
    "FLH_ReadRetryTest_VL=1\r\n"
    "TimeOutLimit_VL=0\r\n"
    "RDT_Reverse_Test=0\r\n"
    "RDT_Plane_MaxBadBlkRatio_VL=0\r\n"
    "RDT_En_AutoCap_MaxBadPercent=0\r\n"
    "RDT_SLC_BLK_Ratio_VL=0\r\n"
    "only_do_Flash=0\r\n"
    "Enable_Set_Cycle=0\r\n"
    "Cycle=\r\n"
    "Enable_Set_Cycle_SLC=0\r\n"
    "Cycle_SLC=\r\n"
    "[Write_Read BurnIn]\r\n"
    "Enable=0\r\n"
    "Loop=1\r\n"
    "SetPercent=0\r\n"
    "Percent=0\r\n"
    "SetCapacity=1\r\n"
    "Capacity=1\r\n"
    "[Other]\r\n"
    "SATA_SSC_Enable=0\r\n";

TEST_F(ParamIniWriterTest, ANewFileHoldsTheKeysInTheirOrder) {
    Prepare(SetParamLogic::kRDT);
    ASSERT_TRUE(Logic().WriteParamIni());
    EXPECT_EQ(ReadFile(kTarget), kWrittenAtRdt);
}

// The values are compared as the text in the file; singleCE may be "<absent>" where the key must
// not be written.
struct CapacityCase {
    const char* entered;
    const char* capacity;
    const char* number;
    const char* singleCE;
};

// The count is the entered capacity over the package size, rounded down, and the capacity per CE
// is the entered capacity over that count. For 1TB this gives 1048576 / 32768 = 32 and 1048576 /
// 32 = 32768. The 1.5TB row expects the same numbers as 1TB, so the part after the point does not
// count, and the lower-case "gb" is not taken as a unit.
TEST_F(ParamIniWriterTest, TheFlashCountFollowsTheEnteredCapacity) {
    const CapacityCase cases[] = {
        {"240GB", "245760", "7", "35108"},
        {"1TB", "1048576", "32", "32768"},
        {"1.5TB", "1048576", "32", "32768"},
        // No unit: no capacity, a count of 0 and no capacity per CE (nothing divides by 0).
        {"128gb", "0", "0", "<absent>"},
    };
    Prepare(SetParamLogic::kMP);
    for (const CapacityCase& c : cases) {
        // A nonzero capacity per CE already in the file is kept, so without a new file each row
        // would read the first row's 35108, and the last row would not find the key absent.
        // Removing a file that does not exist yet is no error.
        std::filesystem::remove(Root() / kTarget);
        m_Page.SetText(kCapacity, c.entered);
        // An entry without a usable unit does not stop the writer; it still returns true and
        // writes zeros.
        ASSERT_TRUE(Logic().WriteParamIni()) << c.entered;
        EXPECT_EQ(Key("Flash Info", "Flh_Capacity"), c.capacity) << c.entered;
        EXPECT_EQ(Key("Flash Info", "Flh_Number"), c.number) << c.entered;
        EXPECT_EQ(Key("Flash Info", "Flh_SingleCE_Capacity"), c.singleCE) << c.entered;
    }
    // A capacity per CE the file holds survives a new capacity.
    WriteFile(kTarget, "[Flash Info]\r\nFlh_SingleCE_Capacity=4096\r\n");
    m_Page.SetText(kCapacity, "240GB");
    ASSERT_TRUE(Logic().WriteParamIni());
    // Working it out again would give 35108, so 4096 can only be the value the file held.
    EXPECT_EQ(Key("Flash Info", "Flh_SingleCE_Capacity"), "4096");
}

// Where the switches of one station land, and what the other places keep.
struct PlaceCase {
    int station;
    // The text is split at the first slash, so a section name must not contain one. The value
    // "<absent>" demands that the key is missing from that place.
    std::vector<std::pair<std::string, std::string>> keys;  // "section/key" -> value
};

TEST_F(ParamIniWriterTest, StationSwitchesLandWhereTheirStationReadsThem) {
    // The two seeds differ from each other and from the 0 or 1 the writer puts there, so a place
    // left alone is recognisable. At RDT the 5 in [02_RDT] becomes 1 while the 7 in [RDT] stays;
    // at MP the 7 becomes 0 while the 5 stays.
    const std::string seed = "[RDT]\r\nDo_RDT=7\r\n[02_RDT]\r\nDo_RDT=5\r\n";
    const PlaceCase cases[] = {
        {SetParamLogic::kRDT,
         {{"02_RDT/Do_RDT", "1"},
          {"RDT/Do_RDT", "7"},
          {"02_RDT/ForceToErase", "1"},
          {"02_RDT/SkipScanBad", "0"},
          {"Options/SkipScanBad", "<absent>"},
          {"Options/CheckBBT", "1"}}},
        {SetParamLogic::kMP,
         {{"RDT/Do_RDT", "0"},
          {"02_RDT/Do_RDT", "5"},
          {"04_MP/ForceToErase", "1"},
          // The MP layout checks "Check Self_BurnIn Table".
          {"04_MP/Check_RDT_Table", "1"},
          {"Options/Do_BurnIn_PreTest", "0"},
          {"04_MP/EraseType", "<absent>"}}},
        {SetParamLogic::kReMP, {{"05_ReMP/CheckBBT", "1"}, {"Options/CheckBBT", "<absent>"}}},
        {SetParamLogic::kQC,
         {{"Options/ForceToErase", "1"},
          {"07_QC/ForceToErase", "<absent>"},
          {"Options/Check_RDT_Table", "0"}}},
        {SetParamLogic::kRDTResult, {{"Options/ForceToErase", "1"}}},
    };
    for (const PlaceCase& c : cases) {
        Prepare(c.station);
        // Starting each station from the seed alone keeps the keys of the station before it from
        // breaking an "<absent>" row or satisfying another one.
        WriteFile(kTarget, seed);
        m_Page.SetCheck(kForceToErase, true);
        m_Page.SetCheck(kKeepRdtResult, true);
        // The box and the member are both set, so the expected 1 does not depend on which of them
        // the writer reads at a given station.
        Logic().m_ForceToErase = true;
        ASSERT_TRUE(Logic().WriteParamIni());
        for (const auto& [place, value] : c.keys) {
            const std::size_t slash = place.find('/');
            EXPECT_EQ(Key(place.substr(0, slash), place.substr(slash + 1).c_str()), value)
                << "station " << c.station << " " << place;
        }
    }
    // Without "Force To Erase" the MP stations get their erase type.
    Prepare(SetParamLogic::kEraseMP);
    // This is the other half of the MP row above, where erasing is forced and EraseType must be
    // absent.
    Logic().m_ForceToErase = false;
    ASSERT_TRUE(Logic().WriteParamIni());
    EXPECT_EQ(Key("06_EraseMP", "EraseType"), "1");
}

// The rows run in order on one page and one file, so a row inherits what the earlier ones set.
// That is used on purpose: the CE map row that expects 0 only clears the enabling box, with all
// sixteen CE boxes still checked from the row before.
TEST_F(ParamIniWriterTest, BoxesAndListsGiveTheirValues) {
    Prepare(SetParamLogic::kRDT);
    struct Case {
        std::function<void()> set;
        const char* section;
        const char* key;
        const char* value;
    };
    // Checks exactly the given CEs and clears the others, so nothing remains from an earlier row.
    // The box ids run in two groups of eight: CE 9 is kCh1FirstCe + 1. In the written hex mask
    // each CE is one bit, so CE 0 alone gives 1 and all sixteen give FFFF.
    const auto ceMap = [this](std::vector<int> ces) {
        m_Page.SetCheck(kCeMapEnable, true);
        for (int ce = 0; ce < 16; ++ce) {
            m_Page.SetCheck(ce < 8 ? kCh0FirstCe + ce : kCh1FirstCe + ce - 8,
                            std::find(ces.begin(), ces.end(), ce) != ces.end());
        }
    };
    // Several values are not the list position or the text as entered. In the RDT bad-block list,
    // position 1 switches the automatic key on and leaves the ratio 0, while position 6 writes the
    // ratio 5 and switches it off. Temperature and ECC threshold are written in hex, 40 as 28 and
    // 31 as 1f, and a temperature of 0 or a cleared box gives ff. The loop count loses its
    // surrounding spaces.
    const std::vector<Case> cases = {
        {[&] { ceMap({0}); }, "General Info", "CHCEMap", "1"},
        {[&] {
             ceMap({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
         },
         "General Info", "CHCEMap", "FFFF"},
        {[&] { m_Page.SetCheck(kCeMapEnable, false); }, "General Info", "CHCEMap", "0"},
        {[&] { m_Page.SetListPos(kRdtMaxBadList, 1); }, "RDT", "RDT_En_AutoCap_MaxBadPercent", "1"},
        {[&] { m_Page.SetListPos(kRdtMaxBadList, 1); }, "RDT", "RDT_Plane_MaxBadBlkRatio_VL", "0"},
        {[&] { m_Page.SetListPos(kRdtMaxBadList, 6); }, "RDT", "RDT_Plane_MaxBadBlkRatio_VL", "5"},
        {[&] { m_Page.SetListPos(kRdtMaxBadList, 6); }, "RDT", "RDT_En_AutoCap_MaxBadPercent", "0"},
        {[&] {
             m_Page.SetCheck(kFixedTemperature, true);
             m_Page.SetText(kTemperature, "40");
         },
         "Options", "FixedTemperature", "28"},
        {[&] {
             m_Page.SetCheck(kFixedTemperature, true);
             m_Page.SetText(kTemperature, "0");
         },
         "Options", "FixedTemperature", "ff"},
        {[&] {
             m_Page.SetCheck(kFixedTemperature, false);
             m_Page.SetText(kTemperature, "40");
         },
         "Options", "FixedTemperature", "ff"},
        {[&] { m_Page.SetListPos(kEccList, 31); }, "RDT", "ECC_threshold", "1f"},
        {[&] { m_Page.SetListPos(kMaxCapacityList, 28); }, "Options", "MaxCapacity", "100"},
        {[&] { m_Page.SetListPos(kMinCapacityList, 37); }, "Options", "MinCapacity", "8"},
        {[&] { m_Page.SetCheck(kUseSameSerialNum, true); }, "Options", "AutoIncreseSerialNum", "0"},
        {[&] {
             m_Page.SetCheck(kTestingCycle, true);
             m_Page.SetText(kTestingLoops, " 12 ");
         },
         "RDT", "Cycle", "12"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].set();
        ASSERT_TRUE(Logic().WriteParamIni());
        EXPECT_EQ(Key(cases[i].section, cases[i].key), cases[i].value) << "case " << i;
    }
    // "0" unchecked the box as it wrote "ff".
    m_Page.SetCheck(kFixedTemperature, true);
    // The step is repeated because the row after the "0" row clears the box itself, which would
    // hide whether the writer had done it.
    m_Page.SetText(kTemperature, "0");
    ASSERT_TRUE(Logic().WriteParamIni());
    EXPECT_FALSE(m_Page.IsChecked(kFixedTemperature));
}

TEST_F(ParamIniWriterTest, ASaveKeepsWhatTheFileHoldsOfTheIfAbsentKeys) {
    Prepare(SetParamLogic::kMP);
    WriteFile(kTarget,
              "[Device Info]\r\nIndustrial Specification=1\r\n[Options]\r\nOnlyDoISP=1\r\n"
              "[RDT]\r\nECC_threshold=1f\r\n");
    // The page now says the opposite of the file, so a writer that replaced these keys would be
    // caught. In a new file both keys are written as 0.
    m_Page.SetCheck(kIndustrialCheck, false);
    m_Page.SetCheck(kOnlyUpgradeIc, false);
    m_Page.SetListPos(kEccList, 3);
    ASSERT_TRUE(Logic().WriteParamIni());
    EXPECT_EQ(Key("Device Info", "Industrial Specification"), "1");
    EXPECT_EQ(Key("Options", "OnlyDoISP"), "1");
    // The thresholds are written at RDT only.
    EXPECT_EQ(Key("RDT", "ECC_threshold"), "1f");
    // Only "2.5 Lite" writes the ODT keys.
    EXPECT_EQ(Key("Options", "PadODT"), "<absent>");
    // The second save goes into the same file, so the ODT keys checked here can only come from the
    // changed device type.
    m_Page.SetListPos(kDeviceTypeList, 10);
    ASSERT_TRUE(Logic().WriteParamIni());
    EXPECT_EQ(Key("Options", "PadODT"), "3");
    EXPECT_EQ(Key("Options", "End_REB_Duty"), "16");
}

TEST_F(ParamIniWriterTest, AnUnknownFlashStopsBeforeTheFlashKeys) {
    // The two positions must end alike: the blank first record and no selection at all both count
    // as an unknown flash.
    for (const int position : {0, -1}) {
        Prepare(SetParamLogic::kMP);
        // Rewriting the file on each pass matters for the WorkingNo check at the end, which would
        // otherwise find the key written by the first pass.
        WriteFile(kTarget, "[Flash Info]\r\nFlh_ID=old\r\n");
        // No selection takes the first item, "Unknown".
        m_Page.SetListPos(kFlashList, position);
        EXPECT_FALSE(Logic().WriteParamIni());
        EXPECT_EQ(m_Recorder.Texts().back(), "Flash Unknown !!");
        EXPECT_EQ(Key("Flash Info", "Flh_ID"), "old");
        EXPECT_EQ(Key("Device Info", "ControllerType"), "<absent>");
        // What comes before the flash is written.
        EXPECT_EQ(Key("General Info", "WorkingNo"), "WO9");
    }
}

// Every station the page knows is written back as the station word, EraseAll (0) included.
TEST_F(ParamIniWriterTest, TheStationWordIsWrittenForEveryStation) {
    // The loop relies on the station constants being consecutive and in the same order as
    // kStationSettingNames, which is indexed with them. A station added after kUpdateFW is not
    // covered until the upper bound moves.
    for (int station = SetParamLogic::kEraseAll; station <= SetParamLogic::kUpdateFW; ++station) {
        Prepare(station);
        // Set after the page is open, so the expected word can only come from the writer and not
        // from a setting that was already right. It is read from the station's settings file, not
        // from the configuration being written.
        SetStationSetting("TestStation", "Other");
        ASSERT_TRUE(Logic().WriteParamIni()) << station;
        EXPECT_EQ(platform::GetProfileString(kMPToolSettingPath, "General Info", "TestStation", ""),
                  oxbend_test::kStationSettingNames[station]);
    }
}

// No serial number yet: the writer starts the range at 1 of 20 digits, in the serial-number
// settings file that UseLocalSN chooses (else the one at the root of the working folder's
// drive); the date settings stay as they are.
TEST_F(ParamIniWriterTest, AnEmptySerialNumberGetsTheDefaultRange) {
    // The working folder is global state, so a scope object puts it back to empty even when an
    // ASSERT leaves the test early. Its drive letter is what makes the second file
    // C:\SATA_Setting.ini.
    struct WorkFolderScope {
        WorkFolderScope() { gWorkFolder.Set("C:\\Station\\"); }
        ~WorkFolderScope() { gWorkFolder.Set(""); }
    } workFolder;
    for (const char* local : {"1", "0"}) {
        SCOPED_TRACE(std::string("UseLocalSN ") + local);
        SetStationSetting("UseLocalSN", local);
        const std::string file = local[0] == '1' ? kMPToolSettingPath : "C:\\SATA_Setting.ini";
        Prepare(SetParamLogic::kMP);
        // The empty number alone brings in the defaults. The end, mask, length and add-date values
        // are set to something else to show that they are overwritten, and the date type and
        // position to show that they are not.
        Logic().m_SerialNum.clear();
        Logic().m_SerialNumEnd = "123";
        Logic().m_SerialNumMask = "#";
        Logic().m_SerialNumLength = 5;
        Logic().m_SerialNumAddDate = true;
        Logic().m_SerialNumDateType = 2;
        Logic().m_SerialNumDatePos = 3;
        ASSERT_TRUE(Logic().WriteParamIni());
        EXPECT_EQ(Logic().m_SNSettingFile, file);
        // End, mask and length all describe the same 20 digits. Adding the date was on and is
        // written as 0; only the date's type and position come back as they were set.
        const std::pair<const char*, const char*> written[] = {
            {"SerialNum", "00000000000000000001"},
            {"SerialNumEnd", "99999999999999999999"},
            {"SerialNumMask", "####################"},
            {"SerialNumLength", "20"},
            {"SerialNumAddDate", "0"},
            {"SerialNumDateType", "2"},
            {"SerialNumDatePos", "3"}};
        for (const auto& [key, value] : written) {
            EXPECT_EQ(platform::GetProfileString(file, "General Info", key, "<absent>"), value)
                << key;
        }
    }
}

// A capacity per CE of "0" or empty in the file is no capacity: it is worked out again.
TEST_F(ParamIniWriterTest, AZeroOrEmptyCapacityPerCeIsRecomputed) {
    Prepare(SetParamLogic::kMP);
    // The " 0 " entry shows that spaces around the zero do not turn it into a held capacity.
    for (const char* held : {"0", " 0 ", ""}) {
        SCOPED_TRACE(std::string("held '") + held + "'");
        // The file is written anew on each pass, since the 35108 left by the pass before would be
        // kept as a held value and the check would prove nothing.
        WriteFile(kTarget, std::string("[Flash Info]\r\nFlh_SingleCE_Capacity=") + held + "\r\n");
        ASSERT_TRUE(Logic().WriteParamIni());
        // 240 GB on 7 packages.
        EXPECT_EQ(Key("Flash Info", "Flh_SingleCE_Capacity"), "35108");
    }
}

}  // namespace
