// The legacy page's log folder: the tree, the exact first contents of its logs, the serial-number
// record and its range text.
#include <gtest/gtest.h>

#include <string>

#include "legacy_page/legacy_station_logs.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_log_files.h"
#include "support/station_state_fixture.h"

namespace {

// Writes a station's MAC file and param.ini before each test. Keys that are not set here appear in
// the logs with empty values.
class LegacyStationLogs : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=001122AABBCC\r\n");
        SetParam("General Info", "WorkingNo", "WO42");
        SetParam("General Info", "TestStation", "MP");
        // The spaces are there on purpose: the total log's header must show the name without them.
        SetParam("General Info", "ModelName", " SSD 256G ");
        SetParam("General Info", "SlotNumber", "16");
        SetParam("Flash Info", "Flh_Capacity", "262144");
        SetParam("Flash Info", "Flh_ID", "98DE9892");
        SetParam("Device Info", "ControllerType", "br6120");
        SetParam("Device Info", "ISP_MPBINCode", ".\\FW\\MP\\MP01.bin");
        SetParam("Device Info", "SATASpeed", "3");
        SetParam("Options", "DDRSize", "512");
    }

    // The folder of the tree, relative to the station.
    static std::string Folder() { return "WO42_" + platform::ComputerName(); }
    // The same folder as Folder(), in the form the tested code returns. Folder() is for reading
    // files under Root().
    static std::string WindowsFolder() { return ".\\WO42_" + platform::ComputerName(); }
};

// Kind 1 gives the Init names. The results list header ends in BBCC, the last four digits of the
// MAC address 001122AABBCC.
TEST_F(LegacyStationLogs, PreparesTheFolderAndItsFilesForTheStationKind) {
    const LegacyLogFolder prepared = PrepareLegacyLogFolder("C:\\", 1);
    EXPECT_EQ(prepared.logFolder, WindowsFolder());
    EXPECT_EQ(prepared.totalLogPath, WindowsFolder() + "\\Total_Init.log");
    EXPECT_EQ(prepared.errorLogPath, WindowsFolder() + "\\Error_Init.log");
    EXPECT_EQ(prepared.snSettingPath, "C:\\SATA_Setting.ini");
    for (const char* sub : {"D_Reports", "Fail_Log", "Pass_Log"}) {
        EXPECT_TRUE(std::filesystem::is_directory(Root() / Folder() / sub)) << sub;
    }
    // The Current folder is made only on request, and save_current is not set here.
    EXPECT_FALSE(std::filesystem::exists(Root() / Folder() / "Current"));
    EXPECT_EQ(ReadFile("SATA_Setting.ini"), "[Global_Setting]\r\nSN_Log_Path=\r\n");
    EXPECT_EQ(ReadFile(Folder() + "/Error_Init.log"),
              "[Error List]\r\n[Year-Month-Day Hour:Min:Sec]   SlotNo:No   SN:xxxxx="
              "--Error_Code:Error_Msg\r\n");
    const std::string now = StationLogTimeStamp();
    EXPECT_EQ(ReadFile(Folder() + "/_Summary.log"),
              "[Time]\r\nStart Time=" + now +
                  "\r\nEnd Time=\r\n[Results]\r\nPass=0\r\nTotalErrorCount=0\r\n"
                  "[ErrorList]\r\nErrorCode=count\r\n");
    // The results list: its header line and work order; it is the run's list.
    EXPECT_EQ(prepared.resultsListHeader, "WO42\\Init\\BBCC\\");
    EXPECT_EQ(prepared.resultsListPath, WindowsFolder() + "\\WO_WO42_Init.txt");
    // The path is also stored in a global, which must agree with the returned one.
    EXPECT_EQ(gResultsListPath.Get(), prepared.resultsListPath);
    EXPECT_EQ(ReadFile(Folder() + "/WO_WO42_Init.txt"),
              "WO42\\Init\\BBCC\\\r\n[Base Info]\r\nWorkOrder=WO42\r\n");
}

// The file is named by the kind, 4 for QC, while the TestStation line inside repeats the MP of
// param.ini; the two are independent. Flh_Capacity is written twice, under Flash Info and again as
// the Capacity of Card Info.
TEST_F(LegacyStationLogs, TotalLogHeaderIsWrittenExactly) {
    PrepareLegacyLogFolder("C:\\", 4);
    const std::string now = StationLogTimeStamp();
    EXPECT_EQ(ReadFile(Folder() + "/Total_QC.log"),
              "[Time]\r\nStart Time=" + now + "\r\nEnd Time=" + now +
                  "\r\n"
                  "[Total Results]\r\nTotal=0\r\nGood=0\r\nBad=0\r\n"
                  "[General Info]\r\nTestStation=MP\r\nWorkingNo=WO42\r\nModelName=SSD 256G\r\n"
                  "MaxCurrent=\r\nSlotNumber=16\r\nNetCardID=001122AABBCC\r\nMPVersion=2.04\r\n"
                  "[Flash Info]\r\nFlh_Type=\r\nFlh_MakeCode=\r\nFlh_DeviceCode=\r\n"
                  "Flh_Number=\r\nFlh_Capacity=262144\r\nFlh_LogicalSize=\r\nFlh_ID=98DE9892\r\n"
                  "[Card Info]\r\nCapacity=262144\r\n"
                  "[Device Info]\r\nControllerType=br6120\r\nICFWVersion=\r\n"
                  "ISP_CodeVersion=\r\nISP_MPBINCode=.\\FW\\MP\\MP01.bin\r\nSATASpeed=3\r\n"
                  "[Options]\r\nOnlyDoISP=\r\nSkipBuildFAT=\r\nAutoIncreseSerialNum=\r\n"
                  "DDRSize=512\r\n");
}

// The header writer is called directly here, without preparing a folder. For this controller both
// ISP_ keys are left out altogether, not written empty, so SATASpeed follows straight after
// ICFWVersion.
TEST_F(LegacyStationLogs, AnotherControllerLeavesTheFirmwareKeysOutOfTheHeader) {
    SetParam("Device Info", "ControllerType", "VL7040");
    WriteLegacyTotalLogHeader(".\\Total_Debug.log");
    const std::string header = ReadFile("Total_Debug.log");
    EXPECT_EQ(header.find("ISP_"), std::string::npos);
    EXPECT_NE(header.find("ICFWVersion=\r\nSATASpeed=3\r\n"), std::string::npos);
}

TEST_F(LegacyStationLogs, StationKindsNameTheirLogs) {
    struct Case {
        int kind;
        const char* name;
    };
    // Kind 7 has no name of its own and falls back to Debug, as 0 does. The folder is the same for
    // all four, because it comes from the work order and the computer name and not from the kind.
    for (const Case& c : {Case{0, "Debug"}, Case{1, "Init"}, Case{4, "QC"}, Case{7, "Debug"}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_STREQ(LegacyLogKind(c.kind), c.name);
        const LegacyLogFolder prepared = PrepareLegacyLogFolder("C:\\", c.kind);
        EXPECT_EQ(prepared.totalLogPath, WindowsFolder() + "\\Total_" + c.name + ".log");
        EXPECT_EQ(prepared.errorLogPath, WindowsFolder() + "\\Error_" + c.name + ".log");
        EXPECT_EQ(prepared.resultsListPath, WindowsFolder() + "\\WO_WO42_" + c.name + ".txt");
    }
}

// Prepares the same folder three times to show where the start number comes from: SerialNum of
// param.ini at first, then Last SN of SATA_Setting.ini once it has a value.
TEST_F(LegacyStationLogs, SerialNumberRecordStartsFromTheSettingsOrTheLastNumber) {
    SetParam("General Info", "SerialNum", "5");
    PrepareLegacyLogFolder("C:\\", 0);
    const std::string record = WindowsFolder() + "\\SATA_RecordSN.ini";
    // SerialNum 5 is padded to eight digits. The default "-" tells a missing key from an empty
    // one.
    EXPECT_EQ(platform::GetProfileString(record, "Serial Number", "Start Serial Number", "-", 0),
              "00000005");
    // One section for the serial number and two for each of the 24 testers: 1 + 2 * 24 = 49.
    EXPECT_EQ(platform::GetProfileSectionNames(record).size(), 1u + 2 * 24);
    EXPECT_EQ(platform::GetProfileString(record, "Tester-24 Error",
                                         "[Year-Month-Day-Hour-Minute-Second]", "-", 0),
              std::string(20, 'x'));
    // No last serial number is recorded yet, so the right side of the range is empty.
    EXPECT_EQ(SerialNumberRangeText(WindowsFolder()), "00000005 ~ ");

    // SerialNum is still 5, so this value must win over it. Of its twenty characters only the last
    // eight, 00000123, become the start number.
    platform::WriteProfileString("C:\\SATA_Setting.ini", "Global_Setting", "Last SN",
                                 "ABCDEFGHIJKL00000123");
    // Marks the existing total log. The 7 must survive the next preparation, which writes the
    // header only for a log that is not there, while the start number in the record is renewed.
    platform::WriteProfileString(WindowsFolder() + "\\Total_Debug.log", "Total Results", "Good",
                                 "7");
    PrepareLegacyLogFolder("C:\\", 0);
    EXPECT_EQ(platform::GetProfileString(record, "Serial Number", "Start Serial Number", "-", 0),
              "00000123");
    EXPECT_EQ(platform::GetProfileString(WindowsFolder() + "\\Total_Debug.log", "Total Results",
                                         "Good", "-", 0),
              "7");
    platform::WriteProfileString(record, "Serial Number", "Last Serial Number",
                                 "ABCDEFGHIJKL00000123");
    // With a last serial number recorded, the left side shows the twelve-character prefix too, and
    // the right side is one below 00000123, still with eight digits.
    EXPECT_EQ(SerialNumberRangeText(WindowsFolder()), "ABCDEFGHIJKL00000123 ~ 00000122");

    // A value shorter than eight characters is taken as it stands: 77 is not padded, unlike the 5
    // from param.ini.
    platform::WriteProfileString("C:\\SATA_Setting.ini", "Global_Setting", "Last SN", "77");
    PrepareLegacyLogFolder("C:\\", 0);
    EXPECT_EQ(platform::GetProfileString(record, "Serial Number", "Start Serial Number", "-", 0),
              "77");
}

// The work order becomes part of a folder name, so separators and .. in it must not lead out of
// the station.
TEST_F(LegacyStationLogs, OutsideWorkOrderStaysInsideTheStationAndTheLogPathIsHonoured) {
    SetParam("General Info", "WorkingNo", "..\\..\\evil");
    LegacyLogFolder prepared = PrepareLegacyLogFolder("C:\\", 1);
    // One folder in the station: no separator after ".\".
    EXPECT_EQ(prepared.logFolder.find('\\', 2), std::string::npos) << prepared.logFolder;
    EXPECT_TRUE(std::filesystem::exists(Root() / prepared.logFolder.substr(2) / "Total_Init.log"));

    // A configured log path replaces the station folder as the parent, and the folder is then
    // named by the work order alone, without the computer name.
    SetParam("Log Path", "SetLogFolderPath", "C:\\Logs");
    SetParam("General Info", "WorkingNo", "WO7");
    // This adds the Current folder, which the first test shows to be absent without it.
    SetParam("Log", "save_current", "1");
    prepared = PrepareLegacyLogFolder("C:\\", 1);
    EXPECT_EQ(prepared.logFolder, "C:\\Logs\\WO7");
    EXPECT_TRUE(std::filesystem::is_directory(Root() / "Logs" / "WO7" / "Current"));
}

}  // namespace
