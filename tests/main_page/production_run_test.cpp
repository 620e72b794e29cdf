// The production run end to end in the window: the main page on a simulated bench of 24 SATA
// tester boards, Scan, then Start at the MP station, in virtual time. While the run goes on the
// page keeps dispatching: the run clock, the tiles and the progress bars move. At the end every
// tile shows "Pass" or its injected failure, and the yield counters, _Summary.log and the results
// list hold the run. Closing the window during a run waits for its slots and totals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui_recorder.h"
#include "sim/bench.h"
#include "slot_engine/station_globals.h"
#include "support/after_rdt_drive.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "support/tester_bench.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"
#include "ui/control_ids.h"
#include "ui/icon_button.h"
#include "ui/mp_tool_app.h"
#include "ui/property_sheet_with_logo_dlg.h"
#include "set_param/third_property_page.h"
#include "ui/qt_test_app.h"
#include "ui/set_param_busy.h"
#include "ui/shell_open.h"
#include "ui/station_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace main_page_ids;

constexpr int kRunTesters = 24;

// What the page showed while the run went on, sampled from the GUI thread.
struct RunObservation {
    std::set<std::string> clockTexts;
    std::set<int> slotsSeenTesting;
    std::set<int> slotsSeenInProgress;
    int samples = 0;
};

class ProductionRunTest : public oxbend_test::SampleStationTest {
protected:
    ProductionRunTest() : m_Provider(m_Boxes) {
        oxbend_test::CopySampleStation(Root());
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=0011AABBCC\r\n");
        SetStationSetting("VL_U2A", "0");
        SetStationSetting("SlotNumber", "24");
        SetStationSetting("TestStation", "MP");
        // The run's temporary folder lies under the program's folder, which other test
        // programs share: without a drive for it, it lies in this station instead.
        platform::SetDriveFolder('Z', {});
    }

    void SetUp() override { m_Time = std::make_unique<platform::VirtualTimeScope>(); }

    // `testers` tester boards in slots 1 onward, each drive as the RDT station leaves it; slot 4
    // holds an unknown controller and slot 9 a drive whose SMART fails.
    void BuildBench(int testers) {
        sim::BenchConfig config = oxbend_test::TesterBenchConfig(testers, "OXBGUI");
        config.slots[3].drive.icVersionCode = 3;
        if (testers >= 9) {
            config.slots[8].drive.smartThresholdExceeded = true;
        }
        UseTesterBench(config);
    }

    // The bench of `config`, each drive it holds as the RDT station leaves it.
    void UseTesterBench(const sim::BenchConfig& config) {
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
        fs::create_directories(Root() / "Prep" / "D_Reports");
        for (const sim::SlotConfig& slotConfig : config.slots) {
            if (!slotConfig.drive.present) {
                continue;
            }
            const int slot = slotConfig.slot;
            CSlotDevice device(static_cast<std::uint32_t>(slot), LinkMode::kSataTester, 1, slot,
                               "C:\\Prep", nullptr, nullptr);
            ASSERT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, true), "") << slot;
        }
    }

    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        m_Time.reset();
        // Scan filled the process-wide drive table; the next test starts without drives.
        for (auto& drive : gDeviceNum) {
            drive = 0;
        }
    }

    std::unique_ptr<CPropertyPage_VLMP> OpenPage() {
        auto page = std::make_unique<CPropertyPage_VLMP>();
        page->resize(1400, 900);
        page->show();
        page->OnSetActive();
        return page;
    }

    // Samples the page every 20 ms while `action` runs; each sample also lets a second of the
    // GUI thread's virtual time pass and runs the run clock's tick.
    RunObservation Observe(CPropertyPage_VLMP& page, const std::function<void()>& action) {
        RunObservation seen;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            ++seen.samples;
            platform::SleepMs(1000);
            if (page.IsTimerRunning(2)) {
                page.OnTimer(2);
            }
            seen.clockTexts.insert(
                FindControl<QPushButton>(&page, kRunClock)->text().toStdString());
            for (int slot = 1; slot <= kRunTesters; ++slot) {
                if (IsTesting(page.Tile(slot - 1))) {
                    seen.slotsSeenTesting.insert(slot);
                }
                if (FindControl<QProgressBar>(&page, kFirstSlotProgress + slot - 1)->value() > 0) {
                    seen.slotsSeenInProgress.insert(slot);
                }
            }
        });
        sampler.start(20);
        action();
        sampler.stop();
        return seen;
    }

    // As the operator does it: the station chosen on the main page, Scan, and Start once the
    // identify threads are done.
    void RunStation(CPropertyPage_VLMP& page, int station) {
        FindControl<QComboBox>(&page, main_page_ids::kStationList)->setCurrentIndex(station);
        page.OnSelchangeStation();
        page.OnScan();
        ASSERT_TRUE(oxbend_test::PumpUntil([&] { return !page.IsTimerRunning(3); }, 20000));
        Observe(page, [&] { page.OnStart(); });
        EXPECT_TRUE(m_Boxes.Texts().empty()) << m_Boxes.Texts().front();
    }

    // The line from the main page, the stations chosen in turn: every drive of `onLine` passes
    // each station but the drives of `rdtResultFailures`, which fail at RDTResult with their
    // codes and are then taken off the bench.
    void RunBenchLine(CPropertyPage_VLMP& page, std::initializer_list<int> stations,
                      std::set<int> onLine, const std::map<int, std::string>& rdtResultFailures);

    static bool IsTesting(CColorEdit& tile) { return tile.GetText().rfind("Testing", 0) == 0; }
    static bool AnyTileTesting(CPropertyPage_VLMP& page, int slots) {
        for (int slot = 1; slot <= slots; ++slot) {
            if (IsTesting(page.Tile(slot - 1))) {
                return true;
            }
        }
        return false;
    }

    std::string LogRoot() const { return ".\\WO0001_" + platform::ComputerName() + "\\MP"; }
    std::string Log(const char* file, const char* section, const char* key) const {
        return platform::GetProfileString(LogRoot() + "\\" + file, section, key, "<missing>", 0);
    }

    platform::RecordingMessageBox m_Boxes;
    platform::ScopedMessageBoxProvider m_Provider;
    std::unique_ptr<platform::VirtualTimeScope> m_Time;
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::StationModeScope> m_Mode;
};

TEST_F(ProductionRunTest, ScanThenStartRunsEveryTesterAndCountsTheRun) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(kRunTesters));
    const auto page = OpenPage();

    page->OnScan();
    EXPECT_TRUE(m_Boxes.Texts().empty());
    for (int slot = 1; slot <= kRunTesters; ++slot) {
        EXPECT_EQ(FindControl<QPushButton>(page.get(), kFirstSlotButton + slot - 1)->text(),
                  QString::number(slot));
    }
    EXPECT_EQ(page->TesterFirmwareText(), "3.08");

    bool busyDuringRun = false;
    bool settingsLockedDuringRun = false;
    QTimer::singleShot(50, [&] {
        busyDuringRun = gRunBusy.load() && page->IsRunActive();
        settingsLockedDuringRun =
            !FindControl<QComboBox>(page.get(), main_page_ids::kStationList)->isEnabled() &&
            !FindControl<QComboBox>(page.get(), kParamIniList)->isEnabled();
        // A second Start while the run goes on is refused.
        page->OnStart();
    });
    const RunObservation seen = Observe(*page, [&] { page->OnStart(); });

    EXPECT_TRUE(busyDuringRun);
    EXPECT_TRUE(settingsLockedDuringRun);
    EXPECT_FALSE(gRunBusy.load());
    EXPECT_FALSE(page->IsRunActive());
    EXPECT_TRUE(FindControl<QPushButton>(page.get(), kStart)->isEnabled());
    EXPECT_TRUE(FindControl<QComboBox>(page.get(), main_page_ids::kStationList)->isEnabled());
    EXPECT_TRUE(m_Boxes.Texts().empty());

    // The window lived through the run, and what it shows moved.
    EXPECT_GT(seen.samples, 5);
    EXPECT_GT(seen.clockTexts.size(), 2u);
    // A sample every 20 ms may miss a slot that fails at once.
    EXPECT_GE(seen.slotsSeenTesting.size(), static_cast<std::size_t>(kRunTesters / 2));
    EXPECT_FALSE(seen.slotsSeenInProgress.empty());

    const std::map<int, std::string> failures = {{4, "I_V01"}, {9, "F_x26"}};
    for (int slot = 1; slot <= kRunTesters; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        CColorEdit& tile = page->Tile(slot - 1);
        const auto failure = failures.find(slot);
        if (failure == failures.end()) {
            EXPECT_EQ(gSlotResult[slot - 1].load(), 1);
            EXPECT_EQ(tile.GetText().substr(0, 4), "Pass") << tile.GetText();
        } else {
            EXPECT_EQ(gSlotResult[slot - 1].load(), 0);
            EXPECT_EQ(tile.GetStateText().Get(), "Error");
            EXPECT_EQ(tile.GetErrorCodeText().Get(), tile.GetText().substr(0, 5));
        }
    }

    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Total"), "24");
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Good"), "22");
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Bad"), "2");
    EXPECT_EQ(FindControl<QLineEdit>(page.get(), kTotalCount)->text(), "24");
    EXPECT_EQ(FindControl<QLineEdit>(page.get(), kPassCount)->text(), "22");
    EXPECT_EQ(FindControl<QLineEdit>(page.get(), kFailCount)->text(), "2");
    EXPECT_EQ(Log("_Summary.log", "Results", "Pass"), "22");
    EXPECT_EQ(Log("_Summary.log", "Results", "TotalErrorCount"), "2");
    for (const auto& [slot, code] : failures) {
        EXPECT_EQ(Log("_Summary.log", "ErrorList", code.c_str()), "1") << code;
    }
    EXPECT_EQ(platform::GetProfileSection(LogRoot() + "\\WO_WO0001_MP.txt", "Results List").size(),
              static_cast<std::size_t>(kRunTesters));
    // The block-information files went to this station's temporary folder.
    EXPECT_TRUE(Exists("Configuration/Temp/#1.bin"));
}

TEST_F(ProductionRunTest, ATwoLoopRunWritesTheTotalsAfterEachLoop) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(4));
    // Into the configuration the page makes active when it opens (the sample's stored one).
    const auto page = OpenPage();
    ASSERT_TRUE(platform::WriteProfileString(".\\param.ini", "RD Debug", "TestLoop", "2"));
    page->OnScan();

    const RunObservation seen = Observe(*page, [&] { page->OnStart(); });

    EXPECT_GT(seen.clockTexts.size(), 2u);
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Total"), "8");
    const int good = platform::TextToInt(Log("Total_Init.log", "Total Results", "Good"));
    const int bad = platform::TextToInt(Log("Total_Init.log", "Total Results", "Bad"));
    EXPECT_EQ(good + bad, 8);
    EXPECT_GE(bad, 2);  // the injected failure fails again
    EXPECT_EQ(Log("_Summary.log", "ErrorList", "I_V01"), "2");
}

// A tester whose slot holds no card: after the run its tile is white and empty, as a missing
// card is shown, and the totals count only the cards that were there.
TEST_F(ProductionRunTest, AnEmptyTesterSlotShowsAsMissingAfterTheRun) {
    sim::BenchConfig config = oxbend_test::TesterBenchConfig(3, "OXBGUI");
    config.slots[1].drive.present = false;
    ASSERT_NO_FATAL_FAILURE(UseTesterBench(config));
    const auto page = OpenPage();
    page->OnScan();
    Observe(*page, [&] { page->OnStart(); });

    EXPECT_TRUE(m_Boxes.Texts().empty());
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        CColorEdit& tile = page->Tile(slot - 1);
        if (slot == 2) {
            EXPECT_EQ(gSlotResult[slot - 1].load(), 4);
            EXPECT_EQ(tile.GetText(), "");
            EXPECT_EQ(tile.PaintBackColor(), platform::Rgb(255, 255, 255));
            EXPECT_NE(tile.GetStateText().Get(), "Error");
        } else {
            EXPECT_EQ(gSlotResult[slot - 1].load(), 1);
            EXPECT_EQ(tile.GetText().substr(0, 4), "Pass") << tile.GetText();
        }
    }
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Total"), "2");
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Good"), "2");
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Bad"), "0");
}

// The operator closes the window while the slots are testing and confirms: the window stays up
// while they run, the run ends whole (the second of two loops is not begun), its totals are
// written, and then the sheet closes by itself and the program's start-up returns.
TEST_F(ProductionRunTest, ClosingTheWindowDuringARunWaitsForTheSlotsAndTheTotals) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(3));
    ASSERT_TRUE(platform::WriteProfileString(".\\param.ini", "RD Debug", "TestLoop", "2"));
    InstallHubwalk();
    CMpToolApp app;
    auto& page = dynamic_cast<CPropertyPage_VLMP&>(*app.MainPage());
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg&) {
        page.OnScan();
        FindControl<QPushButton>(&page, kStart)->click();
    });
    bool closeRequested = false;
    int samplesUpWhileRunning = 0;
    int samplesHiddenWhileRunning = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* sheet = dynamic_cast<CPropertySheetWithLogoDlg*>(page.window());
        if (sheet == nullptr || !page.IsRunActive()) {
            return;
        }
        if (closeRequested) {
            int& samples = sheet->isVisible() ? samplesUpWhileRunning : samplesHiddenWhileRunning;
            ++samples;
        } else if (AnyTileTesting(page, 3)) {
            m_Boxes.QueueAnswer(platform::DialogResult::Yes);
            sheet->close();
            closeRequested = true;
        }
    });
    closer.start(20);
    // Should the sheet never close by itself, the test ends it rather than hang. The timer goes
    // with the test: it must not fire inside a later one.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* sheet = dynamic_cast<CPropertySheetWithLogoDlg*>(page.window())) {
            ADD_FAILURE() << "the sheet did not close after the run";
            sheet->done(0);
        }
    });
    watchdog.start(60000);

    Observe(page, [&] { EXPECT_FALSE(app.InitInstance()); });
    closer.stop();

    EXPECT_TRUE(closeRequested);
    EXPECT_EQ(m_Boxes.Texts(), std::vector<std::string>{kCloseWhileWorkingQuestion});
    EXPECT_GT(samplesUpWhileRunning, 0);
    EXPECT_EQ(samplesHiddenWhileRunning, 0);
    EXPECT_FALSE(page.IsRunActive());
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(gSlotResult[slot - 1].load(), 1);
        EXPECT_EQ(page.Tile(slot - 1).GetText().substr(0, 4), "Pass")
            << page.Tile(slot - 1).GetText();
    }
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Total"), "3");
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Good"), "3");
    EXPECT_EQ(Log("_Summary.log", "Results", "Pass"), "3");
    EXPECT_NE(Log("_Summary.log", "Time", "End Time"), "");
    EXPECT_EQ(platform::GetProfileSection(LogRoot() + "\\WO_WO0001_MP.txt", "Results List").size(),
              3u);
    EXPECT_EQ(dynamic_cast<CPropertySheetWithLogoDlg*>(page.window()), nullptr) << "sheet gone";
}

// Holds the port mapping's lock on a thread of the test while it lives or until released: a
// Scan's worker waits for it meanwhile, and the window dispatches.
class PortMappingHold {
public:
    PortMappingHold() {
        std::promise<void> held;
        m_Thread = std::thread([&held, release = m_Release.get_future()] {
            const std::lock_guard<std::mutex> lock(gPortMappingLock);
            held.set_value();
            release.wait();
        });
        held.get_future().wait();
    }
    ~PortMappingHold() {
        Release();
        m_Thread.join();
    }
    PortMappingHold(const PortMappingHold&) = delete;
    PortMappingHold& operator=(const PortMappingHold&) = delete;
    void Release() {
        if (!m_Released) {
            m_Released = true;
            m_Release.set_value();
        }
    }

private:
    std::promise<void> m_Release;
    bool m_Released = false;
    std::thread m_Thread;
};

// The operator closes the window while a Scan asks the testers, and confirms: the window stays up
// until the Scan has ended, then closes by itself. The Later Bad Result page, opened meanwhile,
// says the station is busy and asks no drive.
TEST_F(ProductionRunTest, ClosingTheWindowDuringAScanWaitsForTheScan) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(3));
    InstallHubwalk();
    CMpToolApp app;
    auto& page = dynamic_cast<CPropertyPage_VLMP&>(*app.MainPage());
    std::unique_ptr<PortMappingHold> hold;

    bool scanningWhenAsked = false;
    bool resultPageBusy = false;
    bool upWhileScanning = false;
    bool scanEnded = false;
    bool closedByItself = false;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& sheet) {
        // Runs while the Scan's worker waits and the window dispatches.
        QTimer::singleShot(0, [&] {
            scanningWhenAsked = page.IsWorking();
            sheet.GetTabControl()->setCurrentIndex(3);
            // The Later Bad Result page's status line.
            const auto* status = FindControl<CColorEdit>(sheet.GetPage(3), 1821);
            resultPageBusy = status != nullptr && status->GetText() == kStationBusyText;
            m_Boxes.QueueAnswer(platform::DialogResult::Yes);
            sheet.close();
            oxbend_test::PumpUntil([] { return false; }, 150);
            upWhileScanning = sheet.isVisible() && page.IsWorking();
            hold->Release();
        });
        hold = std::make_unique<PortMappingHold>();
        page.OnScan();
        scanEnded = !page.IsWorking();
        closedByItself = oxbend_test::PumpUntil([&] { return !sheet.isVisible(); }, 20000);
    });
    EXPECT_FALSE(app.InitInstance());
    hold.reset();

    EXPECT_TRUE(scanningWhenAsked);
    EXPECT_TRUE(resultPageBusy);
    EXPECT_TRUE(upWhileScanning);
    EXPECT_TRUE(scanEnded);
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(m_Boxes.Texts(), std::vector<std::string>{kCloseWhileWorkingQuestion});
}

// While a Scan asks the testers, the Set Param page writes no configuration and sends no drive
// anything: each of its actions says the station is busy.
TEST_F(ProductionRunTest, WhileAScanAsksTheTestersSetParamRefusesItsActions) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(3));
    InstallHubwalk();
    CMpToolApp app;
    auto& page = dynamic_cast<CPropertyPage_VLMP&>(*app.MainPage());
    std::unique_ptr<PortMappingHold> hold;
    const char* const files[] = {"param.ini", "Configuration/System/MPToolSetting.ini",
                                 "INI_files/ini_Toshiba(98)/OXBEND_A100_98 3C 98 B3 76 72 08.ini"};
    bool scanningThroughout = false;
    std::vector<std::string> changed;
    oxbend_test::SetParamBusyOutcome outcome;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& sheet) {
        QTimer::singleShot(0, [&] {
            auto& setParam = dynamic_cast<CThirdPropertyPage&>(*sheet.GetPage(1));
            const bool scanning = page.IsWorking();
            std::vector<std::string> before;
            for (const char* file : files) {
                before.push_back(ReadFile(file));
            }
            outcome = oxbend_test::TrySetParamActions(setParam, m_Boxes);
            for (std::size_t i = 0; i < std::size(files); ++i) {
                if (ReadFile(files[i]) != before[i]) {
                    changed.emplace_back(files[i]);
                }
            }
            scanningThroughout = scanning && page.IsWorking();
            hold->Release();
        });
        hold = std::make_unique<PortMappingHold>();
        page.OnScan();
        sheet.close();
    });
    EXPECT_FALSE(app.InitInstance());
    hold.reset();

    EXPECT_TRUE(scanningThroughout);
    EXPECT_EQ(outcome.said, std::vector<std::string>(6, kStationBusyText));
    EXPECT_FALSE(outcome.saveDialogOpened);
    EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
    EXPECT_FALSE(Exists("busy.ini"));
}

// The sample station as the README starts it: eight USB bridges (slot 7 without a drive),
// Hubwalk mapping the bridges to the slots; the drives fresh as the bench file makes them.
class BridgeBenchTest : public ProductionRunTest {
protected:
    BridgeBenchTest() {
        SetStationSetting("VL_U2A", "1");
        SetStationSetting("SlotNumber", "8");
        InstallHubwalk();
    }

    void SetUp() override {
        ProductionRunTest::SetUp();
        DeleteHubwalkLoader();
        std::string error;
        m_Bench = sim::Bench::Load(".\\bench\\bridge_8_slots.ini", &error);
        ASSERT_NE(m_Bench, nullptr) << error;
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
    }

    void TearDown() override {
        ProductionRunTest::TearDown();
        DeleteHubwalkLoader();
    }

    // The bench's drives from EraseAll on; the two with a defect fail at RDTResult.
    void RunLine(std::initializer_list<int> stations) {
        const auto page = OpenPage();
        RunBenchLine(*page, stations, {1, 2, 3, 4, 5, 6, 8}, {{6, "F_T31"}, {8, "D_T07"}});
    }
};

// The bridge bench's drives as the RDT station leaves them, without RDT logs.
class BridgeBenchRunTest : public BridgeBenchTest {
protected:
    void SetUp() override {
        BridgeBenchTest::SetUp();
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
        fs::create_directories(Root() / "Prep" / "D_Reports");
        for (const auto& slot : m_Bench->Slots()) {
            const int slotNo = slot->config.slot;
            if (!slot->config.drive.present) {
                continue;
            }
            CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo),
                               sim_test::LinkModeOf(*m_Bench), 1, slotNo, "C:\\Prep", nullptr,
                               nullptr);
            ASSERT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, false), "") << slotNo;
        }
    }
};

// The line from the main page on fresh drives: the stations chosen in turn, Scan, Start. The
// drives with a defect fail at RDTResult and the operator takes them off the bench; every other
// tile reads "Pass" at every station.
void ProductionRunTest::RunBenchLine(CPropertyPage_VLMP& page,
                                     std::initializer_list<int> stations, std::set<int> onLine,
                                     const std::map<int, std::string>& rdtResultFailures) {
    const std::size_t passing = onLine.size() - rdtResultFailures.size();
    for (const int station : stations) {
        SCOPED_TRACE("station " + std::to_string(station));
        ASSERT_NO_FATAL_FAILURE(RunStation(page, station));
        for (const int slot : std::set<int>(onLine)) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            CColorEdit& tile = page.Tile(slot - 1);
            const auto failure = rdtResultFailures.find(slot);
            if (station == 2 && failure != rdtResultFailures.end()) {
                EXPECT_EQ(tile.GetStateText().Get(), "Error") << tile.GetText();
                EXPECT_EQ(tile.GetErrorCodeText().Get(), tile.GetText().substr(0, 5));
                EXPECT_EQ(gSlotResult[slot - 1].load(), 0);
                m_Bench->PullDrive(slot);
                onLine.erase(slot);
                continue;
            }
            EXPECT_EQ(tile.GetStateText().Get(), "Pass") << tile.GetText();
            EXPECT_EQ(gSlotResult[slot - 1].load(), 1);
        }
    }
    EXPECT_EQ(onLine.size(), passing);
}

// EraseAll, RDT, RDTResult, MP and QC.
TEST_F(BridgeBenchTest, FreshDrivesPassTheWholeLineFromTheMainPage) {
    RunLine({0, 1, 2, 3, 6});
}

// The operator saves the sample's configuration on the Set Param page after a Detect, editing
// nothing: the line runs on what was saved as it ran on the sample.
TEST_F(BridgeBenchTest, TheLinePassesAfterTheConfigurationIsSavedUnedited) {
    {
        platform::RecordingMessageBox boxes;
        platform::ScopedMessageBoxProvider provider(boxes);
        const ShellOpenHandler previous =
            SetShellOpenHandler([](const std::string&, ShellVerb) {});
        CThirdPropertyPage setParam;
        setParam.resize(1200, 800);
        setParam.OnSetActive();
        setParam.Logic().BeginEditing();
        setParam.Logic().OnDetect();
        setParam.Logic().OnSaveIni();
        setParam.WaitForWrite();
        SetShellOpenHandler(previous);
        ASSERT_FALSE(boxes.Texts().empty());
        ASSERT_EQ(boxes.Texts().back(), "Create config. ini file OK.")
            << ::testing::PrintToString(boxes.Texts());
    }
    EXPECT_EQ(platform::GetProfileString(".\\param.ini", "Flash Info", "Flh_Number", "", 0), "4");
    RunLine({0, 1, 2, 3});
}

// The sample's tester bench (slot 4 holds no card; slot 3's blocks go bad under its RDT).
class TesterBenchTest : public ProductionRunTest {
protected:
    TesterBenchTest() { SetStationSetting("SlotNumber", "8"); }

    void SetUp() override {
        ProductionRunTest::SetUp();
        std::string error;
        m_Bench = sim::Bench::Load(".\\bench\\tester_4_slots.ini", &error);
        ASSERT_NE(m_Bench, nullptr) << error;
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
    }
};

// One of the Set Param page's writing actions, run at MP with nothing edited.
struct UneditedWrite {
    const char* name;
    std::function<void(CThirdPropertyPage&, platform::RecordingMessageBox&)> run;
};

class TesterBenchUneditedTest : public TesterBenchTest,
                                public ::testing::WithParamInterface<UneditedWrite> {};

// The operator writes the sample's configuration on the Set Param page, editing nothing, and the
// next start takes the stored configuration over param.ini: the line runs on what was written as
// it ran on the sample.
TEST_P(TesterBenchUneditedTest, TheLinePassesOnWhatWasWritten) {
    {
        platform::RecordingMessageBox boxes;
        platform::ScopedMessageBoxProvider provider(boxes);
        const ShellOpenHandler previous =
            SetShellOpenHandler([](const std::string&, ShellVerb) {});
        CThirdPropertyPage setParam;
        setParam.resize(1200, 800);
        setParam.OnSetActive();
        setParam.Logic().BeginEditing();
        GetParam().run(setParam, boxes);
        setParam.WaitForWrite();
        SetShellOpenHandler(previous);
        ASSERT_FALSE(boxes.Texts().empty());
        ASSERT_EQ(boxes.Texts().back(), "Create config. ini file OK.")
            << ::testing::PrintToString(boxes.Texts());
    }
    const auto page = OpenPage();
    RunBenchLine(*page, {0, 1, 2, 3, 6}, {1, 2, 3}, {{3, "F_T31"}});
}

INSTANTIATE_TEST_SUITE_P(
    SampleStation, TesterBenchUneditedTest,
    ::testing::Values(
        UneditedWrite{"CreateIni",
                      [](CThirdPropertyPage& page, platform::RecordingMessageBox& boxes) {
                          boxes.QueueAnswer(platform::DialogResult::Ok);   // the drive's summary
                          boxes.QueueAnswer(platform::DialogResult::Yes);  // the DDR size
                          boxes.QueueAnswer(platform::DialogResult::Yes);  // replace the file
                          page.Logic().OnCreateIni();
                      }},
        UneditedWrite{"Save",
                      [](CThirdPropertyPage& page, platform::RecordingMessageBox&) {
                          page.Logic().OnSaveIni();
                      }},
        UneditedWrite{"SaveAs",
                      [](CThirdPropertyPage& page, platform::RecordingMessageBox&) {
                          page.Logic().OnSaveIniAs(std::string("saved as.ini"));
                      }}),
    [](const ::testing::TestParamInfo<UneditedWrite>& info) { return info.param.name; });

// MP checks the RDT table each drive's RDT left: a drive that has passed MP runs its MP firmware
// and is refused by MP, with the reason on its tile; ReMP, whose section of the sample does not
// check the table, runs MP on it again.
TEST_F(TesterBenchTest, ADriveThatPassedMPRunsMPAgainAtReMP) {
    const auto page = OpenPage();
    ASSERT_NO_FATAL_FAILURE(RunBenchLine(*page, {0, 1, 2, 3}, {1, 2, 3}, {{3, "F_T31"}}));
    ASSERT_NO_FATAL_FAILURE(RunStation(*page, 3));
    // The codes of "Device run on Normal Code(...), Can't get RDT Table.!!!" (M_T23, M_T29) and
    // "... And have RDT Good Card Mark!!!" (M_T49).
    const std::set<std::string> normalCode = {"0x116", "0x11C", "0x130"};
    for (const int slot : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(gSlotResult[slot - 1].load(), 0);
        EXPECT_TRUE(normalCode.count(page->Tile(slot - 1).GetErrorCodeText().Get()))
            << page->Tile(slot - 1).GetText();
    }
    ASSERT_NO_FATAL_FAILURE(RunStation(*page, 4));
    for (const int slot : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(gSlotResult[slot - 1].load(), 1);
        EXPECT_EQ(page->Tile(slot - 1).GetStateText().Get(), "Pass")
            << page->Tile(slot - 1).GetText();
    }
}

TEST_F(BridgeBenchRunTest, ScanIdentifiesEachDriveOnItsTileAndStartRunsThem) {
    const auto page = OpenPage();
    page->OnScan();

    // The probe found the drives' flash and loaded the stored configuration that names it.
    EXPECT_EQ(FindControl<QComboBox>(page.get(), kParamIniList)->currentText().toStdString(),
              "INI_files\\ini_Toshiba(98)\\OXBEND_A100_98 3C 98 B3 76 72 08.ini");
    EXPECT_EQ(platform::GetProfileString(".\\param.ini", "Device Info", "ControllerType", "", 0),
              "BR6120");

    // The identify threads leave their texts; the page's timer shows them and stops.
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return !page->IsTimerRunning(3); }, 20000));
    for (int slot = 1; slot <= 8; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const std::string text = page->Tile(slot - 1).GetText();
        if (slot == 7) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_NE(text.find(platform::Format("*OXBSIM0000*%02d*", slot)), std::string::npos)
            << text;
    }

    Observe(*page, [&] { page->OnStart(); });

    EXPECT_TRUE(m_Boxes.Texts().empty()) << m_Boxes.Texts().front();
    for (int slot = 1; slot <= 8; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const std::string state = page->Tile(slot - 1).GetStateText().Get();
        if (slot == 7) {
            // A slot without a drive runs nothing and is never shown failed.
            EXPECT_EQ(gSlotResult[slot - 1].load(), -1);
            EXPECT_EQ(page->Tile(slot - 1).GetText(), "");
            EXPECT_NE(page->Tile(slot - 1).PaintBackColor(), platform::Rgb(255, 0, 0));
            continue;
        }
        EXPECT_TRUE(state == "Pass" || state == "Error")
            << state << " " << page->Tile(slot - 1).GetText();
        EXPECT_EQ(gSlotResult[slot - 1].load(), state == "Pass" ? 1 : 0);
    }
    EXPECT_EQ(Log("Total_Init.log", "Total Results", "Total"), "7");
}

// A pass whose automatic capacity came out below the product's size: the tile's first line is
// "Pass" with the down arrow, and the bad-block summary's temperature carries the degree sign.
// Both are Big5 bytes: the tile keeps them as they are and shows "↓" and "°".
TEST_F(BridgeBenchRunTest, AReducedCapacityPassShowsTheBig5ArrowAndDegreeSign) {
    // The first offered size allows no bad block at all, so each drive takes the second. Scan
    // loads the stored configuration that names the drives' flash, so that file holds them.
    const std::string stored =
        ".\\INI_files\\ini_Toshiba(98)\\OXBEND_A100_98 3C 98 B3 76 72 08.ini";
    for (const auto& [key, value] : {std::pair{"AutoCapacity_Enable", "1"},
                                     {"SetSSDSize", "16"},
                                     {"AutoCapacity_SizeArray", "16,8"},
                                     {"AutoCapacity_MaxBadPercent", "0,100"}}) {
        ASSERT_TRUE(platform::WriteProfileString(stored, "Options", key, value));
    }
    const auto page = OpenPage();
    ASSERT_NO_FATAL_FAILURE(RunStation(*page, 3));

    int passes = 0;
    for (int slot = 1; slot <= 8; ++slot) {
        if (gSlotResult[slot - 1].load() != 1) {
            continue;
        }
        ++passes;
        SCOPED_TRACE("slot " + std::to_string(slot));
        const std::string text = page->Tile(slot - 1).GetText();
        EXPECT_EQ(text.rfind("Pass\xA1\xF5*", 0), 0u) << text;
        // The degree sign is the byte pair A2 58, 58 being 'X'.
        EXPECT_NE(text.find("*T(\xA2XC):0*"), std::string::npos) << text;
        const QStringList shown = page->Tile(slot - 1).ShownLines();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.front(), QStringLiteral("Pass\u2193"));
        EXPECT_TRUE(shown.contains(QStringLiteral("T(\u00B0C):0")))
            << shown.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_GE(passes, 5);
}

}  // namespace
