/*
 * Checks how a run's result texts become counts in the Total_ log, the _Summary.log beside it and
 * the on-screen counter boxes. Two plain tests cover choosing the log paths and classifying a
 * result text. The fixture tests call Update, which passes the results to UpdateRunTotals with
 * callbacks that record header writes and box updates, then read the counts back from the logs.
 * The last test repeats this with a disk that fills up at different points.
 */
#include "station_flows/run_totals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/device_io.h"
#include "platform/profile.h"
#include "platform/write_fault.h"
#include "support/station_state_fixture.h"

namespace {

class RunTotalsTest : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        std::filesystem::create_directories(Root() / "Logs");
    }

    // Runs the totals on kind 1 of C:\Logs and records the header writes and counter boxes.
    std::vector<YieldFileFailure> Update(const std::vector<std::string>& results) {
        // The target carries the log root and the Total_ path but no summary path; the tests
        // expect _Summary.log directly under the root.
        RunTotalsTarget target;
        target.logRoot = "C:\\Logs";
        target.totalLogPath = RunTotalsLogPaths(target.logRoot, 1).totalLogPath;
        target.writeTotalLogHeader = [this](const std::string& path) {
            m_HeaderWrites.push_back(path);
            platform::WriteProfileString(path, "Total Results", "Total", "0");
        };
        target.showCounter = [this](RunCounterBox box, const std::string& text) {
            m_Shown.emplace_back(box, text);
        };
        return UpdateRunTotals(target, results);
    }

    static std::string Get(const char* file, const char* section, const char* key) {
        // The default text makes an absent key differ from one holding 0 or an empty value.
        return platform::GetProfileString(std::string("C:\\Logs\\") + file, section, key,
                                          "<missing>", 0);
    }

    std::vector<std::string> m_HeaderWrites;
    std::vector<std::pair<RunCounterBox, std::string>> m_Shown;
};

TEST(RunTotalsLogPathsTest, TheKindChoosesThePair) {
    // Kinds 0 and 7 both give the Debug pair, so a kind without names of its own falls back to it.
    const struct {
        int kind;
        const char* total;
        const char* error;
    } cases[] = {{1, "R\\Total_Init.log", "R\\Error_Init.log"},
                 {4, "R\\Total_QC.log", "R\\Error_QC.log"},
                 {0, "R\\Total_Debug.log", "R\\Error_Debug.log"},
                 {7, "R\\Total_Debug.log", "R\\Error_Debug.log"}};
    for (const auto& c : cases) {
        const RunTotalsLogPair pair = RunTotalsLogPaths("R", c.kind);
        EXPECT_EQ(pair.totalLogPath, c.total) << c.kind;
        EXPECT_EQ(pair.errorLogPath, c.error) << c.kind;
    }
}

TEST(ClassifyRunResultTest, OnlyAPassAndRealFailuresCount) {
    // Matching is case-sensitive: P_A01 is left out of the counts while p_a01 is Bad. An empty
    // text is Bad too, so a result that is not recognised counts as a failure and is not dropped.
    const struct {
        const char* text;
        RunResultKind kind;
    } cases[] = {{"H_F8", RunResultKind::NotCounted},
                 {"H_AF", RunResultKind::NotCounted},
                 {"T_01", RunResultKind::NotCounted},
                 {"P_A01", RunResultKind::NotCounted},
                 {"P_x01", RunResultKind::NotCounted},
                 {"0_00", RunResultKind::Good},
                 {"I_x24", RunResultKind::Bad},
                 {"p_a01", RunResultKind::Bad},
                 {"", RunResultKind::Bad}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyRunResult(c.text), c.kind) << c.text;
    }
}

TEST_F(RunTotalsTest, AddsTheRunToTheCountersAndTheSummaryAndShowsThem) {
    platform::WriteProfileString("C:\\Logs\\Total_Init.log", "Total Results", "Total", "10");
    platform::WriteProfileString("C:\\Logs\\Total_Init.log", "Total Results", "Good", "7");
    platform::WriteProfileString("C:\\Logs\\Total_Init.log", "Total Results", "Bad", "3");
    platform::WriteProfileString("C:\\Logs\\_Summary.log", "ErrorList", "F_E04", "1");

    // Of these eight results two are Good, three are Bad (F_E04 twice, M_D14 once) and three are
    // not counted. Total goes from 10 to 15, Good from 7 to 9 and Bad from 3 to 6.
    Update({"0_00", "F_E04", "H_AF", "0_00", "P_A01", "F_E04", "M_D14", "H_F8"});

    EXPECT_TRUE(m_HeaderWrites.empty());
    EXPECT_EQ(Get("Total_Init.log", "Total Results", "Total"), "15");
    EXPECT_EQ(Get("Total_Init.log", "Total Results", "Good"), "9");
    EXPECT_EQ(Get("Total_Init.log", "Total Results", "Bad"), "6");
    EXPECT_NE(Get("Total_Init.log", "Time", "End Time"), "<missing>");
    // Both logs must carry the same end time text, so one time value has to serve both.
    EXPECT_EQ(Get("_Summary.log", "Time", "End Time"), Get("Total_Init.log", "Time", "End Time"));
    EXPECT_EQ(Get("_Summary.log", "Results", "Pass"), "2");
    // TotalErrorCount had no earlier value, so it holds just this run's 3; it is not rebuilt from
    // the F_E04 entry already in the list, which itself goes from 1 to 3.
    EXPECT_EQ(Get("_Summary.log", "Results", "TotalErrorCount"), "3");
    EXPECT_EQ(Get("_Summary.log", "ErrorList", "F_E04"), "3");
    EXPECT_EQ(Get("_Summary.log", "ErrorList", "M_D14"), "1");
    const std::vector<std::pair<RunCounterBox, std::string>> shown = {
        {RunCounterBox::Total, "15"}, {RunCounterBox::Pass, "9"}, {RunCounterBox::Fail, "6"}};
    // The comparison includes order: Total, Pass, Fail, each shown once.
    EXPECT_EQ(m_Shown, shown);
}

TEST_F(RunTotalsTest, AMissingTotalLogGetsItsHeaderAndNoCardRunsStillWriteTheTimes) {
    // Neither result is counted, so the counts stay at 0, yet both logs are still created and
    // given their end time.
    Update({"P_A01", "H_AF"});

    EXPECT_EQ(m_HeaderWrites, std::vector<std::string>{"C:\\Logs\\Total_Init.log"});
    EXPECT_EQ(Get("Total_Init.log", "Total Results", "Total"), "0");
    EXPECT_EQ(Get("Total_Init.log", "Total Results", "Good"), "0");
    EXPECT_NE(Get("Total_Init.log", "Time", "End Time"), "<missing>");
    EXPECT_NE(Get("_Summary.log", "Time", "End Time"), "<missing>");
    EXPECT_EQ(Get("_Summary.log", "Results", "Pass"), "0");
    EXPECT_EQ(Get("_Summary.log", "ErrorList", "P_A01"), "<missing>");
}

// A disk that fills up at any byte of the run's writes: each file holds its earlier counts or
// the run's, never Total counted and Good or Bad not; a file that kept its earlier counts is
// named in the failures, and the boxes show what the Total_ log holds.
TEST_F(RunTotalsTest, AWriteThatFailsPartWayLeavesTheOldOrTheNewCountsAndSaysSo) {
    const std::string total =
        "[Time]\r\nStart Time=2024-05-03 08:00:00\r\nEnd Time=2024-05-03 09:00:00\r\n"
        "[Total Results]\r\nTotal=24\r\nGood=20\r\nBad=4\r\n";
    const std::string summary =
        "[Time]\r\nStart Time=2024-05-03 08:00:00\r\nEnd Time=2024-05-03 09:00:00\r\n"
        "[Results]\r\nPass=20\r\nTotalErrorCount=4\r\n[ErrorList]\r\nF_E04=4\r\n";
    struct Counts {
        std::string a, b, c;
        bool operator==(const Counts&) const = default;
    };
    // The run below has two passes, one F_E04 and one uncounted H_AF: Total 24+3, Good 20+2, Bad
    // 4+1. In the summary, Pass gains 2 while TotalErrorCount and F_E04 gain 1 each.
    const Counts oldTotal{"24", "20", "4"}, newTotal{"27", "22", "5"};
    const Counts oldSummary{"20", "4", "4"}, newSummary{"22", "5", "5"};
    bool sawPartial = false;
    // The two texts are 113 and 131 bytes, so the allowance runs from 0 up to 488 in steps of 3.
    // The upper end leaves room for both files to be written in full, with their counts grown.
    for (std::uint64_t allowed = 0; allowed <= 2 * (total.size() + summary.size()); allowed += 3) {
        SCOPED_TRACE(allowed);
        WriteFile("Logs/Total_Init.log", total);
        WriteFile("Logs/_Summary.log", summary);
        // Box updates pile up in the fixture across rounds, so they are cleared before each one.
        m_Shown.clear();
        std::vector<YieldFileFailure> failures;
        {
            // The inner block ends the fault before the logs are read back and before the next
            // round writes its starting files.
            const platform::ScopedWriteFault full(
                platform::WriteFault::DiskFull, allowed,
                platform::WriteFaultFiles{{"Total_Init.log", "_Summary.log"}});
            failures = Update({"0_00", "F_E04", "0_00", "H_AF"});
        }
        const Counts totals{Get("Total_Init.log", "Total Results", "Total"),
                            Get("Total_Init.log", "Total Results", "Good"),
                            Get("Total_Init.log", "Total Results", "Bad")};
        const Counts summaries{Get("_Summary.log", "Results", "Pass"),
                               Get("_Summary.log", "Results", "TotalErrorCount"),
                               Get("_Summary.log", "ErrorList", "F_E04")};
        // Comparing all three values at once rejects a mix such as 27, 20, 4, where Total was
        // counted and Good was not.
        ASSERT_TRUE(totals == oldTotal || totals == newTotal) << totals.a << totals.b << totals.c;
        ASSERT_TRUE(summaries == oldSummary || summaries == newSummary)
            << summaries.a << summaries.b << summaries.c;
        // Built from what the files hold, with the Total_ log first, so the reported failures must
        // match in both content and order.
        std::vector<std::string> expectedFailures;
        if (totals == oldTotal) {
            expectedFailures.push_back("C:\\Logs\\Total_Init.log");
        }
        if (summaries == oldSummary) {
            expectedFailures.push_back("C:\\Logs\\_Summary.log");
        }
        std::vector<std::string> failed;
        for (const YieldFileFailure& failure : failures) {
            failed.push_back(failure.path);
            EXPECT_EQ(failure.osError, platform::kErrorDiskFull);
        }
        EXPECT_EQ(failed, expectedFailures);
        // The boxes are compared with the values just read from the log, so after a failed write
        // they must show the old counts.
        const std::vector<std::pair<RunCounterBox, std::string>> shown = {
            {RunCounterBox::Total, totals.a}, {RunCounterBox::Pass, totals.b},
            {RunCounterBox::Fail, totals.c}};
        EXPECT_EQ(m_Shown, shown);
        // Notes a round where the first file got through and the second did not; without one, the
        // loop would have tested only both-or-neither outcomes.
        sawPartial = sawPartial || (totals == newTotal && summaries == oldSummary);
    }
    EXPECT_TRUE(sawPartial) << "no allowance let the Total_ log through and stopped the summary";
}

}  // namespace
