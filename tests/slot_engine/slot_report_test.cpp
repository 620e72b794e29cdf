/*
 * Drives the report writing of a slot device on a simulated bench and compares the files it leaves
 * with texts built byte for byte. A test opens a report with START, adds progress lines, and
 * closes it with END or with an error report. The closing step also updates the serial-number
 * record, and a failure adds an error log entry and a copy of the report. Most of these texts
 * carry the local time, so the timed writes are repeated until they fall within one second. START
 * must come first where a header is expected, since it empties the report and the serial number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"
#include "slot_bench_fixture.h"
#include "support/large_record_file.h"

namespace {

using oxbend_test::SlotBenchTest;

// Gives each test a running bench whose settings are the ones Header() spells out, so a changed
// value here needs the same change there.
class SlotReportTest : public SlotBenchTest {
protected:
    // The settings and parameters are written before StartBench, so they are in place when the
    // bench comes up. The base class must be set up first, because WriteFile and SetParam rely on
    // its folder.
    void SetUp() override {
        SlotBenchTest::SetUp();
        // The blanks around 2.04 are deliberate: Header() expects "MP ver:2.04" followed by its
        // own four blanks, so the value has to be trimmed on reading.
        WriteFile("Configuration/System/MPToolSetting.ini",
                  "[General Info]\r\nBuildVersion= 2.04 \r\nTestStation=MP\r\n");
        SetParam("Flash Info", "Flh_MPBinType", "TLC_B17");
        SetParam("Flash Info", "Flh_RDTBinType", "RDT_B17");
        SetParam("04_MP", "Check_RDT_Table", "1");
        StartBench();
        PowerCardOn();
    }

    // Runs `write` until the clock did not pass a second boundary meanwhile, so the texts built
    // from `t` are the ones written.
    template <class Write>
    platform::CalendarTime Timed(Write write) {
        // The write may run more than once, and a repeated END or error report would meet its own
        // earlier output. That is why several callers restore or delete the files inside the
        // lambda. Comparing second and minute is enough, as a single write does not last an hour.
        for (;;) {
            const platform::CalendarTime t = platform::LocalCalendarTime();
            write();
            const platform::CalendarTime after = platform::LocalCalendarTime();
            if (after.second == t.second && after.minute == t.minute)
                return t;
        }
    }

    static std::string Header(const platform::CalendarTime& t) {
        const std::string stars = std::string(60, '*') + "\r\n";
        return stars +
               platform::Format("Day: (%4d\\%2d\\%2d) Time: (%2d:%2d:%2d)  SlotNo:3\r\n", t.year,
                                t.month, t.day, t.hour, t.minute, t.second) +
               "MP ver:2.04    MPBinType:TLC_B17    RDTBinType:RDT_B17\r\n"
               "Test Station:MP  Check RDT Table:1\r\n"
               "INI file:param.ini\r\n" +
               stars;
    }
};

// Collects the expected report piece by piece in the order of the calls, then compares the whole
// file once, so an extra or misplaced line fails too.
TEST_F(SlotReportTest, PassingFlowGivesHeaderProgressLinesAndEndLine) {
    std::string expected;
    const platform::CalendarTime start = Timed([&] { m_Device->WriteReport("START"); });
    expected += Header(start);
    // A plain text holding "OK" gets the "[ Success ]" mark, while the call with true as second
    // argument gets three blanks instead. Both lines end in a blank before CR LF.
    m_Device->WriteReport("Check IO State OK- Total take 1.234 sec.");
    m_Device->WriteReport("Set AP Key retry = 0", true);
    expected +=
        "[ Success ] Check IO State OK- Total take 1.234 sec. \r\n"
        "   Set AP Key retry = 0 \r\n";
    // Set only now because START empties the serial number; set earlier, END would have nothing to
    // record.
    m_Device->m_SerialNumber = "SN0001";
    const platform::CalendarTime end = Timed([&] { m_Device->WriteReport("END"); });
    expected +=
        platform::Format("[ End ] Time: (%2d:%2d:%2d) \r\n", end.hour, end.minute, end.second);

    EXPECT_EQ(ReadFile(ReportPath()), expected);
    // The path keeps two backslashes in a row before the PC id. The literal ends in four, which
    // C++ reads as two.
    EXPECT_EQ(m_Device->m_ReportPath,
              "C:\\Log\\D_Reports\\\\" + m_Device->m_PCId + "_3_Report.txt");
    // In this record the time is the key and the serial number the value, under a section named
    // after the slot.
    EXPECT_EQ(ReadFile("Log/SATA_RecordSN.ini"),
              platform::Format("[Tester-3 PASS]\r\n[%04d-%02d-%02d %02d:%02d:%02d]=SN0001\r\n",
                               end.year, end.month, end.day, end.hour, end.minute, end.second));

    // A second START empties the report and the serial number; an end without one records
    // nothing.
    const platform::CalendarTime again = Timed([&] { m_Device->WriteReport("START"); });
    EXPECT_EQ(m_Device->m_SerialNumber, "");
    m_Device->WriteReport("END");
    // Only the header is compared, since the end line after it carries a time that was not
    // captured.
    EXPECT_EQ(ReadFile(ReportPath()).substr(0, Header(again).size()), Header(again));
    // Still the single line of the first END: the second one ran with an empty serial number and
    // added nothing.
    EXPECT_EQ(platform::GetProfileSection("C:\\Log\\SATA_RecordSN.ini", "Tester-3 PASS").size(),
              1u);
}

// Serial-number records of thousands of cards: the card's pass record goes in at the end of its
// tester's section, no other byte changes, and the file keeps its owner and mode.
TEST_F(SlotReportTest, ALargeSerialNumberRecordGetsTheCardsLineAndNothingElse) {
    // Builds one tester's section of about the given size. The #n suffix, counted from 2, keeps
    // the keys distinct although they all share one time.
    const auto section = [](int tester, std::size_t bytes) {
        return platform::Format("[Tester-%d PASS]\r\n", tester) +
               oxbend_test::NumberedLines(bytes, [tester](int n) {
                   return platform::Format("[2001-01-01 00:00:00#%d]=SN%02d%06d", n + 2, tester, n);
               });
    };
    const std::filesystem::path record = Root() / "Log" / "SATA_RecordSN.ini";
    m_Device->WriteReport("START");
    for (const std::size_t bytes : oxbend_test::kLargeRecordFileBytes) {
        SCOPED_TRACE(bytes);
        // Tester 3's section sits between two large ones, so the new line must be inserted in the
        // middle of the file. Appending at the end of the file would put it under tester 5.
        const std::string before = section(1, bytes / 2) + section(3, 1);
        const std::string after = section(5, bytes / 2);
        m_Device->m_SerialNumber = "SN0001";
        struct stat owner {};
        // The record is written anew on each attempt, so a repeat starts from the same bytes
        // instead of a file that already holds the card's line. The owner is taken after that
        // write, just before the device touches the file.
        const platform::CalendarTime end = Timed([&] {
            WriteFile("Log/SATA_RecordSN.ini", before + after);
            owner = oxbend_test::GiveToStationAccount(record);
            m_Device->WriteReport("END");
        });
        oxbend_test::ExpectSameBytes(
            ReadFile("Log/SATA_RecordSN.ini"),
            before +
                platform::Format("[%04d-%02d-%02d %02d:%02d:%02d]=SN0001\r\n", end.year, end.month,
                                 end.day, end.hour, end.minute, end.second) +
                after);
        oxbend_test::ExpectSameOwnerAndMode(record, owner);
    }
}

// Follows one failure into the five places it leaves a trace: the report, the error log, the copy
// in Fail_Log, the serial-number record and the device's own fields.
TEST_F(SlotReportTest, FailureBlockErrorLogEntryFailLogCopyAndRecord) {
    m_Device->WriteReport("START");
    // The last command is the unlock: its key must not reach the report.
    Inject("ata:E0 status=2 always");
    // This failing call fills the last command and the registers that the report prints. The
    // faults are cleared right after it so that they cannot disturb the report writing.
    ASSERT_FALSE(m_Device->DoSetAPKey(1, 300));
    Slot()->ClearFaults();
    m_Device->m_SerialNumber = "SN/07";
    m_Device->m_ErrorCode = "I_B24";
    m_Device->m_ErrorMessage = "Reset status fail , Card State Is 0x51";
    // Keeps the report as it stood before the error block, both to restore it on a repeated
    // attempt and to cut it off again below.
    const std::string before = ReadFile(ReportPath());
    const platform::CalendarTime t = Timed([&] {
        WriteFile("Log/D_Reports/" + m_Device->m_PCId + "_3_Report.txt", before);
        std::filesystem::remove(Root() / "Log" / "Error_Init.log");
        std::filesystem::remove(Root() / "Log" / "SATA_RecordSN.ini");
        m_Device->WriteErrorReport();
    });

    const std::string block = ReadFile(ReportPath()).substr(before.size());
    // The register values come from the bench, so they are read back from the device rather than
    // fixed in the expected text. Bytes 10 to 15 of the card record are the six that are printed.
    const CardDetectRecord& r = m_Device->m_CardRecord;
    const std::string expected =
        "[ Fail ]  Error Message : Reset status fail , Card State Is 0x51 \r\n"
        "             Error Code : 0x417 \r\n"
        "             AP Command : [8]-[f2]-[71]-[0]-[e0]-[0]-[0]-[0]-[0]-[0]-[0]-[1] \r\n"
        "             OS LastError : [ 0 ] \r\n" +
        platform::Format("             ATA Reg:[%x][%x][%x][%x][%x][%x]\r\n", r[10], r[11], r[12],
                         r[13], r[14], r[15]) +
        platform::Format("[ Error End ] Time: (%2d:%2d:%2d) \r\n", t.hour, t.minute, t.second);
    EXPECT_EQ(block, expected);
    EXPECT_EQ(m_Device->m_LastCDB[6], 0);  // no copy of the key is kept either

    const std::string key = platform::Format("[%04d-%02d-%02d %02d:%02d:%02d]", t.year, t.month,
                                             t.day, t.hour, t.minute, t.second);
    // The slot number and serial number belong to the key here, and the value after "=" is the
    // code and message. I_B24 appears as 0x417, as in the report.
    EXPECT_EQ(ReadFile("Log/Error_Init.log"),
              "[Error List]\r\n" + key +
                  "   SlotNo:03   SN:SN/07= 0x417:Reset status fail , Card State Is 0x51\r\n");
    // The slash in SN/07 would split the file name into a folder and a file, so it becomes an
    // underscore in the name. The two logs keep the serial number unchanged.
    EXPECT_EQ(ReadFile("Log/Fail_Log/SN_07(fail)_3.txt"), ReadFile(ReportPath()));
    EXPECT_EQ(ReadFile("Log/SATA_RecordSN.ini"), "[Port-3 Error]\r\n" + key + "=SN/07\r\n");
    EXPECT_EQ(m_Device->m_WorkText, "");
}

// Cards of slot 3 of two station programs on one log folder end and fail in the same second:
// each card keeps its records, and a card writing a record again replaces its own.
TEST_F(SlotReportTest, CardsOfOneSlotNumberInOneSecondKeepTheirOwnRecords) {
    // Each call makes a separate device on the same bench and log root, so two of them share
    // nothing but the files and the drive.
    const auto card = [this](const char* serial) {
        auto device = std::make_unique<CSlotDevice>(kDisk, sim_test::LinkModeOf(*m_Bench), 1, 3,
                                                    MakeLogRoot(), nullptr, nullptr);
        device->m_SerialNumber = serial;
        device->m_ErrorCode = "I_B24";
        return device;
    };
    // All writes must share one second, or the keys would differ by time alone and no #2 would be
    // needed. Both logs are removed first so that a repeated attempt counts from the start.
    const platform::CalendarTime t = Timed([&] {
        std::filesystem::remove(Root() / "Log" / "Error_Init.log");
        std::filesystem::remove(Root() / "Log" / "SATA_RecordSN.ini");
        auto first = card("SNA");
        auto second = card("SNB");
        first->WriteReport("END");
        second->WriteReport("END");
        first->WriteReport("END");
        // This device is new and has no memory of the earlier END, so only the serial number in
        // the file can link it to the SNA line.
        card("SNA")->WriteReport("END");  // the same drive, told by its serial number

        auto unnamed = card("");
        auto otherUnnamed = card("");
        unnamed->m_ErrorMessage = "first";
        unnamed->WriteErrorReport();
        otherUnnamed->m_ErrorMessage = "other";
        otherUnnamed->WriteErrorReport();
        unnamed->m_ErrorMessage = "again";
        unnamed->WriteErrorReport();
        card("")->WriteErrorReport();  // no serial number: another card
        card("SNA")->WriteErrorReport();
        card("SNA")->WriteErrorReport();  // the same drive, told by its serial number
    });

    const std::string time = platform::Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month,
                                              t.day, t.hour, t.minute, t.second);
    // Passes: SNA takes the bare time, SNB finds it taken and gets #2, and the two later SNA
    // writes add nothing. Failures: the three unnamed cards take the bare time, #2 and #3, and SNA
    // gets #4 once although it is written twice.
    EXPECT_EQ(ReadFile("Log/SATA_RecordSN.ini"), "[Tester-3 PASS]\r\n[" + time + "]=SNA\r\n[" +
                                                     time + "#2]=SNB\r\n" + "[Port-3 Error]\r\n[" +
                                                     time + "]=\r\n[" + time + "#2]=\r\n[" + time +
                                                     "#3]=\r\n[" + time + "#4]=SNA\r\n");
    // The suffix follows the slot number here. SNA needs none, because its serial number already
    // makes the key differ from those of the unnamed cards. The first line reads "again" since the
    // card replaced its own entry in place.
    EXPECT_EQ(ReadFile("Log/Error_Init.log"), "[Error List]\r\n[" + time +
                                                  "]   SlotNo:03   SN:= 0x417:again\r\n[" + time +
                                                  "]   SlotNo:03#2   SN:= 0x417:other\r\n[" + time +
                                                  "]   SlotNo:03#3   SN:= 0x417:\r\n[" + time +
                                                  "]   SlotNo:03   SN:SNA= 0x417:\r\n");
}

TEST_F(SlotReportTest, SemaphoreTimeOutLeavesOutTheRegisterLine) {
    m_Device->WriteReport("START");
    // The command runs into a time-out instead of returning a status, so there are no fresh
    // registers to print.
    Inject("tester:50/00 timeout once");
    std::uint8_t state = 0;
    std::uint32_t status = 0;
    // The test sets no error code itself; the 0x606 expected below has to come from this failing
    // call.
    ASSERT_FALSE(m_Device->GetCardState(state, status, 1));
    m_Device->WriteErrorReport();
    const std::string report = ReadFile(ReportPath());
    // 121 is the Windows error for a semaphore time-out. Searching for both lines as one text
    // proves that nothing stands between them.
    EXPECT_NE(report.find("             OS LastError : [ 121 ] \r\n[ Error End ]"),
              std::string::npos);
    EXPECT_EQ(report.find("ATA Reg"), std::string::npos);
    EXPECT_NE(report.find("Error Code : 0x606 \r\n"), std::string::npos);  // T_x07
}

TEST_F(SlotReportTest, DebugLinesOfAnI_I24Failure) {
    struct Row {
        const char* firmware;
        bool generations;
    };
    // Of these versions only 3.05 brings the generations line; 3.02, other major versions and a
    // text that is no number do not. The blanks around 3.05 check the trimming as well.
    const std::vector<Row> rows = {
        {" 3.05 ", true}, {"3.02", false}, {"2.10", false}, {"4.00", false}, {"x", false}};
    for (const Row& row : rows) {
        m_Device->WriteReport("START");
        m_Device->m_ErrorCode = "I_I24";
        m_Device->m_ErrorMessage = "m";
        m_Device->m_TesterFWVersion = row.firmware;
        m_Device->WriteErrorReport();
        const std::string report = ReadFile(ReportPath());
        // START has emptied the report, so the heading found is this row's own. If it is absent,
        // substr throws and the test fails. The text runs to the end of the file, so nothing may
        // follow the debug lines.
        const std::string debug = report.substr(report.find("[ Debug Message ]"));
        SCOPED_TRACE(row.firmware);
        EXPECT_EQ(m_Device->m_TesterFWVersion, platform::Trim(row.firmware));  // trimmed in place
        EXPECT_EQ(debug, std::string("[ Debug Message ] \r\n"
                                     "     SATAIII V3.x, 5V+3.3V Tester \r\n") +
                             (row.generations ? "     USB Gen_3, SATA Gen_3, SATA Power_On: 1  \r\n"
                                              : ""));
    }

    // Another code, or a USB page that cannot be read, prints no debug lines.
    m_Device->WriteReport("START");
    m_Device->m_ErrorCode = "I_x24";
    m_Device->WriteErrorReport();
    m_Device->m_ErrorCode = "I_I24";
    Inject("tester:A0 status=2 once");
    m_Device->WriteErrorReport();
    // Both error reports were appended after one START, so a single search covers the two cases.
    EXPECT_EQ(ReadFile(ReportPath()).find("[ Debug Message ]"), std::string::npos);
}

TEST_F(SlotReportTest, TesterKindLines) {
    const std::vector<std::pair<std::uint8_t, std::string>> rows = {
        {1, "     2.5\" 5V Tester \r\n"},
        {2, "     1.8\" 3.3V Tester \r\n"},
        {3, "     SATA V2.5, 5V+3.3V Tester \r\n"},
    };
    for (const auto& [kind, line] : rows) {
        // Each tester kind needs a bench of its own, as the kind is given when it starts.
        StartBench(false, kind);
        m_Device->WriteReport("START");
        m_Device->m_ErrorCode = "I_I24";
        m_Device->WriteErrorReport();
        EXPECT_NE(ReadFile(ReportPath()).find("[ Debug Message ] \r\n" + line), std::string::npos);
    }
}

TEST_F(SlotReportTest, CurrentLogsAreCreatedThenAppended) {
    // Kind 2 must leave no trace: the idle file holds just the two lines of kind 0, and the count
    // of three files below rules out another one.
    m_Device->WriteCurrentLog("1.00\r\n", 2);
    m_Device->WriteCurrentLog("1.00\r\n", 0);
    m_Device->WriteCurrentLog("2.00\r\n", 0);
    m_Device->WriteCurrentLog("3.00\r\n", 1);
    m_Device->WriteCurrentLog("4.00\r\n", 3);
    EXPECT_EQ(ReadFile("3_IdleCurrent.txt"), "1.00\r\n2.00\r\n");
    EXPECT_EQ(ReadFile("3_WRCurrent.txt"), "3.00\r\n");
    EXPECT_EQ(ReadFile("3_BurnIn.txt"), "4.00\r\n");
    // Counts by name the files in the bench's root; each match adds 1 to the sum.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Root())) {
        files += entry.path().filename().string().find("Current") != std::string::npos ||
                 entry.path().filename().string().find("BurnIn") != std::string::npos;
    }
    EXPECT_EQ(files, 3u);
}

// No START is written here, so the line has no header to follow and no file may be created for it.
TEST_F(SlotReportTest, LinesOfAContextWithoutHeaderAreDropped) {
    CSlotDevice light(kDisk, LinkMode::kSataTester, 11, "S", 0, 0);
    light.WriteReport("Check IO State OK");
    EXPECT_FALSE(Exists("_0_Report.txt"));
    // The path is still formed, from an empty folder, an empty PC id and slot 0.
    EXPECT_EQ(light.m_ReportPath, "\\_0_Report.txt");
}

}  // namespace
