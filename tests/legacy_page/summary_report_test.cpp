/*
 * Checks the functions that turn a station's _Summary.log into summary rows. LegacySummaryLogPath
 * finds the file, ReadSummaryCounts takes the pass and fail totals from it, and SummaryTotalRows
 * formats them. ReadSummaryCodeRows works out its rates from a failure count passed in by the
 * caller, so the counts are read first and their fail value is handed on.
 */
#include "legacy_page/summary_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy_dialog_fixture.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "station_flows/station_log_files.h"

namespace {

using legacy_page_test::LegacyDialogTest;
using legacy_page_test::StationLogWriter;

std::vector<std::string> TotalsTexts(const SummaryCounts& counts) {
    std::vector<std::string> texts;
    for (const SummaryTotalRow& row : SummaryTotalRows(counts)) {
        texts.push_back(row.item + "|" + row.counter + "|" + row.rate);
    }
    return texts;
}

std::vector<std::string> CodeTexts(const std::vector<SummaryCodeRow>& rows) {
    std::vector<std::string> texts;
    for (const SummaryCodeRow& row : rows) {
        texts.push_back(row.code + "|" + std::to_string(row.count) + "|" + row.rate);
    }
    return texts;
}

using SummaryReportTest = LegacyDialogTest;

// Seven of the ten codes are empty and count as passes. Code rates divide by counts.fail, so I_x24
// gets 2 / 3, or 66.67%. The rows are not ordered by count: F_E04 with one failure stays ahead of
// I_x24 with two.
TEST_F(SummaryReportTest, ALogWrittenByTheStationGivesItsRatesAndErrorCodes) {
    SetStationSetting("TestStation", "MP");
    const PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");
    StationLogWriter job(prepared.logRoot);
    for (const char* code : {"", "F_E04", "", "I_x24", "", "", "I_x24", "", "", ""}) {
        job.Count(code);
    }

    const std::string log = LegacySummaryLogPath(3);
    EXPECT_EQ(log, prepared.logRoot + "\\_Summary.log");
    const SummaryCounts counts = ReadSummaryCounts(log);
    EXPECT_EQ(counts.pass, 7);
    EXPECT_EQ(counts.fail, 3);
    EXPECT_EQ(TotalsTexts(counts),
              (std::vector<std::string>{"Total Fail Card|3|30.00%", "Total Pass Card|7|70.00%",
                                        "Total Card|10|100%"}));
    const auto codes = ReadSummaryCodeRows(log, counts.fail);
    ASSERT_TRUE(codes);
    // The legend entry "ErrorCode=count" is no code.
    EXPECT_EQ(CodeTexts(*codes), (std::vector<std::string>{"F_E04|1|33.33%", "I_x24|2|66.67%"}));
}

// With no cards at all both rates are 0.00% instead of a division by zero, while the total row
// still says 100%. The largest sum, 4294967294, no longer fits a signed 32-bit integer.
TEST_F(SummaryReportTest, RatesOfTheTotals) {
    const struct {
        SummaryCounts counts;
        std::vector<std::string> rows;
    } cases[] = {
        {{7, 3}, {"Total Fail Card|3|30.00%", "Total Pass Card|7|70.00%", "Total Card|10|100%"}},
        {{0, 0}, {"Total Fail Card|0|0.00%", "Total Pass Card|0|0.00%", "Total Card|0|100%"}},
        {{5, 0}, {"Total Fail Card|0|0.00%", "Total Pass Card|5|100.00%", "Total Card|5|100%"}},
        {{0, 4}, {"Total Fail Card|4|100.00%", "Total Pass Card|0|0.00%", "Total Card|4|100%"}},
        {{1, 2}, {"Total Fail Card|2|66.67%", "Total Pass Card|1|33.33%", "Total Card|3|100%"}},
        // Counts at the profile reader's limit add up without overflow.
        {{2147483647, 2147483647},
         {"Total Fail Card|2147483647|50.00%", "Total Pass Card|2147483647|50.00%",
          "Total Card|4294967294|100%"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TotalsTexts(c.counts), c.rows) << c.counts.pass << "/" << c.counts.fail;
    }
}

TEST_F(SummaryReportTest, CodeRowsTakeTheErrorListOnce) {
    // f_e04 and F_E04 differ only in case and are one name: the first spelling and its count of 1
    // stay, the 7 is dropped. Z_x01 lies outside [ErrorList] and is ignored.
    WriteFile("s.log",
              "[Time]\r\nStart Time=2026-01-02 03:04:05\r\nEnd Time=\r\n[Results]\r\n"
              "Pass=9\r\nTotalErrorCount=5\r\n[ErrorList]\r\nErrorCode=count\r\nH_F8=4\r\n"
              "f_e04=1\r\nF_E04=7\r\nUID_01=x\r\n[Other]\r\nZ_x01=3\r\n");
    const SummaryCounts counts = ReadSummaryCounts("C:\\s.log");
    EXPECT_EQ(counts.pass, 9);
    EXPECT_EQ(counts.fail, 5);
    const auto codes = ReadSummaryCodeRows("C:\\s.log", counts.fail);
    ASSERT_TRUE(codes);
    // Codes of any length; a name listed once; a count that is no number reads 0.
    EXPECT_EQ(CodeTexts(*codes),
              (std::vector<std::string>{"H_F8|4|80.00%", "f_e04|1|20.00%", "UID_01|0|0.00%"}));

    // Zero failures must not become a divisor: H_F8 still has its count of 4 but gets 0.00%.
    const auto noFailures = ReadSummaryCodeRows("C:\\s.log", 0);
    ASSERT_TRUE(noFailures);
    EXPECT_EQ(noFailures->front().rate, "0.00%");
}

TEST_F(SummaryReportTest, AtMostAHundredCodesAndNothingFromAMissingLog) {
    std::string log = "[Results]\r\nTotalErrorCount=150\r\n[ErrorList]\r\nErrorCode=count\r\n";
    for (int i = 0; i < 150; ++i) {
        log += platform::Format("E_%03d=1\r\n", i);
    }
    WriteFile("many.log", log);
    const auto codes = ReadSummaryCodeRows("C:\\many.log", 150);
    ASSERT_TRUE(codes);
    // The limit keeps the first hundred entries in file order, E_000 to E_099, and drops the other
    // fifty.
    ASSERT_EQ(codes->size(), kMaxSummaryCodes);
    EXPECT_EQ(codes->back().code, "E_099");

    // A missing log gives a result that tests false, so callers must check it before
    // dereferencing. ReadSummaryCounts has no such signal and its pass count is simply 0.
    EXPECT_FALSE(ReadSummaryCodeRows("C:\\missing.log", 1));
    EXPECT_EQ(ReadSummaryCounts("C:\\missing.log").pass, 0);
}

TEST_F(SummaryReportTest, TheLogLiesInTheConfiguredFolderOrInTheStationsDefaultTree) {
    const std::string tree = ".\\WO7_" + platform::ComputerName();
    SetParam("General Info", "WorkingNo", "WO7");
    // Station 6 selects the QC folder and 3 the MP folder; 0 falls to MP as well.
    EXPECT_EQ(LegacySummaryLogPath(6), tree + "\\QC\\_Summary.log");
    EXPECT_EQ(LegacySummaryLogPath(3), tree + "\\MP\\_Summary.log");
    EXPECT_EQ(LegacySummaryLogPath(0), tree + "\\MP\\_Summary.log");
    // A work order cannot lead the path out of its folder.
    SetParam("General Info", "WorkingNo", "..\\..\\x");
    // Backslashes become underscores, which leaves a single folder name. The dots can stay, since
    // without separators they do not climb.
    EXPECT_EQ(LegacySummaryLogPath(6),
              ".\\.._.._x_" + platform::ComputerName() + "\\QC\\_Summary.log");

    // A configured folder replaces the whole tree: no station subfolder is added and the work
    // order above plays no part. Surrounding blanks are trimmed, and a trailing backslash is not
    // doubled.
    SetParam("Log Path", "SetLogFolderPath", " D:\\Logs ");
    EXPECT_EQ(LegacySummaryLogPath(6), "D:\\Logs\\_Summary.log");
    SetParam("Log Path", "SetLogFolderPath", "D:\\Logs\\");
    EXPECT_EQ(LegacySummaryLogPath(3), "D:\\Logs\\_Summary.log");
}

}  // namespace
