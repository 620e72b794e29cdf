/*
 * Checks how a station's log tree is prepared, found again and repaired. PrepareStationLogFiles
 * reads the settings, builds the group folders with their results list, total, error, summary and
 * serial number files, and returns the paths that the current station uses. The tests compare
 * those paths with the files under Root(), then prepare again over old counts, damaged lists,
 * foreign content and injected write faults. Two tests use forked processes to have two programs
 * work on the same files at once. Settings must be written before each preparation that is meant
 * to use them.
 */
#include "station_flows/station_log_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "file_formats/settings_paths.h"
#include "platform/device_io.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/write_fault.h"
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
        // The header line of each results list ends with the last four characters of this address,
        // which is where the BBCC in the expected texts comes from.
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
        // Uses forward slashes, for the fixture's file helpers and Root(); the tests spell the
        // same folder as ".\\_name\\..." where a profile function reads it. An empty name gives
        // the whole tree, which some tests remove between cases.
        return "_" + platform::ComputerName() + "/" + name;
    }

    static std::string Get(const std::string& file, const char* section, const char* key) {
        // The default text tells an absent key from one stored with an empty value, so a check
        // against "" also demands that the key exists.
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
    // The error log path lies in the QC folder although the station is MP; the log root, total log
    // and results list are in the station's own group.
    EXPECT_EQ(prepared.errorLogPath, root + "\\QC\\Error_Init.log");
    EXPECT_EQ(prepared.resultsListPath, root + "\\MP\\WO__MP.txt");

    // The double underscore in the list names is the place of the work order, empty here. RDTlog
    // and QC name their list Init and not after the folder, while the header line carries the
    // folder's name in all five.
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
        // The Current folder is made when save_current is set, which the test of the log path and
        // work order does.
        EXPECT_FALSE(Exists(folder + "/Current"));
        const std::string list = ReadFile(folder + "/" + group.list);
        EXPECT_EQ(list.substr(0, list.find("\r\n")), group.header);
        const std::string windowsFolder = root + "\\" + group.folder;
        EXPECT_EQ(Get(windowsFolder + "\\" + group.list, "Base Info", "WorkOrder"), "");
        const std::string total = windowsFolder + "\\Total_Init.log";
        EXPECT_EQ(Get(total, "Total Results", "Total"), "0");
        // The card and device values are copied from the settings written in SetUp, and the
        // network card ID from the address file.
        EXPECT_EQ(Get(total, "Card Info", "Capacity"), "16384");
        EXPECT_EQ(Get(total, "Device Info", "ISP_MPBINCode"), ".\\FW\\MP\\MP01.bin");
        EXPECT_EQ(Get(total, "General Info", "NetCardID"), "001122AABBCC");
        EXPECT_EQ(Get(total, "General Info", "MPVersion"), "2.04");
        EXPECT_EQ(Get(total, "General Info", "TestStation"), "MP");
        // The key is itself a pattern that shows the form of an entry, so it is looked up
        // literally, brackets included.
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
    // One tree serves all the cases: a later preparation accepts the lists already there, so just
    // the returned paths change with the station.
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
    // The header starts with the work order once there is one; the 12 characters compared are
    // exactly "WO1\MP\BBCC\".
    EXPECT_EQ(ReadFile("Logs/WO1/MP/WO_WO1_MP.txt").substr(0, 12), "WO1\\MP\\BBCC\\");

    SetParam("General Info", "WorkingNo", "..\\..\\x");
    prepared = PrepareStationLogFiles("C:\\");
    // Each backslash of the work order becomes an underscore, so "..\..\x" turns into the single
    // folder name ".._.._x" and cannot climb out of C:\Logs.
    EXPECT_EQ(prepared.logRoot, "C:\\Logs\\.._.._x\\MP");
    EXPECT_EQ(prepared.resultsListPath, "C:\\Logs\\.._.._x\\MP\\WO_.._.._x_MP.txt");
}

TEST_F(StationLogFilesTest, ASecondPreparationKeepsTheCountsAndRewritesOnlyTheStartSerialNumber) {
    PrepareStationLogFiles("C:\\");
    const std::string total = Group("MP") + "/Total_Init.log";
    const std::string mpTotal = ".\\_" + platform::ComputerName() + "\\MP\\Total_Init.log";
    // A count no fresh file would hold, so finding 7 afterwards proves that the total log was not
    // written anew.
    platform::WriteProfileString(mpTotal, "Total Results", "Total", "7");
    const std::string list = ReadFile(Group("MP") + "/WO__MP.txt");
    platform::WriteProfileString("C:\\SATA_Setting.ini", "Global_Setting", "Last SN", "123");
    platform::WriteProfileString("C:\\SATA_Setting.ini", "General Info", "SerialNumLength", "5");

    PrepareStationLogFiles("C:\\");
    EXPECT_EQ(Get(mpTotal, "Total Results", "Total"), "7");
    EXPECT_EQ(ReadFile(Group("MP") + "/WO__MP.txt"), list);
    const std::string record = ".\\_" + platform::ComputerName() + "\\EA\\SATA_RecordSN.ini";
    // The record of the EA group is read although the station is MP: the rewrite reaches the other
    // groups too. The last number 123 is filled up to the set length of 5, giving 12300.
    EXPECT_EQ(Get(record, "Serial Number", "Start Serial Number"), "12300");
    EXPECT_EQ(Get(record, "Serial Number", "Last Serial Number"), "");
}

TEST(StartSerialNumberTest, FollowsTheLastSerialNumberToTheConfiguredLength) {
    // A short number is filled with zeros on the right, and a long one keeps its last digits:
    // 9876543 at length 5 gives 76543.
    EXPECT_EQ(StartSerialNumber("123", 5, "x"), "12300");
    EXPECT_EQ(StartSerialNumber("9876543", 5, "x"), "76543");
    EXPECT_EQ(StartSerialNumber("12345", 5, "x"), "12345");
    // With no last number the third argument is returned whole, here 20 digits in spite of the
    // length 5. A negative length gives an empty text and not that fallback.
    EXPECT_EQ(StartSerialNumber("", 5, "00000000000000000001"), "00000000000000000001");
    EXPECT_EQ(StartSerialNumber("123", -3, "x"), "");
}

TEST_F(StationLogFilesTest, AResultsListThatCannotBeCreatedStopsTheTreeButKeepsTheStationsOwnList) {
    // A folder where the first group's list should be: the file cannot be created.
    std::filesystem::create_directories(Root() / Group("RDTtest") / "WO__RDTtest.txt");
    const PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");

    const std::string root = ".\\_" + platform::ComputerName();
    EXPECT_EQ(prepared.failedResultsList, root + "\\RDTtest\\WO__RDTtest.txt");
    // RDTtest is the first group, so its failure leaves the later folders unmade. The paths below
    // are still filled in, and a caller has to look at failedResultsList before relying on the
    // files.
    EXPECT_FALSE(Exists(Group("MP")));
    EXPECT_EQ(prepared.logRoot, root + "\\MP");
    EXPECT_EQ(prepared.resultsListPath, root + "\\MP\\WO__MP.txt");
}

// A start on a full disk cannot make the results lists, and says why; the next start makes each
// whole (header line and work order), also a list that an earlier start left empty, cut short or
// without its work order, so no entry ever goes into a list without them.
TEST_F(StationLogFilesTest, AResultsListThatAFailedStartLeftIsMadeWholeAtTheNextStart) {
    // "header only" counts as damaged as well, because the work order section is missing. The
    // planted files are in MP; the full disk case looks at RDTtest, the first list attempted.
    const struct {
        const char* name;
        const char* group;
        const char* left;  // nullptr: what a start on a full disk leaves
    } cases[] = {{"full disk", "RDTtest", nullptr},
                 {"empty", "MP", ""},
                 {"header cut short", "MP", "\\MP\\BB"},
                 {"header only", "MP", "\\MP\\BBCC\\\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the whole tree, so each case starts without the lists that the previous one
        // completed.
        std::filesystem::remove_all(Root() / Group(""));
        const std::string list = Group(c.group) + "/WO__" + c.group + ".txt";
        if (c.left == nullptr) {
            // The fault ends with this block, so the preparation after it can write again.
            const platform::ScopedWriteFault full(platform::WriteFault::DiskFull, 0);
            const PreparedStationLogs failed = PrepareStationLogFiles("C:\\");
            EXPECT_EQ(failed.failedResultsList,
                      ".\\_" + platform::ComputerName() + "\\RDTtest\\WO__RDTtest.txt");
            EXPECT_EQ(failed.resultsListError, platform::kErrorDiskFull);
        } else {
            // The tree was just removed, so the group's folder has to be made before a list can be
            // planted in it.
            std::filesystem::create_directories(Root() / Group(c.group));
            WriteFile(list, c.left);
        }
        const PreparedStationLogs next = PrepareStationLogFiles("C:\\");
        EXPECT_TRUE(next.failedResultsList.empty());
        EXPECT_EQ(ReadFile(list),
                  platform::Format("\\%s\\BBCC\\\r\n[Base Info]\r\nWorkOrder=\r\n", c.group));
    }
}

// A results list whose place holds foreign content (garbage of a few to 64 KB) is no list to add
// entries to: the start keeps that file aside, byte for byte, says where, and begins a whole
// list; the next start keeps that list. When the file cannot be kept aside, the start refuses.
TEST_F(StationLogFilesTest, AResultsListWithForeignContentIsKeptAsideAndBegunWhole) {
    std::string garbage;
    for (std::uint32_t n = 1; garbage.size() < 64 * 1024; ++n) {
        // Gives the same bytes on each run. The 32-bit product wraps and its top byte is kept: n =
        // 1 gives 0x9E and n = 2 gives 0x3C.
        garbage += static_cast<char>((n * 2654435761u) >> 24);
    }
    const std::string list = Group("MP") + "/WO__MP.txt";
    const std::string whole = "\\MP\\BBCC\\\r\n[Base Info]\r\nWorkOrder=\r\n";
    for (const std::size_t size : {std::size_t{3 * 1024}, std::size_t{64 * 1024}}) {
        SCOPED_TRACE(size);
        std::filesystem::remove_all(Root() / Group(""));
        std::filesystem::create_directories(Root() / Group("MP"));
        WriteFile(list, garbage.substr(0, size));
        const PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");
        EXPECT_TRUE(prepared.failedResultsList.empty());
        EXPECT_EQ(ReadFile(list), whole);
        // An assertion and not an expectation, because the next line reads element 0.
        ASSERT_EQ(prepared.keptAsideLists.size(), 1u);
        const std::string& kept = prepared.keptAsideLists[0];
        const std::string asideName = kept.substr(kept.rfind('\\') + 1);
        // Searching backwards from position 0 can match at the start alone, so this tests the
        // prefix; what follows it in the name is left open.
        EXPECT_EQ(asideName.rfind("WO__MP.txt.foreign-", 0), 0u) << kept;
        EXPECT_EQ(ReadFile(Group("MP") + "/" + asideName), garbage.substr(0, size));

        // The list is whole by now, so this start must neither set it aside again nor change it.
        const PreparedStationLogs next = PrepareStationLogFiles("C:\\");
        EXPECT_TRUE(next.keptAsideLists.empty());
        EXPECT_EQ(ReadFile(list), whole);
    }

    WriteFile(list, "not a results list\r\n");
    {
        // The fault covers the MP folder alone. The RDTtest group before it is still prepared, and
        // the refusal names the MP list.
        const platform::ScopedWriteFault readOnly(platform::WriteFault::ReadOnly, 0,
                                                  Root() / Group("MP"));
        const PreparedStationLogs refused = PrepareStationLogFiles("C:\\");
        EXPECT_EQ(refused.failedResultsList,
                  ".\\_" + platform::ComputerName() + "\\MP\\WO__MP.txt");
        EXPECT_TRUE(refused.keptAsideLists.empty());
    }
    EXPECT_EQ(ReadFile(list), "not a results list\r\n");
}

// The start's rewrite of SATA_RecordSN.ini keeps the records another station program on the same
// log folder adds meanwhile: the other program writes while the rewrite, slowed down, has read the
// file and not yet replaced it, and its record is there afterwards.
TEST_F(StationLogFilesTest, TheStartRewriteOfTheSerialNumberRecordKeepsAnotherProgramsRecord) {
    using namespace std::chrono_literals;
    // Makes the record file first, so that the preparation under test has an existing file to
    // rewrite.
    PrepareStationLogFiles("C:\\");
    const std::string record = ".\\_" + platform::ComputerName() + "\\MP\\SATA_RecordSN.ini";
    const std::filesystem::path folder = Root() / Group("MP");
    // The pipe is a starting signal and carries no data: the other process closes its write end
    // when it is about to watch the folder.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        // The other program: once the rewrite's temporary file shows, it adds its record.
        ::close(ready[0]);
        ::close(ready[1]);  // it watches from now on
        // The time limit lets the process end even when no temporary file ever shows; seen then
        // stays false and the exit status is 1.
        const auto until = std::chrono::steady_clock::now() + 20s;
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < until) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                seen = seen || entry.path().filename().string().starts_with("SATA_RecordSN.ini.~");
            }
        }
        // The lock is asked for once the temporary file has been seen, so the request falls into
        // the rewrite. Leaving through _exit keeps the child from returning into the test runner.
        const platform::FileLock lock(record);
        ::_exit(seen && platform::WriteProfileString(record, "Tester-5 PASS",
                                                     "[2031-01-02 03:04:05]", "OTHER0001")
                    ? 0
                    : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    // read returns 0 once no write end is open. The parent has closed its own copy above; with
    // that copy open this loop would never finish.
    while (::read(ready[0], &byte, 1) > 0) {
    }
    ::close(ready[0]);
    {
        // The delay widens the gap between writing the temporary file and replacing the record, so
        // that the other process can notice the file in time.
        const platform::ScopedWriteDelay slow(500ms, folder);
        PrepareStationLogFiles("C:\\");
    }
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    // Status 0 requires both that the temporary file was seen and that the write succeeded, so the
    // test cannot pass without the overlap it is about.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program did not write";
    EXPECT_EQ(Get(record, "Tester-5 PASS", "[2031-01-02 03:04:05]"), "OTHER0001");
    // The rewrite's own value has to be there as well: neither program may undo the other's entry.
    EXPECT_EQ(Get(record, "Serial Number", "Start Serial Number"), "00000000000000000001");
}

// Two station programs on one log folder started at once: each finds the work order's results
// list, made once with its header and work order, whichever of them made it.
TEST_F(StationLogFilesTest, TwoProgramsPreparingAtOnceBothHaveTheirResultsList) {
    // Many lists give the two processes many chances to meet on the same file. The number also has
    // to fit an exit status, which holds 8 bits, because each process returns its count of
    // failures.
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
            // Success is expected from both processes for each list, also from the one that finds
            // the file already made.
            failed += CreateResultsList(listPath(n), names, folder) ? 0 : 1;
        }
        return failed;
    }));
    for (int n = 0; n < kLists; ++n) {
        // The whole content is compared, so a header or section written twice would fail as surely
        // as a missing one.
        EXPECT_EQ(ReadFile(platform::Format("Shared/WO_%d.txt", n)),
                  "WO7\\MP\\BBCC\\\r\n[Base Info]\r\nWorkOrder=WO7\r\n")
            << n;
    }
}

TEST_F(StationLogFilesTest, YieldCountersComeFromTheFirstTotalLogThatExists) {
    WriteFile("Logs/Total_QC.log", "[Total Results]\r\nTotal=5\r\nGood=4\r\nBad=1\r\n");
    // Just the QC total log exists at this point, so the counts come from it.
    YieldCounters counters = ReadYieldCounters("C:\\Logs");
    EXPECT_EQ(counters.total, "5");
    EXPECT_EQ(counters.good, "4");
    EXPECT_EQ(counters.bad, "1");

    WriteFile("Logs/Total_Init.log", "[Total Results]\r\nTotal=2\r\nGood=2\r\nBad=0\r\n");
    // Total_Init.log comes before Total_QC.log in the search, so the total is now 2 and not 5; the
    // counts of the two files are not added.
    EXPECT_EQ(ReadYieldCounters("C:\\Logs").total, "2");
    ResetYieldCounters("C:\\Logs\\Total_Init.log");
    counters = ReadYieldCounters("C:\\Logs");
    // The counters are texts, so + joins them and three zeros read "000". The reset file still
    // comes first; otherwise the QC log's 5, 4 and 1 would return.
    EXPECT_EQ(counters.total + counters.good + counters.bad, "000");

    // A folder without a total log gives "0" for each counter and not an empty text.
    counters = ReadYieldCounters("C:\\Nothing");
    EXPECT_EQ(counters.total + counters.good + counters.bad, "000");
}

}  // namespace
