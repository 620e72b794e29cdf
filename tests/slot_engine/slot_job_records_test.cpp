/*
 * Runs the record-writing half of a slot job and reads back the files it leaves: the results list
 * with its checksum, the total, error and summary logs, block information, report copies and the
 * log of failed serial numbers with its upload. MakeJob joins a RecordsJob to a real device
 * context, the test sets the fields a finished card would have, and the job's methods write below
 * the fixture's station folder. Threads, forked processes and injected write faults cover slots
 * that share one file and disks that refuse writes. The job holds a raw device pointer, so the
 * device must outlive its use.
 */
#include "slot_engine/slot_job_records.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "file_formats/crc16.h"
#include "platform/clock.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/write_fault.h"
#include "slot_engine/error_list_entry.h"
#include "slot_engine/slot_device.h"
#include "support/large_record_file.h"
#include "support/station_state_fixture.h"

namespace {

using oxbend_test::StationStateTest;

// The records half of a slot job, with its fields open to the test and the tile painter
// recorded.
class RecordsJob : public CSlotJobRecords {
public:
    struct Shown {
        std::int32_t kind;
        std::string code;
        std::string text;
    };

    void ShowSlotState(std::int32_t kind, std::string code, std::string text) override {
        shown.push_back({kind, code, text});
    }

    using CSlotJobRecords::m_CounterEdits;
    using CSlotJobRecords::m_Device;
    using CSlotJobRecords::m_DriveNo;
    using CSlotJobRecords::m_EndTimeText;
    using CSlotJobRecords::m_ErrorCode;
    using CSlotJobRecords::m_ErrorLogPath;
    using CSlotJobRecords::m_IsBR6120;
    using CSlotJobRecords::m_LogFolder;
    using CSlotJobRecords::m_Mode;
    using CSlotJobRecords::m_NameBuffer;
    using CSlotJobRecords::m_SlotNo;
    using CSlotJobRecords::m_StartTimeText;
    using CSlotJobRecords::m_StatusTile;
    using CSlotJobRecords::m_TotalLogPath;
    using CSlotJobRecords::m_VolumeLocked;

    // One entry per call, in call order, so a test can count the calls as well as read their
    // arguments.
    std::vector<Shown> shown;
};

// Empty lines in the middle are kept, but a closing line break adds none: "a\r\n\r\nb\r\n" gives
// "a", "" and "b". Text after the last break still counts as a line, because the missing end is
// taken as the end of the bytes.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The results-list checksum as the file format defines it, computed here on its own.
std::uint16_t ChecksumOfLines(const std::vector<std::string>& lines) {
    // The start value set here is also the result for a list without countable lines, which is why
    // an empty file is expected to give 0xFFFF.
    std::uint16_t crc = 0;
    InitCrc16(crc);
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match nowhere but at the start, so a line is
        // skipped when it begins with two slashes and not when it merely contains them. Line
        // breaks never enter the sum.
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        UpdateCrc16Text(crc, line);
    }
    return crc;
}

// Empty fields are kept: an empty value gives one empty field and a trailing comma gives an empty
// last one. Commas are not escaped, so a message containing one is split as well.
std::vector<std::string> SplitFields(const std::string& value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        fields.push_back(value.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

class SlotJobRecordsTest : public StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        m_LogRoot = MakeLogRoot();
        // The list must exist with its Base Info section before a job writes, since the checksum
        // goes into that section. Drive C stands for the station folder, so the tests read the
        // same file back as Log/WO_W1_MP.txt.
        gResultsListPath.Set("C:\\Log\\WO_W1_MP.txt");
        platform::WriteProfileString(gResultsListPath.Get(), "Base Info", "WorkOrder", "W1");
    }

    // A job of slot `slot` with its device context.
    std::unique_ptr<CSlotDevice> MakeJob(RecordsJob& job, int slot, std::int32_t mode = 1) {
        // The slot number doubles as the drive number, and the mode is also the device's station
        // kind. The job gets a plain pointer, so the caller has to keep the returned owner alive
        // while it uses the job.
        auto device = std::make_unique<CSlotDevice>(slot, LinkMode::kSataTester, mode, slot,
                                                    m_LogRoot, nullptr, nullptr);
        job.m_Device = device.get();
        job.m_SlotNo = slot;
        job.m_DriveNo = slot;
        job.m_Mode = mode;
        job.m_LogFolder = m_LogRoot;
        // A fixed start time makes the first half of each results-list key predictable; the end
        // time still comes from the clock.
        job.m_StartTimeText = "2018/05/03_10:05:07";
        return device;
    }

    std::string m_LogRoot;
};

TEST_F(SlotJobRecordsTest, ResultsListEntriesOfPassedAndFailedCards) {
    // The folder and the trailing spaces must both go: the firmware field of the passed card is
    // expected to read SBF0A100.bin.
    SetParam("Device Info", "ISP_MPBINCode", "C:\\Bin\\SBF0A100.bin  ");
    RecordsJob passed;
    auto passedDevice = MakeJob(passed, 3);
    passed.m_IsBR6120 = true;
    passedDevice->m_TesterFWVersion = "3.08";
    passedDevice->m_SerialNumber = "SN0001";
    passedDevice->m_RDTTotalSeconds = 3600;
    passedDevice->m_StandbyCurrentText = "0000";
    passedDevice->m_WRCurrentText = "NoRecord";
    passed.WriteResultsList(1);

    RecordsJob failed;
    auto failedDevice = MakeJob(failed, 12);
    failed.m_NameBuffer = "VL7040";  // not BR6120: the ControllerType text names the firmware
    failedDevice->m_SerialNumber = "SN0002";
    failedDevice->m_ErrorCode = "I_B24";
    failedDevice->m_ErrorMessage = "Polling Device Status failed, State Is 0x51";
    failed.WriteResultsList(0);

    const auto entries = platform::GetProfileSection(gResultsListPath.Get(), "Results List");
    ASSERT_EQ(entries.size(), 2u);
    // The key is the start time, the end time and the slot as two digits. The end time is matched
    // by pattern because the clock supplies it.
    EXPECT_TRUE(std::regex_match(entries[0].first,
                                 std::regex(R"(\[2018/05/03_10:05:07~\d\d:\d\d:\d\d,03\])")))
        << entries[0].first;
    EXPECT_EQ(entries[0].second,
              "0,Tester_03,3.08,V2.04(Normal),SBF0A100.bin,SN0001,3600,0000,"
              "NoRecord,Pass");
    EXPECT_EQ(SplitFields(entries[0].second).size(), 10u);
    // The tester firmware version was never set, and its field stays empty instead of being left
    // out. That keeps the result at index 9 for passed and failed cards alike; a failure adds its
    // code and message behind it.
    EXPECT_EQ(entries[1].second,
              "0,Tester_12,,V2.04(Normal),VL7040,SN0002,0,NoRecord,NoRecord,Fail,I_B24,"
              "Polling Device Status failed, State Is 0x51");
    // Splitting gives ten fields up to the result, one for the code and two for the message. A
    // reader of the list has to treat everything from index 11 on as message text.
    EXPECT_EQ(SplitFields(entries[1].second).size(), 13u);  // the message holds a comma itself
    EXPECT_EQ(SplitFields(entries[1].second)[9], "Fail");
}

// Cards of slot 3 of two station programs on one log folder with the same start and end times:
// each keeps its line; a card that names its serial number, or writes again, replaces its own.
TEST_F(SlotJobRecordsTest, ResultsListKeepsEveryCardOfOneKey) {
    // Each call acts as a separate card with its own job and device. Passing `keep` hands the
    // device out, so that the same card can write again later; otherwise it is gone on return.
    const auto write = [this](const char* serial, std::int32_t result,
                              std::unique_ptr<CSlotDevice>* keep = nullptr) {
        RecordsJob job;
        auto device = MakeJob(job, 3);
        device->m_SerialNumber = serial;
        device->m_ErrorCode = "I_B06";
        EXPECT_TRUE(job.WriteResultsList(result));
        if (keep) {
            *keep = std::move(device);
        }
        return job.m_EndTimeText;
    };
    // SN1 takes the plain key and SN2 gets #2. SN1 again replaces its first line, so the two
    // unnamed cards become #3 and #4 and four entries remain.
    const std::string end = write("SN1", 1);
    write("SN2", 1);
    write("SN1", 1);  // the same drive again
    std::unique_ptr<CSlotDevice> unnamed;
    write("", 0, &unnamed);
    write("", 0);
    {
        // The job object is new and shares its slot and start time with the other unnamed card.
        // What leads it back to line #3 is therefore the device, which must be the one that wrote
        // that line.
        RecordsJob again;  // the first unnamed card's job writes again
        again.m_Device = unnamed.get();
        again.m_SlotNo = 3;
        again.m_StartTimeText = "2018/05/03_10:05:07";
        unnamed->m_ErrorMessage = "again";
        EXPECT_TRUE(again.WriteResultsList(0));
    }

    const auto entries = platform::GetProfileSection(gResultsListPath.Get(), "Results List");
    ASSERT_EQ(entries.size(), 4u);
    const std::string key = "[2018/05/03_10:05:07~" + end + ",03";
    EXPECT_EQ(entries[0].first, key + "]");
    EXPECT_EQ(SplitFields(entries[0].second)[5], "SN1");
    EXPECT_EQ(entries[1].first, key + "#2]");
    EXPECT_EQ(SplitFields(entries[1].second)[5], "SN2");
    EXPECT_EQ(entries[2].first, key + "#3]");
    EXPECT_EQ(SplitFields(entries[2].second).back(), "again");
    EXPECT_EQ(entries[3].first, key + "#4]");
    // The second unnamed card has no message, so its last field is empty. If the rewrite had hit
    // the wrong line, "again" would show up here.
    EXPECT_EQ(SplitFields(entries[3].second).back(), "");
}

TEST_F(SlotJobRecordsTest, ChecksumSkipsEmptyAndCommentLinesAndMatchesTheCheckValue) {
    struct Row {
        const char* file;
        std::uint16_t checksum;
    };
    // 0x4B37 is the well-known CRC-16/MODBUS check value for the digits 1 to 9. The first three
    // rows differ in line breaks, comments and empty lines alone, and must agree. A single slash
    // does not make a comment, so "/x" is counted.
    const std::vector<Row> rows = {
        {"123456789\r\n", 0x4B37},
        {"123456789", 0x4B37},
        {"//comment\r\n\r\n123456789\r\n\r\n", 0x4B37},
        {"/x\r\n", ChecksumOfLines({"/x"})},
        {"[Base Info]\r\n//made by the station\r\n\r\n", ChecksumOfLines({"[Base Info]"})},
        {"", 0xFFFF},
    };
    RecordsJob job;
    for (const Row& row : rows) {
        WriteFile("list.txt", row.file);
        EXPECT_EQ(job.ComputeResultsListChecksum("C:\\list.txt"), row.checksum) << row.file;
    }
    // A missing file returns 1, which differs from the 0xFFFF of a file that exists but is empty.
    EXPECT_EQ(job.ComputeResultsListChecksum("C:\\missing.txt"), 1);
}

// Slots that finish at once: every entry is kept, and replaying the entries one after the other
// with the checksum of the format gives the file byte for byte.
TEST_F(SlotJobRecordsTest, ResultsListWrittenBySeveralSlotsAtOnceKeepsEveryEntry) {
    // The list as it stands before the first card is the starting point of the replay below, so it
    // has to be read before the workers start.
    const std::string initial = ReadFile("Log/WO_W1_MP.txt");
    constexpr int kSlots = 24;
    std::vector<std::unique_ptr<RecordsJob>> jobs;
    std::vector<std::unique_ptr<CSlotDevice>> devices;
    for (int slot = 1; slot <= kSlots; ++slot) {
        jobs.push_back(std::make_unique<RecordsJob>());
        // Jobs and devices are built on this thread before a worker starts, so the vectors no
        // longer grow while the workers use them.
        devices.push_back(MakeJob(*jobs.back(), slot));
        devices.back()->m_SerialNumber = platform::Format("SN%02d", slot);
        devices.back()->m_ErrorCode = "F_E04";
        devices.back()->m_ErrorMessage = "EraseAllBlock Timeout";
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < kSlots; ++i) {
        // The index is captured by value because the loop changes it while earlier threads run. i
        // % 3 mixes the results 0, 1 and 2, so entries of different lengths compete for the file.
        workers.emplace_back([&jobs, i] { jobs[i]->WriteResultsList(i % 3); });
    }
    for (std::thread& worker : workers)
        worker.join();

    const auto entries = platform::GetProfileSection(gResultsListPath.Get(), "Results List");
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kSlots));

    WriteFile("replay.txt", initial);
    // The entries are replayed in file order, which has to be the order in which they were
    // written. Each checksum depends on the one before it, so a swapped order would end in a
    // different value.
    for (const auto& [key, value] : entries) {
        platform::WriteProfileString("C:\\replay.txt", "Results List", key, value);
        // The sum is taken after the entry goes in but before the Checksum line is renewed, so it
        // covers the previous checksum too. In the first round there is no such line yet.
        const std::uint16_t crc = ChecksumOfLines(SplitLines(ReadFile("replay.txt")));
        platform::WriteProfileString("C:\\replay.txt", "Base Info", "Checksum",
                                     platform::Format("%04x", crc));
    }
    EXPECT_EQ(ReadFile("replay.txt"), ReadFile("Log/WO_W1_MP.txt"));
}

// Results lists of hundreds and of tens of thousands of cards: the writer adds the card's entry
// and the checksum over the list, changes no other byte, and the list keeps its owner and mode.
TEST_F(SlotJobRecordsTest, ALargeResultsListGetsTheEntryAndChecksumAndNothingElse) {
    for (const std::size_t bytes : oxbend_test::kLargeRecordFileBytes) {
        SCOPED_TRACE(bytes);
        // The text is split around the four checksum digits, so that the old value 1234 and the
        // new one can be put in the same place without touching the other bytes.
        const std::string head = "[Base Info]\r\nWorkOrder=W1\r\nChecksum=";
        const std::string list =
            "\r\n[Results List]\r\n" + oxbend_test::NumberedLines(bytes, [](int n) {
                return platform::Format(
                    "[2018/05/02_10:05:07~10:09:15,01#%d]=0,Tester_01,3.08,V2.04(Normal),"
                    "SBF0A100.bin,SN%06d,3600,0000,NoRecord,Pass",
                    n + 2, n);
            });
        WriteFile("Log/WO_W1_MP.txt", head + "1234" + list);
        // The owner and mode are noted before the job writes. A writer that swapped in a new file
        // with the same bytes but another owner would pass the byte comparison and be caught by
        // this one.
        const struct stat owner = oxbend_test::GiveToStationAccount(Root() / "Log/WO_W1_MP.txt");

        RecordsJob job;
        auto device = MakeJob(job, 5);
        device->m_SerialNumber = "SN999999";
        ASSERT_TRUE(job.WriteResultsList(1));
        // The end time is taken back from the job, since the clock chose it. The two empty fields
        // are the tester version and the firmware name, which this test leaves unset.
        const std::string listed =
            list + platform::Format(
                       "[2018/05/03_10:05:07~%s,05]=0,Tester_05,,V2.04(Normal),,"
                       "SN999999,0,NoRecord,NoRecord,Pass\r\n",
                       job.m_EndTimeText.c_str());
        // The sum runs over the list with the new entry but still with Checksum=1234, because that
        // line is no comment. Recomputing it from the finished file gives another value unless the
        // old digits are put back first.
        const std::uint16_t checksum = ChecksumOfLines(SplitLines(head + "1234" + listed));
        oxbend_test::ExpectSameBytes(ReadFile("Log/WO_W1_MP.txt"),
                                     head + platform::Format("%04x", checksum) + listed);
        oxbend_test::ExpectSameOwnerAndMode(Root() / "Log/WO_W1_MP.txt", owner);
    }
}

// Error_ logs of thousands of failures: the failure's entry goes in, no other byte changes, and
// the log keeps its owner and mode.
TEST_F(SlotJobRecordsTest, ALargeErrorLogGetsTheEntryAndNothingElse) {
    for (const std::size_t bytes : oxbend_test::kLargeRecordFileBytes) {
        SCOPED_TRACE(bytes);
        const std::string log =
            "[Error List]\r\n" + oxbend_test::NumberedLines(bytes, [](int n) {
                // n % 24 + 1 keeps the slot between 1 and 24, so n = 23 gives 24 and n = 24 gives
                // 1 again. The suffix n + 2 gives each line a key of its own.
                return platform::Format("[2018-12-04 08:03:09]   SlotNo:%02d#%d   SN:S%06d=--I_x24",
                                        n % 24 + 1, n + 2, n);
            });
        WriteFile("Log/Error_Init.log", log);
        const struct stat owner = oxbend_test::GiveToStationAccount(Root() / "Log/Error_Init.log");

        // A fresh key book and a fixed time make the expected line exact. The date is a day after
        // the existing lines, so the key is new and the entry belongs at the end.
        CRecordKeyBook book;
        const platform::CalendarTime t{
            .year = 2018, .month = 12, .day = 5, .hour = 8, .minute = 3, .second = 9};
        ASSERT_TRUE(WriteErrorListEntry(book, "C:\\Log\\Error_Init.log", t, 3, "S1", "--F_E04"));
        oxbend_test::ExpectSameBytes(ReadFile("Log/Error_Init.log"),
                                     log + "[2018-12-05 08:03:09]   SlotNo:03   SN:S1=--F_E04\r\n");
        oxbend_test::ExpectSameOwnerAndMode(Root() / "Log/Error_Init.log", owner);
    }
}

TEST_F(SlotJobRecordsTest, StationLogsCountCardsAndListFailures) {
    platform::HeadlessSlotTile total, good, bad;
    RecordsJob job;
    auto device = MakeJob(job, 3, 1);
    job.m_CounterEdits = {&total, &good, &bad};
    job.m_ErrorCode = "I_x24";
    device->m_ErrorCode = "I_x24";
    device->m_BaseSerialNumber = "S1";

    // The error-list key holds the calendar second: start just after a second begins (a
    // virtual sleep moves this thread's clock), and expect one key only when both failures did
    // land in the same second.
    const auto second = [] {
        // The whole date and time is compared, as seconds alone would also be equal a minute
        // later.
        const platform::CalendarTime t = platform::LocalCalendarTime();
        return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    // At 400 ms into a second the sleep lasts 605 ms and ends 5 ms into the next one. Up to 100 ms
    // no sleep is needed, since about 900 ms remain for the three calls.
    const int intoSecond = platform::LocalCalendarTime().milliseconds;
    if (intoSecond > 100) {
        platform::SleepMs(static_cast<std::uint32_t>(1005 - intoSecond));
    }
    job.WriteStationLogs(true);
    const auto firstFailure = second();
    job.WriteStationLogs(false);
    job.WriteStationLogs(false);
    // One sample is taken before the two failing calls and one after them. When they are equal,
    // both failures fell into that second and must share one key.
    const bool sameSecond = second() == firstFailure;

    // MakeJob does not set these two paths on the job; WriteStationLogs is expected to choose them
    // for mode 1.
    EXPECT_EQ(job.m_TotalLogPath, "C:\\Log\\Total_Init.log");
    EXPECT_EQ(job.m_ErrorLogPath, "C:\\Log\\Error_Init.log");
    const std::string totals = ReadFile("Log/Total_Init.log");
    EXPECT_NE(totals.find("Total=3\r\n"), std::string::npos) << totals;
    EXPECT_NE(totals.find("Good=1\r\n"), std::string::npos);
    EXPECT_NE(totals.find("Bad=2\r\n"), std::string::npos);
    // Just m_BaseSerialNumber was set on this device, so the total log and the error-list key must
    // both take the number from there and not from m_SerialNumber.
    EXPECT_NE(totals.find("[Serial Number]\r\nLast Serial Number=S1\r\n"), std::string::npos);
    EXPECT_TRUE(
        std::regex_search(totals, std::regex(R"(End Time=\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

    // Two failures of one slot in the same second share their key.
    const auto errors = platform::GetProfileSection("C:\\Log\\Error_Init.log", "Error List");
    ASSERT_EQ(errors.size(), sameSecond ? 1u : 2u);
    EXPECT_TRUE(std::regex_match(
        errors[0].first, std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]   SlotNo:03   SN:S1)")))
        << errors[0].first;
    EXPECT_EQ(errors[0].second, "--I_x24");

    // The summary log counts under names of its own, Pass and TotalErrorCount, and also keeps a
    // count for each error code. One pass and two failures with I_x24 give 1, 2 and 2.
    const std::string summary = ReadFile("Log/_Summary.log");
    EXPECT_NE(summary.find("Pass=1\r\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("TotalErrorCount=2\r\n"), std::string::npos);
    EXPECT_NE(summary.find("[ErrorList]\r\nI_x24=2\r\n"), std::string::npos);

    EXPECT_EQ(total.GetText(), "3");
    EXPECT_EQ(good.GetText(), "1");
    EXPECT_EQ(bad.GetText(), "2");
    // The bad counter is repainted on all three calls, including the passed card that left its
    // value unchanged.
    EXPECT_EQ(bad.RepaintCount(), 3);

    RecordsJob qc;
    auto qcDevice = MakeJob(qc, 4, 4);
    qc.WriteStationLogs(true);
    EXPECT_TRUE(Exists("Log/Total_QC.log"));
}

// A card counted while its Total log refuses writes: the log keeps its earlier counts whole, the
// counters show them, and the log is named; the summary log still takes the card.
TEST_F(SlotJobRecordsTest, ATotalLogThatCannotBeWrittenKeepsItsCountsAndIsNamed) {
    platform::HeadlessSlotTile total, good, bad;
    RecordsJob job;
    auto device = MakeJob(job, 3, 1);
    job.m_CounterEdits = {&total, &good, &bad};
    job.m_ErrorCode = "I_x24";
    device->m_ErrorCode = "I_x24";
    // The result lists the files that could not be written, so an empty list means the card was
    // recorded in full. The log is then saved as the state that the refused write must preserve.
    EXPECT_TRUE(job.WriteStationLogs(true).empty());
    const std::string counted = ReadFile("Log/Total_Init.log");

    std::vector<YieldFileFailure> failures;
    {
        // The fault names a single file, so the summary log stays writable. Its scope ends before
        // the checks, and they read the files under normal conditions.
        const platform::ScopedWriteFault readOnly(platform::WriteFault::ReadOnly, 0,
                                                  platform::WriteFaultFiles{{"Total_Init.log"}});
        failures = job.WriteStationLogs(false);
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, "C:\\Log\\Total_Init.log");
    EXPECT_EQ(failures[0].osError, platform::kErrorAccessDenied);
    EXPECT_EQ(ReadFile("Log/Total_Init.log"), counted);
    // The counters follow what the total log holds, not the number of cards tested: the refused
    // card is missing, so they stay at 1, 1 and 0. The summary log has counted it, and the two
    // logs now differ by one card.
    EXPECT_EQ(total.GetText(), "1");
    EXPECT_EQ(good.GetText(), "1");
    EXPECT_EQ(bad.GetText(), "0");
    const std::string summary = ReadFile("Log/_Summary.log");
    EXPECT_NE(summary.find("TotalErrorCount=1\r\n"), std::string::npos) << summary;
}

// Two station programs on one log folder count their cards in the same Total_ and summary logs:
// each count is read, advanced and written under the file's cross-process lock, so none is lost.
TEST_F(SlotJobRecordsTest, TwoStationProcessesOnOneLogFolderLoseNoCount) {
    // 72 divides by three, so the fractions below are exact. Each process records 24 failures
    // (cards 0, 3, 6 and so on) and 48 passes; together that makes 144 cards, 96 good and 48 bad.
    constexpr int kCardsEach = 72;
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit. Returning from here would carry on with the test run
        // in a second process and write out buffers inherited from the parent. Its exit code says
        // just that it reached the end; the counts below show whether cards were lost.
        if (child == 0) {
            RecordsJob job;
            auto device = MakeJob(job, 3 + process, 1);
            job.m_ErrorCode = "I_x24";
            device->m_ErrorCode = "I_x24";
            for (int card = 0; card < kCardsEach; ++card) {
                job.WriteStationLogs(card % 3 != 0);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // The default of -1 keeps a missing key apart from a count that is really zero.
    const auto count = [](const char* file, const char* section, const char* key) {
        return platform::GetProfileInt(file, section, key, -1);
    };
    const int total = count("C:\\Log\\Total_Init.log", "Total Results", "Total");
    EXPECT_EQ(total, 2 * kCardsEach);
    EXPECT_EQ(count("C:\\Log\\Total_Init.log", "Total Results", "Good"), 2 * kCardsEach * 2 / 3);
    EXPECT_EQ(count("C:\\Log\\Total_Init.log", "Total Results", "Bad"), 2 * kCardsEach / 3);
    EXPECT_EQ(count("C:\\Log\\_Summary.log", "Results", "Pass"), 2 * kCardsEach * 2 / 3);
    EXPECT_EQ(count("C:\\Log\\_Summary.log", "Results", "TotalErrorCount"), 2 * kCardsEach / 3);
    EXPECT_EQ(count("C:\\Log\\_Summary.log", "ErrorList", "I_x24"), 2 * kCardsEach / 3);
}

TEST_F(SlotJobRecordsTest, ReportSlotResultComposesTheFailureDetail) {
    struct Step {
        bool addSerial;
        const char* serial;
        const char* extra;
        const char* detail;
    };
    // The steps of one case share a device, so the detail grows. A star follows the first ten
    // characters of the serial number: ABCDEFGHIJKL becomes ABCDEFGHIJ*KL, and a shorter number
    // simply ends in the star. The second report is joined on with another star and brings its
    // extra text E. The extra text X of a first report does not appear, and without addSerial the
    // detail stays empty.
    const std::vector<std::vector<Step>> cases = {
        {{true, "ABCDEFGHIJKL", "", "ABCDEFGHIJ*KL"},
         {true, "ABCDEFGHIJKL", "E", "ABCDEFGHIJ*KL*ABCDEFGHIJ*KL*E"}},
        {{true, "ABCDEFGHIJ", "", "ABCDEFGHIJ*"}},
        {{true, "S1", "X", "S1*"}},
        {{false, "S1", "X", ""}},
    };
    for (const auto& steps : cases) {
        RecordsJob job;
        auto device = MakeJob(job, 5);
        for (const Step& step : steps) {
            device->m_SerialNumber = step.serial;
            job.ReportSlotResult(step.addSerial, 0, "I_x24", "text", step.extra);
            EXPECT_EQ(device->m_FailDetail, step.detail);
            EXPECT_EQ(device->m_HasFailDetail, std::string(step.detail) != "");
        }
        // Each report shows the slot state once, with the kind and code passed through unchanged.
        ASSERT_EQ(job.shown.size(), steps.size());
        EXPECT_EQ(job.shown[0].kind, 0);
        EXPECT_EQ(job.shown[0].code, "I_x24");
    }
}

TEST_F(SlotJobRecordsTest, ReportSlotResultReleasesALockedVolume) {
    RecordsJob job;
    auto device = MakeJob(job, 5);
    // The flag is set by hand and no volume is opened, so releasing has to cope with a handle that
    // was never valid. The report is a pass, which shows that the release is not tied to failures.
    job.m_VolumeLocked = true;
    job.ReportSlotResult(false, 1, "Pass", "", "");
    EXPECT_FALSE(job.m_VolumeLocked);
    EXPECT_EQ(device->m_VolumeHandle, platform::kInvalidDeviceHandle);
}

TEST_F(SlotJobRecordsTest, BlockInfoRecordsAreAppendedWhole) {
    RecordsJob job;
    auto device = MakeJob(job, 47);
    const std::filesystem::path file =
        platform::ProgramFolder() / "Configuration" / "Temp" / "#47.bin";
    // Records are appended, so a file left by an earlier run would throw off the size and the
    // offsets checked below.
    std::filesystem::remove(file);
    BlockInfoRecord record{};
    std::memcpy(record.Kind, "RDT", 4);
    // The last element of the table is used, so a dimension that is smaller or laid out
    // differently moves the byte tested below.
    record.FactoryBad[31][3][3] = 0xA1B2C3D4;
    job.WriteBlockInfoToFile(record);
    job.WriteBlockInfoToFile(record);
    // Two records of 10256 bytes each, with nothing before, between or after them. The second one
    // therefore starts at offset 10256 with its Kind text.
    ASSERT_EQ(std::filesystem::file_size(file), 20512u);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(10256, 4), std::string("RDT\0", 4));
    // The table starts 12 bytes into the record. A row of four 4-byte values takes 16 bytes and
    // four rows take 64, so [31][3][3] lies at 12 + 1984 + 48 + 12 = 2056. Its first byte is 0xD4,
    // the lowest one, because the value is stored little-endian.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[10256 + 12 + 31 * 64 + 3 * 16 + 3 * 4]), 0xD4);
    std::filesystem::remove(file);
}

TEST_F(SlotJobRecordsTest, ReportBackupIsNamedByDriveStationAndTime) {
    WriteFile("Log/D_Reports/r.txt", "report\r\n");
    RecordsJob job;
    auto device = MakeJob(job, 6);
    // Station 9 is named MP and station 3 gets unKnown. The report is the same both times, yet
    // each station name gets a copy of its own.
    job.BackupSlotReport("C:\\Log\\D_Reports\\r.txt", 9);
    job.BackupSlotReport("C:\\Log\\D_Reports\\r.txt", 3);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root() / "Log")) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '#')
            names.push_back(name);
    }
    // A directory is listed in no fixed order. After sorting, the upper-case MP comes before the
    // lower-case unKnown.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(
        std::regex_match(names[0], std::regex(R"(#6_MP_\d{8} \d\dh\d\dm\d\ds\d{3}ms\.txt)")))
        << names[0];
    EXPECT_TRUE(
        std::regex_match(names[1], std::regex(R"(#6_unKnown_\d{8} \d\dh\d\dm\d\ds\d{3}ms\.txt)")))
        << names[1];
    EXPECT_EQ(ReadFile("Log/" + names[1]), "report\r\n");
}

// The report copies ("#..." files) of the Log folder with their bytes, by name.
std::map<std::string, std::string> ReportCopies(const std::filesystem::path& log) {
    std::map<std::string, std::string> copies;
    // The folder is not searched recursively, so the original in D_Reports stays out of the
    // result. The leading # separates the copies from the station logs beside them.
    for (const auto& entry : std::filesystem::directory_iterator(log)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '#') {
            std::ifstream in(entry.path(), std::ios::binary);
            copies[name] = std::string((std::istreambuf_iterator<char>(in)), {});
        }
    }
    return copies;
}

// A report is kept once however often it is copied; two reports copied within one millisecond
// (the clock stands still here) both stay, neither in place of the other.
TEST_F(SlotJobRecordsTest, AReportIsCopiedOnceAndNoCopyReplacesAnother) {
    const platform::VirtualTimeScope frozen;
    WriteFile("Log/D_Reports/r.txt", "station report A\r\n");
    // `kept` is true on all three calls although just one file results: it says that a copy
    // exists, not that this call made it.
    for (int look = 0; look < 3; ++look) {
        const SlotReportCopy copy = BackupSlotReportCopy("C:\\Log\\D_Reports\\r.txt", 4, 2);
        EXPECT_TRUE(copy.kept);
    }
    WriteFile("Log/D_Reports/r.txt", "station report B\r\n");
    // The path, drive and station are as before and the clock stands still, so the plain name is
    // taken. Only the changed bytes call for a second copy, which gets #2 before the extension.
    const SlotReportCopy second = BackupSlotReportCopy("C:\\Log\\D_Reports\\r.txt", 4, 2);
    EXPECT_TRUE(second.kept);
    const std::map<std::string, std::string> copies = ReportCopies(Root() / "Log");
    ASSERT_EQ(copies.size(), 2u);
    // "...ms#2.txt" sorts before "...ms.txt".
    const auto& [secondName, secondBytes] = *copies.begin();
    const auto& [firstName, firstBytes] = *copies.rbegin();
    EXPECT_EQ(firstBytes, "station report A\r\n");
    EXPECT_EQ(secondName, firstName.substr(0, firstName.size() - 4) + "#2.txt");
    EXPECT_EQ(secondBytes, "station report B\r\n");
}

// A copy that cannot be made is said, with where and why; none is left cut short.
TEST_F(SlotJobRecordsTest, AReportCopyThatCannotBeMadeIsSaid) {
    WriteFile("Log/D_Reports/r.txt", std::string(3000, 'r'));
    // The errors are the Windows codes 5 for access denied and 112 for disk full. In the last case
    // 1000 of the 3000 bytes are accepted first, so a partial copy has to be removed again.
    const struct {
        platform::WriteFault fault;
        std::uint64_t allowed;
        std::uint32_t error;
    } cases[] = {
        {platform::WriteFault::ReadOnly, 0, 5},
        {platform::WriteFault::DiskFull, 0, 112},
        {platform::WriteFault::DiskFull, 1000, 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowed);
        const platform::ScopedWriteFault fault(c.fault, c.allowed, Root() / "Log");
        const SlotReportCopy copy = BackupSlotReportCopy("C:\\Log\\D_Reports\\r.txt", 4, 2);
        EXPECT_FALSE(copy.kept);
        EXPECT_EQ(copy.osError, c.error);
        // The path must begin with the log folder, so the caller can tell the user where the copy
        // failed.
        EXPECT_EQ(copy.path.rfind("C:\\Log", 0), 0u) << copy.path;
        EXPECT_TRUE(ReportCopies(Root() / "Log").empty());
    }
    EXPECT_EQ(ReadFile("Log/D_Reports/r.txt"), std::string(3000, 'r'));
}

TEST_F(SlotJobRecordsTest, FailedSerialNumberRecordCountsQueuesAndUploads) {
    platform::HeadlessSlotTile tile;
    // The trailing spaces must be trimmed before the record's key is joined on, giving
    // 0x417*xxxx9999.
    tile.SetText("0x417  ");
    RecordsJob job;
    auto device = MakeJob(job, 2, 1);
    job.m_StatusTile = &tile;
    // An equals sign or bracket would break the key and section syntax of the log, so each becomes
    // an underscore, and the number is stored as SN_7_x_.
    device->m_SerialNumber = "SN=7[x]";
    device->m_ErrorCode = "I_x24";
    gWorkOrder.Set("WO\\..\\01");

    // Despite its key name, the stored number is the one the next record will use. This card
    // becomes xxxx9999, and the count wraps to 0000 because it has four digits.
    platform::WriteProfileString("C:\\Log\\F1_FailSNRecord.log", "Serial Number",
                                 "Last Serial Number", "9999");
    job.WriteFailSNRecord();

    const std::string record = "C:\\Log\\F1_FailSNRecord.log";
    EXPECT_EQ(platform::GetProfileString(record, "Serial Number", "Last Serial Number", ""),
              "0000");
    EXPECT_EQ(platform::GetProfileString(record, "Fail_SN_Mapping_Table", "xxxx9999", ""),
              "SN_7_x_,I_x24");
    EXPECT_EQ(tile.GetText(), "0x417*xxxx9999");
    EXPECT_EQ(tile.BackgroundColor(), platform::Rgb(255, 0, 0));
    EXPECT_EQ(tile.TextHeight(), 18);

    // Uploaded under a file name that cannot leave the upload folder, and no longer waiting.
    EXPECT_TRUE(platform::GetProfileSection(record, "WaitForUpload").empty());
    EXPECT_EQ(ReadFile("Server/FailSNLog/WO_.._01_xxxx_F1.log"),
              "[Fail_SN_Mapping_Table]\r\nxxxx9999=SN_7_x_,I_x24\r\n");

    // The next failure continues the count from zero.
    job.WriteFailSNRecord();
    EXPECT_EQ(platform::GetProfileString(record, "Serial Number", "Last Serial Number", ""),
              "0001");
    EXPECT_EQ(platform::GetProfileString(record, "Fail_SN_Mapping_Table", "xxxx0000", ""),
              "SN_7_x_,I_x24");
}

TEST_F(SlotJobRecordsTest, RecordsThatCannotBeUploadedWaitForTheNextCall) {
    // The failing upload must not cost the record itself: it goes into the mapping table as usual
    // and its key is queued under WaitForUpload.
    SetParam("Options", "SetServerPath", "Q");  // no drive Q: the upload fails
    RecordsJob job;
    auto device = MakeJob(job, 2, 4);
    device->m_SerialNumber = "S1";
    device->m_ErrorCode = "F_E04";
    job.WriteFailSNRecord();
    job.WriteFailSNRecord();
    // With no count stored, numbering starts at 0000. The Wait_ key and the record's key carry the
    // same number, so queued entries stay distinct and in order.
    const auto waiting =
        platform::GetProfileSection("C:\\Log\\QC_FailSNRecord.log", "WaitForUpload");
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0], (std::pair<std::string, std::string>{"Wait_0000", "xxxx0000"}));
    EXPECT_EQ(waiting[1], (std::pair<std::string, std::string>{"Wait_0001", "xxxx0001"}));

    // With the drive back, the third call adds xxxx0002 and sends it along with the two waiting
    // ones, which makes three. No work order is set, so the uploaded file's name starts with the
    // underscore.
    SetParam("Options", "SetServerPath", "P");
    job.WriteFailSNRecord();
    EXPECT_TRUE(
        platform::GetProfileSection("C:\\Log\\QC_FailSNRecord.log", "WaitForUpload").empty());
    EXPECT_EQ(
        platform::GetProfileSection("P:\\FailSNLog\\_xxxx_QC.log", "Fail_SN_Mapping_Table").size(),
        3u);
}

// The server drive is one letter A to Z; any other text uploads to the default drive P, never
// to a folder it names.
TEST_F(SlotJobRecordsTest, ServerDriveIsOneLetterElseP) {
    // Q gets a folder different from the default one, so a wrong choice of drive shows in where
    // the file lands.
    platform::SetDriveFolder('Q', Root() / "ServerQ");
    struct Case {
        const char* setting;
        const char* uploadFolder;
    };
    // The setting is trimmed and its case ignored, so " q " still means Q. Anything longer than
    // one letter falls back to P, even QQ and Q: with the colon.
    for (const Case& c : {Case{"Q", "ServerQ"}, Case{" q ", "ServerQ"}, Case{"", "Server"},
                          Case{"..\\x", "Server"}, Case{"../x", "Server"}, Case{"QQ", "Server"},
                          Case{"Q:", "Server"}, Case{"1", "Server"}, Case{"\\", "Server"}}) {
        SCOPED_TRACE(c.setting);
        // Both targets are cleared so that a file from an earlier round cannot satisfy the check.
        // ServerQ is made again because drive Q needs its folder to exist.
        std::filesystem::remove_all(Root() / "Server" / "FailSNLog");
        std::filesystem::remove_all(Root() / "ServerQ");
        std::filesystem::create_directories(Root() / "ServerQ");
        SetParam("Options", "SetServerPath", c.setting);
        RecordsJob job;
        auto device = MakeJob(job, 2, 4);
        device->m_SerialNumber = "S1";
        device->m_ErrorCode = "F_E04";
        job.WriteFailSNRecord();
        EXPECT_TRUE(Exists(std::string(c.uploadFolder) + "/FailSNLog/_xxxx_QC.log"));
        // If the setting were used as a path, "..\x" would climb out of the station folder and
        // leave something beside it.
        EXPECT_FALSE(std::filesystem::exists(Root().parent_path() / "x:"));
        EXPECT_FALSE(std::filesystem::exists(Root().parent_path() / "x"));
    }
}

TEST_F(SlotJobRecordsTest, OneUploadPassTakesTheWaitingEntriesThatFitIn1000Characters) {
    RecordsJob job;
    auto device = MakeJob(job, 2, 4);
    device->m_SerialNumber = "S1";
    device->m_ErrorCode = "F_E04";
    const std::string record = "C:\\Log\\QC_FailSNRecord.log";
    // Records 0000 to 0058 are already waiting, and the stored count makes the job's own record
    // number 0059, the sixtieth.
    for (int n = 0; n < 59; ++n) {
        const std::string key = platform::Format("xxxx%04d", n);
        platform::WriteProfileString(record, "Fail_SN_Mapping_Table", key, "S1,F_E04");
        platform::WriteProfileString(record, "WaitForUpload", platform::Format("Wait_%04d", n),
                                     key);
    }
    platform::WriteProfileString(record, "Serial Number", "Last Serial Number", "0059");

    // Sixty entries of 19 characters each ("Wait_0000=xxxx0000" and its zero): 52 fit.
    job.WriteFailSNRecord();
    const std::string upload = "P:\\FailSNLog\\_xxxx_QC.log";
    const auto waiting = platform::GetProfileSection(record, "WaitForUpload");
    ASSERT_EQ(waiting.size(), 8u);
    EXPECT_EQ(waiting.front().first, "Wait_0052");
    EXPECT_EQ(waiting.back().second, "xxxx0059");
    EXPECT_EQ(platform::GetProfileSection(upload, "Fail_SN_Mapping_Table").size(), 52u);
    EXPECT_EQ(platform::GetProfileString(upload, "Fail_SN_Mapping_Table", "xxxx0051", ""),
              "S1,F_E04");
    EXPECT_EQ(platform::GetProfileString(upload, "Fail_SN_Mapping_Table", "xxxx0052", ""), "");

    // The next call uploads the rest with its own record.
    job.WriteFailSNRecord();
    EXPECT_TRUE(platform::GetProfileSection(record, "WaitForUpload").empty());
    // The second call adds record 0060 to the eight left over, so nine go up and join the 52
    // already there.
    EXPECT_EQ(platform::GetProfileSection(upload, "Fail_SN_Mapping_Table").size(), 61u);
}

}  // namespace
