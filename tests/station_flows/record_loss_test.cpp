// Each record of a passed card lost on its own: while two drives run MP, the files of one record
// refuse every write, as read-only files do, and the rest of the disk takes them. A card whose
// record is lost fails with A_x08 and a message naming the file, and its tile never showed a
// pass; the records that could be written stay whole, and a card whose own files took every
// write passes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_io.h"
#include "platform/window_ui_recorder.h"
#include "platform/write_fault.h"
#include "station_bench_fixture.h"
#include "station_flows/station_log_files.h"
#include "station_records.h"

namespace {

namespace fs = std::filesystem;
using platform::Rgb;

constexpr int kLosing = 1;   // the slot whose own report is lost in the report cases
constexpr int kKeeping = 2;  // the other slot
constexpr char kClosingLine[] = "[ Success ] PreTest-Initial Process Total take(sec): ";
constexpr char kEndLine[] = "[ End ] Time:";
// The report's first line, written as the report is created.
const std::string kFirstReportLine = std::string(60, '*') + "\r\n";

// A headless run whose tiles keep every text and colour they were given.
class RecordedStation : public CHeadlessStation {
public:
    using CHeadlessStation::CHeadlessStation;
    platform::SlotTile* SlotTileOf(std::int32_t slotNo) override { return &Tile(slotNo); }
    platform::RecordingSlotTile& Tile(std::int32_t slotNo) { return m_Tiles.at(slotNo - 1); }

private:
    std::array<platform::RecordingSlotTile, kStationSlotCount> m_Tiles;
};

// Whether the tile ever showed a pass: a "Pass" text, or a pass tile's colours (black on green or
// orange, gold on black).
bool ShowedPass(const platform::RecordingSlotTile& tile) {
    for (const std::string& text : tile.TextHistory()) {
        if (text.rfind("Pass", 0) == 0) {
            return true;
        }
    }
    for (const auto& [text, background] : tile.ColorHistory()) {
        if (background == Rgb(0, 255, 0) || background == Rgb(255, 165, 0) ||
            text == Rgb(255, 215, 0)) {
            return true;
        }
    }
    return false;
}

// What a slot's records hold after the run.
struct SlotExpectation {
    bool passes;        // else A_x08, naming the lost file
    bool closed;        // the report has the flow's closing line
    bool ended;         // the report has its END line
    bool listed;        // the results list has the card's line
    bool passRecorded;  // SATA_RecordSN.ini has the card's pass entry
};
constexpr SlotExpectation kPassedWhole{true, true, true, true, true};

class RecordLoss;

struct LossCase {
    const char* record;
    // The names of the files that refuse writes, and how many bytes they take before.
    std::function<std::vector<std::string>(RecordLoss&)> lostFiles;
    std::function<std::uint64_t(RecordLoss&)> allowedBytes;
    std::array<SlotExpectation, 2> slots;  // kLosing, kKeeping
};

class RecordLoss : public flow_test::StationBenchTest {
public:  // the cases below read the run's paths and measure a clean run
    static std::string ReportName(int slotNo) {
        return "0011AABBCC_" + std::to_string(slotNo) + "_Report.txt";
    }
    std::string ResultsListName() const {
        const std::string& path = m_Logs.resultsListPath;
        return path.substr(path.rfind('\\') + 1);
    }

    // Two drives as the RDT station leaves them, and the station logs made afresh, as Start
    // prepares them before any file can fail.
    void FreshLine(const std::function<void(sim::SlotConfig&)>& adjustLosing = {}) {
        // The bench of an earlier line ends first: the new one registers the same devices.
        m_Mode.reset();
        m_Bench.reset();
        sim::SlotConfig losing = Drive(kLosing);
        if (adjustLosing) {
            adjustLosing(losing);
        }
        UseBench({losing, Drive(kKeeping)});
        PrepareAsAfterRDT(kLosing);
        PrepareAsAfterRDT(kKeeping);
        SetStation("MP");
        if (!m_Logs.logRoot.empty()) {
            fs::remove_all(platform::ToHostPath(m_Logs.logRoot).parent_path());
        }
        m_Logs = PrepareStationLogFiles("C:\\");
    }

    std::unique_ptr<RecordedStation> RunMP() {
        auto run = std::make_unique<RecordedStation>("C:\\", sim_test::LinkModeOf(*m_Bench));
        EXPECT_TRUE(run->Run(BenchSlots()));
        return run;
    }

    std::string ReportOf(int slotNo) const {
        std::string report;
        platform::ReadWholeFile(m_Logs.logRoot + "\\D_Reports\\" + ReportName(slotNo), report);
        return report;
    }

protected:
    // The slot's pass entries in the serial-number record (the prepared placeholder aside).
    bool HasPassEntry(int slotNo) const {
        for (const auto& [time, serial] :
             platform::GetProfileSection(m_Logs.logRoot + "\\SATA_RecordSN.ini",
                                         platform::Format("Tester-%d PASS", slotNo))) {
            if (serial.find_first_not_of('x') != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    void ExpectSlot(RecordedStation& run, int slotNo, const SlotExpectation& expected,
                    const std::string& lostFile) {
        SCOPED_TRACE("slot " + std::to_string(slotNo));
        const platform::RecordingSlotTile& tile = run.Tile(slotNo);
        const std::string report = ReportOf(slotNo);
        const auto lines = flow_test::ResultsListLines(m_Logs.resultsListPath);
        // What was written before a loss stays.
        EXPECT_EQ(report.rfind(kFirstReportLine, 0), 0u) << report;
        EXPECT_EQ(report.find(kClosingLine) != std::string::npos, expected.closed) << report;
        EXPECT_EQ(report.find(kEndLine) != std::string::npos, expected.ended) << report;
        EXPECT_EQ(HasPassEntry(slotNo), expected.passRecorded);
        ASSERT_EQ(lines.count(slotNo) == 1, expected.listed);
        // A pass line has 10 fields, a failure's 12; fields a line lacks read empty.
        std::vector<std::string> fields = expected.listed
                                              ? flow_test::ResultsListFields(lines.at(slotNo))
                                              : std::vector<std::string>();
        fields.resize(12);
        if (expected.passes) {
            EXPECT_EQ(run.Result().ResultText(slotNo), "0_00");
            EXPECT_EQ(gSlotResult[slotNo - 1].load(), 1);
            EXPECT_TRUE(ShowedPass(tile));
            EXPECT_EQ(report.find("[ Fail ]"), std::string::npos) << report;
            EXPECT_EQ(fields[9], "Pass");
            return;
        }
        EXPECT_EQ(run.Result().ResultText(slotNo), "A_x08");
        EXPECT_EQ(gSlotResult[slotNo - 1].load(), 0);
        EXPECT_EQ(tile.StateText(), "Error");
        EXPECT_FALSE(ShowedPass(tile)) << tile.GetText();
        // Its own message, naming the file that was lost.
        const std::string message = tile.ErrorMessageText();
        const std::string tail =
            platform::Format("\\%s (OS error %u)", lostFile.c_str(), platform::kErrorAccessDenied);
        EXPECT_EQ(message.rfind("Record not saved: ", 0), 0u) << message;
        EXPECT_TRUE(message.size() > tail.size() &&
                    message.compare(message.size() - tail.size(), tail.size(), tail) == 0)
            << message;
        if (lostFile != ReportName(slotNo)) {
            EXPECT_NE(report.find("[ Fail ]  Error Message : " + message + " \r\n"),
                      std::string::npos)
                << report;
        }
        if (expected.listed) {
            EXPECT_EQ(fields[9], "Fail");
            EXPECT_EQ(fields[10], "A_x08");
            EXPECT_EQ(fields[11], message);
        }
    }

    PreparedStationLogs m_Logs;
};

std::vector<std::string> LosingReport(RecordLoss&) {
    return {RecordLoss::ReportName(kLosing)};
}

std::uint64_t NothingWritten(RecordLoss&) {
    return 0;
}

// The bytes of the losing slot's report before its END line in a run without a fault, and half
// of that line: the lines before it fit, the END line does not.
std::uint64_t UpToHalfTheEndLine(RecordLoss& test) {
    test.FreshLine();
    test.RunMP();
    const std::string report = test.ReportOf(kLosing);
    const auto end = report.rfind(kEndLine);
    EXPECT_NE(end, std::string::npos) << report;
    return end == std::string::npos ? 0 : end + (report.size() - end) / 2;
}

TEST_P(RecordLoss, ALostRecordFailsItsCardBeforeAnyPassShows) {
    constexpr SlotExpectation kReportLost{false, false, false, true, false};
    constexpr SlotExpectation kEndLost{false, true, false, true, true};
    constexpr SlotExpectation kPassRecordLost{false, true, false, true, false};
    constexpr SlotExpectation kNotListed{false, true, true, false, true};
    const LossCase cases[] = {
        // The report's first line (written by replacing the file, whose rename must still go
        // through) and a byte: the next line does not fit.
        {"a report line",
         LosingReport,
         [](RecordLoss&) -> std::uint64_t { return kFirstReportLine.size() + 1; },
         {kReportLost, kPassedWhole}},
        {"the report's END line", LosingReport, UpToHalfTheEndLine, {kEndLost, kPassedWhole}},
        {"the pass record",
         [](RecordLoss&) { return std::vector<std::string>{"SATA_RecordSN.ini"}; },
         NothingWritten,
         {kPassRecordLost, kPassRecordLost}},
        {"the results-list line",
         [](RecordLoss& test) { return std::vector<std::string>{test.ResultsListName()}; },
         NothingWritten,
         {kNotListed, kNotListed}},
        // The run's counts, which the page adds after the run: no card's own record.
        {"the station logs",
         [](RecordLoss&) {
             return std::vector<std::string>{"Total_Init.log", "Error_Init.log", "_Summary.log"};
         },
         NothingWritten,
         {kPassedWhole, kPassedWhole}},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.record);
        const std::uint64_t allowed = c.allowedBytes(*this);
        FreshLine();
        const std::vector<std::string> files = c.lostFiles(*this);
        std::unique_ptr<RecordedStation> run;
        {
            const platform::ScopedWriteFault lost(platform::WriteFault::ReadOnly, allowed,
                                                  platform::WriteFaultFiles{files});
            run = RunMP();
        }
        for (const int slotNo : {kLosing, kKeeping}) {
            ExpectSlot(*run, slotNo, c.slots[slotNo - 1], files.front());
        }
    }
}

// A failed card whose entry the station's Error_ log cannot take keeps its own failure and says
// the lost entry on its tile after it; a passed card is not touched by it.
TEST_P(RecordLoss, AFailureEntryTheErrorLogCannotTakeIsSaidOnTheTile) {
    FreshLine([](sim::SlotConfig& slot) { slot.drive.icVersionCode = 1; });
    std::unique_ptr<RecordedStation> run;
    {
        const platform::ScopedWriteFault lost(platform::WriteFault::ReadOnly, 0,
                                              platform::WriteFaultFiles{{"Error_Init.log"}});
        run = RunMP();
    }
    EXPECT_EQ(run->Result().ResultText(kLosing), "I_V01");
    const std::string said = platform::Format("*Record not saved: %s\\Error_Init.log (OS error %u)",
                                              m_Logs.logRoot.c_str(), platform::kErrorAccessDenied);
    const std::string tile = run->Tile(kLosing).GetText();
    EXPECT_NE(tile.find(said), std::string::npos) << tile;
    EXPECT_EQ(run->Result().ResultText(kKeeping), "0_00");
    EXPECT_EQ(run->Tile(kKeeping).GetText().find("Record not saved"), std::string::npos);
    EXPECT_TRUE(
        platform::GetProfileSection(m_Logs.logRoot + "\\Error_Init.log", "Error List").size() <= 1)
        << "nothing but the legend";
}

// The records are the same behind a tester or a bridge: one mode keeps the test short.
INSTANTIATE_TEST_SUITE_P(Bridge, RecordLoss, ::testing::Values(sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
