// The production run end to end in the window: the main page on a simulated bench of 24 SATA
// tester boards, Scan, then Start at the MP station, in virtual time. While the run goes on the
// page keeps dispatching: the run clock, the tiles and the progress bars move. At the end every
// tile shows "Pass" or its injected failure, and the yield counters, _Summary.log and the results
// list hold the run. Closing the window during a run waits for its slots and totals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "production_run_fixture.h"
#include "ui/set_param_busy.h"

namespace {

using namespace main_page_ids;
using oxbend_test::BridgeBenchRunTest;
using oxbend_test::BridgeBenchTest;
using oxbend_test::kRunTesters;
using oxbend_test::ProductionRunTest;
using oxbend_test::RunObservation;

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
    // Tied to the page: it cannot outlive the test.
    QTimer::singleShot(50, page.get(), [&] {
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
    // Should the sheet never close by itself, the test ends it rather than hang. The watchdog
    // is the test's own and goes with it: it must never fire inside a later test.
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

// The operator closes the window while a Scan asks the testers, and confirms: the window stays up
// until the Scan has ended, then closes by itself. The Later Bad Result page, opened meanwhile,
// says the station is busy and asks no drive.
TEST_F(ProductionRunTest, ClosingTheWindowDuringAScanWaitsForTheScan) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(3));
    InstallHubwalk();
    CMpToolApp app;
    auto& page = dynamic_cast<CPropertyPage_VLMP&>(*app.MainPage());
    // The Scan's worker waits for the port mapping's lock, which a thread of the test holds until
    // the window has been asked to close.
    std::optional<oxbend_test::HeldLock> holder;

    bool scanningWhenAsked = false;
    bool resultPageBusy = false;
    bool upWhileScanning = false;
    bool scanEnded = false;
    bool closedByItself = false;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& sheet) {
        // Runs while the Scan's worker waits and the window dispatches.
        QTimer::singleShot(0, &sheet, [&] {
            scanningWhenAsked = page.IsWorking();
            sheet.GetTabControl()->setCurrentIndex(3);
            // The Later Bad Result page's status line.
            const auto* status = FindControl<CColorEdit>(sheet.GetPage(3), 1821);
            resultPageBusy = status != nullptr && status->GetText() == kStationBusyText;
            m_Boxes.QueueAnswer(platform::DialogResult::Yes);
            sheet.close();
            oxbend_test::PumpUntil([] { return false; }, 150);
            upWhileScanning = sheet.isVisible() && page.IsWorking();
            holder->Release();
        });
        holder.emplace(gPortMappingLock);
        page.OnScan();
        scanEnded = !page.IsWorking();
        closedByItself = oxbend_test::PumpUntil([&] { return !sheet.isVisible(); }, 20000);
    });
    EXPECT_FALSE(app.InitInstance());
    holder.reset();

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
    std::optional<oxbend_test::HeldLock> hold;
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
        hold.emplace(gPortMappingLock);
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
        const ShellOpenHandler previous = SetShellOpenHandler([](const std::string&, ShellVerb) {});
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