// The summary page after a real run: the sample station (a copy of station/) runs MP on four
// simulated bridges, two of which fail, and adds the run's totals to its logs as a page does at
// the end of a run; the summary page shows the totals, rates and error codes of the _Summary.log
// so written, and the header of the station's MP BIN file.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "legacy_page/second_property_page.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "sim/bench.h"
#include "slot_engine/slot_device.h"
#include "station_flows/run_totals.h"
#include "station_flows/station_log_files.h"
#include "station_flows/station_run.h"
#include "summary_rows.h"
#include "support/after_rdt_drive.h"
#include "support/run_station_fixture.h"
#include "support/sim_bench_fixture.h"
#include "ui/qt_test_app.h"

namespace {

constexpr int kRunSlots = 4;

class SummaryAfterRunTest : public oxbend_test::RunStationTest {
protected:
    // The drives come to MP without an RDT.
    void SetUp() override {
        RunStationTest::SetUp();
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
    }
    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    // Four bridges with drives as the RDT station leaves them; slot 2 holds an unknown
    // controller, slot 4 a drive whose SMART threshold is exceeded.
    std::vector<StationRunSlot> MakeBench() {
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Bridge;
        for (int slotNo = 1; slotNo <= kRunSlots; ++slotNo) {
            sim::SlotConfig slot;
            slot.slot = slotNo;
            slot.drive.serialNumber = platform::Format("OXBSUM%02d", slotNo);
            slot.drive.ddrTestEndSectors = 8192;
            slot.bridge.usbPort = platform::Format("1-%d", slotNo);
            config.slots.push_back(slot);
        }
        config.slots[1].drive.icVersionCode = 3;
        config.slots[3].drive.smartThresholdExceeded = true;
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A", "1");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", "MP");
        std::vector<StationRunSlot> slots;
        for (int slotNo = 1; slotNo <= kRunSlots; ++slotNo) {
            const std::uint32_t drive = sim_test::DriveNumber(*m_Bench, slotNo);
            CSlotDevice device(drive, sim_test::LinkModeOf(*m_Bench), 1, slotNo, MakeLogRoot(),
                               nullptr, nullptr);
            EXPECT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, false), "") << slotNo;
            slots.push_back({slotNo, drive});
        }
        return slots;
    }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
};

TEST_F(SummaryAfterRunTest, ThePageShowsWhatTheRunWroteInItsSummaryLog) {
    const std::vector<StationRunSlot> slots = MakeBench();
    CHeadlessStation run("C:\\", sim_test::LinkModeOf(*m_Bench));
    ASSERT_TRUE(run.Run(slots));
    ASSERT_EQ(run.Result().ResultText(2), "I_V01");
    ASSERT_EQ(run.Result().ResultText(4), "F_x26");
    // The page's end of the run: the run's totals go into the station folder's logs.
    std::vector<std::string> results;
    for (int slotNo = 1; slotNo <= kRunSlots; ++slotNo) {
        results.push_back(run.Result().ResultText(slotNo));
    }
    RunTotalsTarget totals;
    totals.logRoot = run.LogRoot();
    totals.totalLogPath = RunTotalsLogPaths(run.LogRoot(), 1).totalLogPath;
    totals.writeTotalLogHeader = InitTotalLog;
    UpdateRunTotals(totals, results);

    CSecondPropertyPage page;
    page.show();
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return page.m_listCodes->isVisible(); }));
    EXPECT_EQ(page.m_strSummaryLog, run.LogRoot() + "\\_Summary.log");
    EXPECT_TRUE(m_MessageBoxes.Texts().empty());
    EXPECT_EQ(legacy_page_test::SummaryListRows(*page.m_listTotals),
              (std::vector<std::string>{"Total Card|4|100%", "Total Pass Card|2|50.00%",
                                        "Total Fail Card|2|50.00%"}));
    std::vector<std::string> codes = legacy_page_test::SummaryListRows(*page.m_listCodes);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"F_x26|1|50.00%", "I_V01|1|50.00%"}));

    const QStringList header = page.m_editHeader->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(header.size(), 10);  // nine lines, each ended by its line break
    EXPECT_EQ(header[1].toStdString(), "Header Mark: PS");
    EXPECT_EQ(header[8].toStdString(), "Header Mark: 55aa");
    page.grab().save("/tmp/summary_after_run.png");
}

}  // namespace
