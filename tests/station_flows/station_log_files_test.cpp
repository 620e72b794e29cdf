#include "station_flows/station_log_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "slot_engine/station_globals.h"
#include "support/forked_programs.h"
#include "support/station_state_fixture.h"

namespace {

class StationLogFilesTest : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        std::filesystem::create_directories(Root() / "Configuration" / "System");
        SetStation("MP");
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=001122AABBCC\r\n");
        SetParam("Flash Info", "Flh_Capacity", "16384");
        SetParam("Device Info", "ControllerType", "BR6120");
        SetParam("Device Info", "ISP_MPBINCode", ".\\FW\\MP\\MP01.bin");
    }

    static void SetStation(const char* word) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", word);
    }

    // The station tree's folder of one group, relative to the station, with the defaults: no
    // log path, no work order.
    static std::string Group(const std::string& name) {
        return "_" + platform::ComputerName() + "/" + name;
    }

    static std::string Get(const std::string& file, const char* section, const char* key) {
        return platform::GetProfileString(file, section, key, "<missing>", 0);
    }
};

TEST_F(StationLogFilesTest, PreparesTheFiveFoldersWithTheirFilesAndSelectsTheStationsOwn) {
    const PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");

    const std::string root = ".\\_" + platform::ComputerName();
    EXPECT_EQ(prepared.serialNumberFilePath, "C:\\SATA_Setting.ini");
    EXPECT_EQ(prepared.station, 3);
    EXPECT_TRUE(prepared.failedResultsList.empty());
    EXPECT_EQ(prepared.logRoot, root + "\\MP");
    EXPECT_EQ(prepared.totalLogPath, root + "\\MP\\Total_Init.log");
    EXPECT_EQ(prepared.errorLogPath, root + "\\QC\\Error_Init.log");
    EXPECT_EQ(prepared.resultsListPath, root + "\\MP\\WO__MP.txt");

    const struct {
        const char* folder;
        const char* list;
        const char* header;
    } groups[] = {{"RDTtest", "WO__RDTtest.txt", "\\RDTtest\\BBCC\\"},
                  {"MP", "WO__MP.txt", "\\MP\\BBCC\\"},
                  {"EA", "WO__EA.txt", "\\EA\\BBCC\\"},
                  {"RDTlog", "WO__Init.txt", "\\RDTlog\\BBCC\\"},
                  {"QC", "WO__Init.txt", "\\QC\\BBCC\\"}};
    for (const auto& group : groups) {
        SCOPED_TRACE(group.folder);
        const std::string folder = Group(group.folder);
        for (const char* sub : {"D_Reports", "Fail_Log", "Pass_Log"}) {
            EXPECT_TRUE(std::filesystem::is_directory(Root() / folder / sub)) << sub;
        }
        EXPECT_FALSE(Exists(folder + "/Current"));
        const std::string list = ReadFile(folder + "/" + group.list);
        EXPECT_EQ(list.substr(0, list.find("\r\n")), group.header);
        const std::string windowsFolder = root + "\\" + group.folder;
        EXPECT_EQ(Get(windowsFolder + "\\" + group.list, "Base Info", "WorkOrder"), "");
        const std::string total = windowsFolder + "\\Total_Init.log";
        EXPECT_EQ(Get(total, "Total Results", "Total"), "0");
        EXPECT_EQ(Get(total, "Card Info", "Capacity"), "16384");
        EXPECT_EQ(Get(total, "Device Info", "ISP_MPBINCode"), ".\\FW\\MP\\MP01.bin");
        EXPECT_EQ(Get(total, "General Info", "NetCardID"), "001122AABBCC");
        EXPECT_EQ(Get(total, "General Info", "MPVersion"), "2.04");
        EXPECT_EQ(Get(total, "General Info", "TestStation"), "MP");
        EXPECT_EQ(Get(windowsFolder + "\\Error_Init.log", "Error List",
                      "[Year-Month-Day Hour:Min:Sec]   SlotNo:No   SN:xxxxx"),
                  "--Error_Code:Error_Msg");
        const std::string summary = windowsFolder + "\\_Summary.log";
        EXPECT_EQ(Get(summary, "Time", "End Time"), "");
        EXPECT_EQ(Get(summary, "Results", "TotalErrorCount"), "0");
        EXPECT_EQ(Get(summary, "ErrorList", "ErrorCode"), "count");
        const std::string record = windowsFolder + "\\SATA_RecordSN.ini";
        EXPECT_EQ(Get(record, "Serial Number", "Start Serial Number"), "00000000000000000001");
        EXPECT_EQ(Get(record, "Tester-24 Error", "[Year-Month-Day-Hour-Minute-Second]"),
                  "xxxxxxxxxxxxxxxxxxxx");
    }
    EXPECT_EQ(Get("C:\\SATA_Setting.ini", "Global_Setting", "Start SN"), "00000000000000000001");
}

TEST_F(StationLogFilesTest, EachStationSelectsItsGroupsFolderAndResultsList) {
    const struct {
        const char* station;
        const char* folder;
        const char* list;
    } cases[] = {{"EraseAll", "EA", "WO__EA.txt"},
                 {"RDT", "RDTtest", "WO__RDTtest.txt"},
                 {"RDTResult", "RDTlog", "WO__Init.txt"},
                 {"MP", "MP", "WO__MP.txt"},
                 {"ReMP", "MP", "WO__MP.txt"},
                 {"EraseMP", "MP", "WO__MP.txt"},
                 {"QC", "QC", "WO__Init.txt"},
                 {"UpdateFW", "QC", "WO__Init.txt"}};
    const std::string root = ".\\_" + platform::ComputerName() + "\\";
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.station);
        SetStation(entry.station);
        const PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");
        EXPECT_EQ(prepared.logRoot, root + entry.folder);
        EXPECT_EQ(prepared.resultsListPath, root + entry.folder + "\\" + entry.list);
    }
}

TEST_F(StationLogFilesTest, TheLogPathAndWorkOrderNameTheTreeAndAnOutsideWorkOrderStaysInside) {
    SetParam("Log Path", "SetLogFolderPath", "C:\\Logs");
    SetParam("General Info", "WorkingNo", "WO1");
    SetParam("Log", "save_current", "1");
    PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");
    EXPECT_EQ(prepared.resultsListPath, "C:\\Logs\\WO1\\MP\\WO_WO1_MP.txt");
    EXPECT_TRUE(std::filesystem::is_directory(Root() / "Logs/WO1/QC/Current"));
    EXPECT_EQ(ReadFile("Logs/WO1/MP/WO_WO1_MP.txt").substr(0, 12), "WO1\\MP\\BBCC\\");

    SetParam("General Info", "WorkingNo", "..\\..\\x");
    prepared = PrepareStationLogFiles("C:\\");
    EXPECT_EQ(prepared.logRoot, "C:\\Logs\\.._.._x\\MP");
    EXPECT_EQ(prepared.resultsListPath, "C:\\Logs\\.._.._x\\MP\\WO_.._.._x_MP.txt");
}

TEST_F(StationLogFilesTest, ASecondPreparationKeepsTheCountsAndRewritesOnlyTheStartSerialNumber) {
    PrepareStationLogFiles("C:\\");
    const std::string total = Group("MP") + "/Total_Init.log";
    const std::string mpTotal = ".\\_" + platform::ComputerName() + "\\MP\\Total_Init.log";
    platform::WriteProfileString(mpTotal, "Total Results", "Total", "7");
    const std::string list = ReadFile(Group("MP") + "/WO__MP.txt");
    platform::WriteProfileString("C:\\SATA_Setting.ini", "Global_Setting", "Last SN", "123");
    platform::WriteProfileString("C:\\SATA_Setting.ini", "General Info", "SerialNumLength", "5");

    PrepareStationLogFiles("C:\\");
    EXPECT_EQ(Get(mpTotal, "Total Results", "Total"), "7");
    EXPECT_EQ(ReadFile(Group("MP") + "/WO__MP.txt"), list);
    const std::string record = ".\\_" + platform::ComputerName() + "\\EA\\SATA_RecordSN.ini";
    EXPECT_EQ(Get(record, "Serial Number", "Start Serial Number"), "12300");
    EXPECT_EQ(Get(record, "Serial Number", "Last Serial Number"), "");
}

TEST(StartSerialNumberTest, FollowsTheLastSerialNumberToTheConfiguredLength) {
    EXPECT_EQ(StartSerialNumber("123", 5, "x"), "12300");
    EXPECT_EQ(StartSerialNumber("9876543", 5, "x"), "76543");
    EXPECT_EQ(StartSerialNumber("12345", 5, "x"), "12345");
    EXPECT_EQ(StartSerialNumber("", 5, "00000000000000000001"), "00000000000000000001");
    EXPECT_EQ(StartSerialNumber("123", -3, "x"), "");
}

TEST_F(StationLogFilesTest, AResultsListThatCannotBeCreatedStopsTheTreeButKeepsTheStationsOwnList) {
    // A folder where the first group's list should be: the file cannot be created.
    std::filesystem::create_directories(Root() / Group("RDTtest") / "WO__RDTtest.txt");
    const PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");

    const std::string root = ".\\_" + platform::ComputerName();
    EXPECT_EQ(prepared.failedResultsList, root + "\\RDTtest\\WO__RDTtest.txt");
    EXPECT_FALSE(Exists(Group("MP")));
    EXPECT_EQ(prepared.logRoot, root + "\\MP");
    EXPECT_EQ(prepared.resultsListPath, root + "\\MP\\WO__MP.txt");
}

// Two station programs on one log folder started at once: each finds the work order's results
// list, made once with its header and work order, whichever of them made it.
TEST_F(StationLogFilesTest, TwoProgramsPreparingAtOnceBothHaveTheirResultsList) {
    constexpr int kLists = 80;
    std::filesystem::create_directories(Root() / "Shared");
    StationLogNames names;
    names.workOrder = "WO7";
    names.macText = "001122AABBCC";
    const StationLogFolder folder{"MP", "MP", "MP"};
    const auto listPath = [](int n) { return platform::Format("C:\\Shared\\WO_%d.txt", n); };

    // A program's exit status: the lists it could not prepare.
    EXPECT_TRUE(oxbend_test::RunForkedPrograms(2, [&](int) {
        int failed = 0;
        for (int n = 0; n < kLists; ++n) {
            failed += CreateResultsList(listPath(n), names, folder) ? 0 : 1;
        }
        return failed;
    }));
    for (int n = 0; n < kLists; ++n) {
        EXPECT_EQ(ReadFile(platform::Format("Shared/WO_%d.txt", n)),
                  "WO7\\MP\\BBCC\\\r\n[Base Info]\r\nWorkOrder=WO7\r\n")
            << n;
    }
}

TEST_F(StationLogFilesTest, YieldCountersComeFromTheFirstTotalLogThatExists) {
    WriteFile("Logs/Total_QC.log", "[Total Results]\r\nTotal=5\r\nGood=4\r\nBad=1\r\n");
    YieldCounters counters = ReadYieldCounters("C:\\Logs");
    EXPECT_EQ(counters.total, "5");
    EXPECT_EQ(counters.good, "4");
    EXPECT_EQ(counters.bad, "1");

    WriteFile("Logs/Total_Init.log", "[Total Results]\r\nTotal=2\r\nGood=2\r\nBad=0\r\n");
    EXPECT_EQ(ReadYieldCounters("C:\\Logs").total, "2");
    ResetYieldCounters("C:\\Logs\\Total_Init.log");
    counters = ReadYieldCounters("C:\\Logs");
    EXPECT_EQ(counters.total + counters.good + counters.bad, "000");

    counters = ReadYieldCounters("C:\\Nothing");
    EXPECT_EQ(counters.total + counters.good + counters.bad, "000");
}

}  // namespace
