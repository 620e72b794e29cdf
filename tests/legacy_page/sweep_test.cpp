// The legacy page's station sweeps end to end: the sample station (a copy of station/) on a
// simulated bench of tester boards, F4 runs an Initial sweep at the MP station while the page keeps
// dispatching; its tiles, its counters, its logs and the summary page show the sweep's results,
// and the card monitor that follows ends when the cards are changed or F4 ends it.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "legacy_page/first_page_ids.h"
#include "legacy_page/second_property_page.h"
#include "legacy_page_fixture.h"
#include "platform/profile.h"
#include "platform/win_path.h"
#include "sim/sim_slot.h"
#include "slot_engine/station_globals.h"
#include "summary_rows.h"
#include "support/after_rdt_drive.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "support/tester_bench.h"
#include "ui/control_ids.h"
#include "ui/icon_button.h"
#include "ui/qt_test_app.h"

namespace {

namespace fs = std::filesystem;
using namespace first_page_ids;

constexpr platform::ColorRef kPassedAndPulled = platform::Rgb(0, 128, 0);
constexpr platform::ColorRef kFailedAndPulled = platform::Rgb(255, 100, 100);
constexpr platform::ColorRef kNewCard = platform::Rgb(0, 100, 255);

class LegacySweepTest : public legacy_page_test::LegacyPageTest {
protected:
    void SetUp() override {
        LegacyPageTest::SetUp();
        oxbend_test::CopySampleStation(Root());
        // The drives come to MP without an RDT.
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=0011AABBCC\r\n");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A", "0");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "SlotNumber", "24");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", "MP");
        // One folder for the page's logs and the summary page's _Summary.log.
        SetParam("Log Path", "SetLogFolderPath", "C:\\LegacyLogs");
        SetParam("General Info", "WorkingNo", "");
        // The run's temporary folder lies in this station, not under the program's folder.
        platform::SetDriveFolder('Z', {});
    }

    void TearDown() override {
        gCardMonitorState = 0;
        LegacyPageTest::TearDown();
    }

    // Tester boards on slots 1 to `testers` (disk = slot), each drive as the RDT station leaves
    // it; slot 2 holds an unknown controller, which fails MP with "I_V01".
    void BuildBench(int testers) {
        sim::BenchConfig config = oxbend_test::TesterBenchConfig(testers, "OXBLEG");
        if (testers >= 2) {
            config.slots[1].drive.icVersionCode = 3;
        }
        m_Bench = sim::Bench::Create(config);
        fs::create_directories(Root() / "Prep" / "D_Reports");
        for (int slotNo = 1; slotNo <= testers; ++slotNo) {
            CSlotDevice device(static_cast<std::uint32_t>(slotNo), LinkMode::kSataTester, 1, slotNo,
                               "C:\\Prep", nullptr, nullptr);
            ASSERT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, true), "") << slotNo;
        }
    }

    void SetCard(int slotNo, bool present) {
        m_Bench->Slot(slotNo)->Locked(
            [present](sim::SimSlot& slot) { slot.drive.config.present = present; });
    }

    // Releases a key on a control of the page, as the operator does.
    void ReleaseKey(Qt::Key key) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&m_Page->SlotNumberBox(5), &release);
    }

    QString InitialCaption() const {
        return FindControl<CIconButton>(m_Page.get(), kInitial)->text();
    }
    std::string Counter(int id) const {
        return FindControl<QLineEdit>(m_Page.get(), id)->text().toStdString();
    }

    // Runs `step` every 10 ms while `press` runs (the page dispatches inside its sweeps).
    void WhilePressing(const std::function<void()>& press, const std::function<void()>& step) {
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, step);
        driver.start(10);
        press();
        driver.stop();
    }
};

TEST_F(LegacySweepTest, InitialSweepShowsItsResultsAndTheMonitorEndsWhenTheCardsAreChanged) {
    constexpr int kTesters = 3;
    ASSERT_NO_FATAL_FAILURE(BuildBench(kTesters));
    CFirstPropertyPage& page = ShowPage();
    page.show();

    bool secondPressRefused = false;
    bool lockedDuringSweep = false;
    std::vector<std::string> tileTextsAtMonitor;
    std::string failStateAtMonitor;
    std::vector<platform::ColorRef> pulledColours;
    std::string totalAtMonitor;
    enum class Stage { Sweep, Monitor, Pulled, Changed } stage = Stage::Sweep;
    WhilePressing([&] { ReleaseKey(Qt::Key_F4); },
                  [&] {
                      if (stage == Stage::Sweep && page.PressActive() && gRunBusy &&
                          InitialCaption() != "Finish") {
                          lockedDuringSweep = !FindControl(&page, kReloadParam)->isEnabled() &&
                                              !FindControl(&page, kParamCombo)->isEnabled();
                          // A second press while the sweep runs returns at once.
                          page.OnInitial();
                          page.OnQC();
                          secondPressRefused = page.PressActive() && gCardMonitorState == 0;
                      }
                      if (stage == Stage::Sweep && InitialCaption() == "Finish") {
                          for (int slotNo = 1; slotNo <= kTesters; ++slotNo) {
                              tileTextsAtMonitor.push_back(page.Tile(slotNo).GetText());
                          }
                          failStateAtMonitor = page.Tile(2).GetStateText().Get();
                          totalAtMonitor = Counter(kTotalCount);
                          for (int slotNo = 1; slotNo <= kTesters; ++slotNo) {
                              SetCard(slotNo, false);
                          }
                          stage = Stage::Monitor;
                      }
                      bool allPulled = stage == Stage::Monitor;
                      for (int slotNo = 1; slotNo <= kTesters && allPulled; ++slotNo) {
                          const platform::ColorRef back = page.Tile(slotNo).PaintBackColor();
                          allPulled = back == kPassedAndPulled || back == kFailedAndPulled;
                      }
                      if (allPulled) {
                          for (int slotNo = 1; slotNo <= kTesters; ++slotNo) {
                              pulledColours.push_back(page.Tile(slotNo).PaintBackColor());
                              SetCard(slotNo, true);
                          }
                          stage = Stage::Pulled;
                      }
                  });

    EXPECT_TRUE(secondPressRefused);
    EXPECT_TRUE(lockedDuringSweep);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    // The tiles after the sweep: slot 2's injected failure, the others passed.
    ASSERT_EQ(tileTextsAtMonitor.size(), 3u);
    EXPECT_EQ(tileTextsAtMonitor[0].substr(0, 4), "Pass") << tileTextsAtMonitor[0];
    EXPECT_NE(tileTextsAtMonitor[1].substr(0, 4), "Pass") << tileTextsAtMonitor[1];
    EXPECT_EQ(failStateAtMonitor, "Error");
    EXPECT_EQ(tileTextsAtMonitor[2].substr(0, 4), "Pass") << tileTextsAtMonitor[2];
    // The monitor coloured each pulled card by its result and ended when new cards came in.
    EXPECT_EQ(pulledColours, (std::vector<platform::ColorRef>{kPassedAndPulled, kFailedAndPulled,
                                                              kPassedAndPulled}));
    for (int slotNo = 1; slotNo <= kTesters; ++slotNo) {
        EXPECT_EQ(page.Tile(slotNo).PaintBackColor(), kNewCard) << slotNo;
    }
    EXPECT_EQ(InitialCaption(), "Initial");
    EXPECT_FALSE(page.PressActive());
    EXPECT_FALSE(gRunBusy.load());
    EXPECT_EQ(gCardMonitorState.load(), 0);
    EXPECT_TRUE(FindControl(&page, kReloadParam)->isEnabled());

    // The sweep's totals, counted once.
    EXPECT_EQ(totalAtMonitor, "3");
    EXPECT_EQ(Counter(kGoodCount), "2");
    EXPECT_EQ(Counter(kBadCount), "1");
    EXPECT_EQ(page.TotalLogPath(), page.LogFolder() + "\\Total_Init.log");
    EXPECT_EQ(platform::GetProfileString(page.TotalLogPath(), "Total Results", "Total", "-", 0),
              "3");

    // The summary page reads the _Summary.log the sweep wrote.
    CSecondPropertyPage summary;
    summary.show();
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return summary.m_listCodes->isVisible(); }));
    EXPECT_EQ(legacy_page_test::SummaryListRows(*summary.m_listTotals),
              (std::vector<std::string>{"Total Card|3|100%", "Total Pass Card|2|66.67%",
                                        "Total Fail Card|1|33.33%"}));
    EXPECT_EQ(legacy_page_test::SummaryListRows(*summary.m_listCodes),
              (std::vector<std::string>{"I_V01|1|100.00%"}));
}

TEST_F(LegacySweepTest, PressingF4AgainEndsTheCardMonitor) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(1));
    CFirstPropertyPage& page = ShowPage();
    bool ended = false;
    WhilePressing([&] { page.OnInitial(); },
                  [&] {
                      if (!ended && InitialCaption() == "Finish") {
                          ReleaseKey(Qt::Key_F4);
                          ended = true;
                      }
                  });
    EXPECT_TRUE(ended);
    EXPECT_EQ(InitialCaption(), "Initial");
    EXPECT_EQ(gCardMonitorState.load(), 0);
    EXPECT_FALSE(gRunBusy.load());
    // The card never left: the tile keeps the sweep's result.
    EXPECT_EQ(page.Tile(1).GetText().substr(0, 4), "Pass");
    EXPECT_EQ(Counter(kTotalCount), "1");
}

// Presses that run no card monitor: each ends by itself with its sweeps counted.
struct RdDebugKey {
    const char* key;
    const char* value;
};

struct PressCase {
    void (CFirstPropertyPage::*press)();
    int testers;
    std::vector<RdDebugKey> rdDebug;  // [RD Debug] keys of the product configuration
    bool slotOneEnabled;
    const char* total;  // Total of the press's Total_ log
    const char* totalLog;
};

class LegacyPressTest : public LegacySweepTest {
protected:
    void RunsItsSweepsAndCountsThem(const PressCase& c) {
        ASSERT_NO_FATAL_FAILURE(BuildBench(c.testers));
        for (const RdDebugKey& setting : c.rdDebug) {
            SetParam("RD Debug", setting.key, setting.value);
        }
        CFirstPropertyPage& page = ShowPage();
        page.SetSlotEnabled(1, c.slotOneEnabled);
        bool monitorSeen = false;
        WhilePressing([&] { (page.*c.press)(); },
                      [&] { monitorSeen = monitorSeen || gCardMonitorState != 0; });
        EXPECT_FALSE(monitorSeen);
        EXPECT_FALSE(page.PressActive());
        EXPECT_FALSE(page.IsRunClockRunning());
        EXPECT_EQ(page.TotalLogPath(), page.LogFolder() + "\\" + c.totalLog);
        EXPECT_EQ(platform::GetProfileString(page.TotalLogPath(), "Total Results", "Total", "-", 0),
                  c.total);
        EXPECT_EQ(Counter(kTotalCount), c.total);
        EXPECT_TRUE(Messages().empty()) << Messages().front();
    }
};

// Repeat mode: two sweeps, each with its own detection and totals.
TEST_F(LegacyPressTest, InitialRunsTestLoopSweepsWithoutMonitor) {
    RunsItsSweepsAndCountsThem(
        {&CFirstPropertyPage::OnInitial, 1, {{"TestLoop", "2"}}, true, "2", "Total_Init.log"});
}

// Endless passes end after the pass in which a card failed with StopIfFail set.
TEST_F(LegacyPressTest, EndlessPassesStopAtAFailure) {
    RunsItsSweepsAndCountsThem({&CFirstPropertyPage::OnQC,
                                2,
                                {{"TestInFinity", "1"}, {"StopIfFail", "1"}},
                                true,
                                "2",
                                "Total_QC.log"});
}

// A disabled slot stays out of Initial but takes part in Pretest and Bad Block.
TEST_F(LegacyPressTest, InitialLeavesADisabledSlotOut) {
    RunsItsSweepsAndCountsThem(
        {&CFirstPropertyPage::OnInitial, 1, {{"TestLoop", "1"}}, false, "0", "Total_Init.log"});
}

TEST_F(LegacyPressTest, PretestRunsADisabledSlotAndShowsTheSweepsTime) {
    RunsItsSweepsAndCountsThem({&CFirstPropertyPage::OnPretest, 1, {}, false, "1", "Total_QC.log"});
    const QString clock = FindControl<CIconButton>(m_Page.get(), kTime)->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(clock).hasMatch())
        << clock.toStdString();
}

TEST_F(LegacyPressTest, BadBlockRunsItsSweep) {
    RunsItsSweepsAndCountsThem({&CFirstPropertyPage::OnBadBlock, 1, {}, true, "1", "Total_QC.log"});
}

// Behind USB bridges the detection finds nothing, and QC runs slot 1 on the mapping's first drive.
TEST_F(LegacySweepTest, BehindBridgesQCRunsSlotOneOnTheFirstDrive) {
    sim::BenchConfig config = oxbend_test::TesterBenchConfig(1, "OXBU2A");
    config.mode = sim::BenchMode::Bridge;
    config.slots[0].bridge.usbPort = "1-1";
    m_Bench = sim::Bench::Create(config);
    sim_test::StationModeScope bridges(*m_Bench);
    SetParam("RD Debug", "TestLoop", "1");
    CFirstPropertyPage& page = ShowPage();
    page.OnQC();
    // The job painted slot 1's tile over the sweep's reset text.
    EXPECT_NE(page.Tile(1).GetText(), " 1 ");
    EXPECT_EQ(page.Tile(2).GetText(), " 2 ");
    EXPECT_EQ(page.TotalLogPath(), page.LogFolder() + "\\Total_QC.log");
    EXPECT_EQ(Counter(kTotalCount), "1");
    EXPECT_TRUE(Messages().empty()) << Messages().front();
}

// Another station button ends the monitor of Initial and shows its own caption.
TEST_F(LegacySweepTest, PretestEndsTheMonitorOfInitial) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(1));
    CFirstPropertyPage& page = ShowPage();
    QString pretestCaption;
    WhilePressing([&] { page.OnInitial(); },
                  [&] {
                      if (pretestCaption.isEmpty() && InitialCaption() == "Finish") {
                          page.OnPretest();
                          pretestCaption = FindControl<CIconButton>(&page, kPretest)->text();
                      }
                  });
    EXPECT_EQ(pretestCaption, "Pretest");
    EXPECT_EQ(InitialCaption(), "Initial");
    EXPECT_EQ(gCardMonitorState.load(), 0);
    // Only Initial's sweep was counted.
    EXPECT_EQ(Counter(kTotalCount), "1");
    EXPECT_TRUE(FindControl(&page, kPretest)->isEnabled());
}

TEST_F(LegacySweepTest, ABadProductConfigurationRefusesThePress) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(1));
    CFirstPropertyPage& page = ShowPage();
    SetParam("Device Info", "ControllerType", "XX1000");
    page.OnInitial();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "[Device Info]\r\nControllerType=XX1000\r\non param.ini file NOT correctly !!!"});
    std::filesystem::remove(Root() / "param.ini");
    page.OnQC();
    EXPECT_EQ(Messages().back(), "Don't found param.ini file !!!");
    EXPECT_FALSE(page.PressActive());
    EXPECT_FALSE(gRunBusy.load());
}

// Endless passes without a slot could never be stopped by a failing card: the press ends.
TEST_F(LegacySweepTest, EndlessPassesWithoutATesterEndAfterOnePass) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(0));
    SetParam("RD Debug", "TestInFinity", "1");
    CFirstPropertyPage& page = ShowPage();
    page.OnInitial();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Detect SATA Testers failed !!!"});
    EXPECT_FALSE(page.PressActive());
    EXPECT_FALSE(gRunBusy.load());
    EXPECT_EQ(Counter(kTotalCount), "0");
}

TEST_F(LegacySweepTest, WithLoopTickedAndNoTesterThePassEndsWithoutAPool) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(0));
    CFirstPropertyPage& page = ShowPage();
    FindControl<QCheckBox>(&page, kLoop)->setChecked(true);
    page.OnInitial();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Detect SATA Testers failed !!!"});
    EXPECT_EQ(gCardMonitorState.load(), 0);
    EXPECT_FALSE(page.PressActive());
    EXPECT_TRUE(FindControl(&page, kReloadParam)->isEnabled());
}

}  // namespace
