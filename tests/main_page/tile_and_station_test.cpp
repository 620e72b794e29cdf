// What the main page shows is what the station does: the station list, the "Mode" label and the
// station Start runs agree whatever changed the station; a tile's result dialog shows the report
// of the drive the tile shows, and a tile on which the Scan found an error says what it found; a
// close while the drives the Scan found are still being identified waits for them and says so.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/test_message_dlg.h"
#include "production_run_fixture.h"
#include "set_param/set_param_ids.h"
#include "sim/fault_rule.h"

namespace {

using namespace main_page_ids;
using oxbend_test::BridgeBenchRunTest;
using oxbend_test::ProductionRunTest;

constexpr int kStationMP = 3;
constexpr int kStationQC = 6;

// What a slot's result dialog showed when the operator clicked the slot.
struct SlotDialogView {
    std::string reportFile;
    std::string state;
    std::string code;
    std::string message;
    int reportLines = -1;
    bool openFileEnabled = true;
};

SlotDialogView ClickSlot(CPropertyPage_VLMP& page, int slot) {
    SlotDialogView seen;
    oxbend_test::WhenModal<CTestMessageDlg>([&](CTestMessageDlg& dialog) {
        // The report view fills from its own thread; a moment lets it read what there is.
        oxbend_test::PumpUntil([] { return false; }, 300);
        seen.reportFile = dialog.m_ReportFile;
        seen.state =
            FindControl<QLabel>(&dialog, CTestMessageDlg::IDC_STATE_TEXT)->text().toStdString();
        seen.code = FindControl<QLabel>(&dialog, CTestMessageDlg::IDC_ERROR_CODE_TEXT)
                        ->text()
                        .toStdString();
        seen.message = dialog.m_ErrorMessageText;
        seen.reportLines =
            FindControl<QListWidget>(&dialog, CTestMessageDlg::IDC_LIST_REPORT)->count();
        seen.openFileEnabled =
            FindControl<QPushButton>(&dialog, CTestMessageDlg::IDC_BTN_OPEN_FILE)->isEnabled();
        dialog.reject();
    });
    FindControl<QPushButton>(&page, kFirstSlotButton + slot - 1)->click();
    return seen;
}

std::string StationLabelText(CPropertyPage_VLMP& page) {
    return FindControl<CColorEdit>(&page, kStationLabel)->GetText();
}

// Run QC from the main page; on Set Param press Edit, pick MP, change only the work order and
// Save; back on the main page the station list reads MP with the label, and Start runs MP.
TEST_F(ProductionRunTest, AStationSavedOnSetParamIsTheOneTheListShowsAndStartRuns) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(3));
    const auto page = OpenPage();
    auto* stations = FindControl<QComboBox>(page.get(), kStationList);
    stations->setCurrentIndex(kStationQC);
    page->OnSelchangeStation();
    page->OnScan();
    Observe(*page, [&] { page->OnStart(); });
    ASSERT_EQ(StationLabelText(*page), "QC Mode");

    {
        const ShellOpenHandler previous = SetShellOpenHandler([](const std::string&, ShellVerb) {});
        CThirdPropertyPage setParam;
        setParam.resize(1200, 800);
        setParam.OnSetActive();
        setParam.Logic().BeginEditing();
        setParam.SetListPos(set_param_ids::kStationList, kStationMP);
        setParam.Logic().OnStationChange();
        setParam.SetText(set_param_ids::kWorkingOrder, "WO0002");
        setParam.Logic().OnSaveIni();
        setParam.WaitForWrite();
        SetShellOpenHandler(previous);
    }
    ASSERT_FALSE(m_Boxes.Texts().empty());
    ASSERT_EQ(m_Boxes.Texts().back(), "Create config. ini file OK.")
        << ::testing::PrintToString(m_Boxes.Texts());
    const std::size_t boxesBefore = m_Boxes.Texts().size();

    page->OnSetActive();  // the sheet's tab back to Main Function

    EXPECT_EQ(stations->currentIndex(), kStationMP);
    EXPECT_EQ(StationLabelText(*page), "MP Mode");
    page->OnScan();
    Observe(*page, [&] { page->OnStart(); });
    EXPECT_EQ(m_Boxes.Texts().size(), boxesBefore) << m_Boxes.Texts().back();
    EXPECT_EQ(stations->currentIndex(), kStationMP);
    const std::string mpRoot = ".\\WO0002_" + platform::ComputerName() + "\\MP";
    EXPECT_EQ(platform::GetProfileSection(mpRoot + "\\WO_WO0002_MP.txt", "Results List").size(),
              3u);
}

// Another program changes the station while the page shows it: Start runs nothing, says so, and
// the page shows the station the next Start runs.
TEST_F(ProductionRunTest, StartAfterTheStationWasChangedOutsideThePageShowsItFirst) {
    ASSERT_NO_FATAL_FAILURE(BuildBench(3));
    const auto page = OpenPage();
    page->OnScan();
    SetStationSetting("TestStation", "QC");

    page->OnStart();

    EXPECT_EQ(m_Boxes.Texts(),
              std::vector<std::string>{platform::Format(kStationChangedText, "QC", "QC")});
    EXPECT_EQ(FindControl<QComboBox>(page.get(), kStationList)->currentIndex(), kStationQC);
    EXPECT_EQ(StationLabelText(*page), "QC Mode");
    EXPECT_EQ(platform::GetProfileSection(LogRoot() + "\\WO_WO0001_MP.txt", "Results List").size(),
              0u);
}

// A tile's dialog follows the report of the drive the tile shows: after EraseAll the tile shows
// that run's result and report, also once another station is chosen; after a Scan that finds an
// error, the tile says what the Scan found and has no report of an earlier drive.
TEST_F(BridgeBenchRunTest, ATilesDialogShowsTheReportOfTheDriveTheTileShows) {
    const auto page = OpenPage();
    ASSERT_NO_FATAL_FAILURE(RunStation(*page, 0));
    const SlotDialogView afterRun = ClickSlot(*page, 2);
    ASSERT_NE(afterRun.reportFile.find("\\EA\\D_Reports\\"), std::string::npos)
        << afterRun.reportFile;
    EXPECT_GT(afterRun.reportLines, 0);

    FindControl<QComboBox>(page.get(), kStationList)->setCurrentIndex(kStationMP);
    page->OnSelchangeStation();
    EXPECT_EQ(ClickSlot(*page, 2).reportFile, afterRun.reportFile);

    m_Bench->Slot(2)->InjectFault(*sim::FaultRule::Parse("ata:EC status=2 always"));
    page->OnScan();
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return !page->IsTimerRunning(3); }, 20000));
    ASSERT_EQ(page->Tile(1).GetText(), "Error");
    const SlotDialogView afterScan = ClickSlot(*page, 2);
    EXPECT_EQ(afterScan.reportFile, "");
    EXPECT_EQ(afterScan.reportLines, 0);
    EXPECT_FALSE(afterScan.openFileEnabled);
    EXPECT_EQ(afterScan.state, "Error");
    EXPECT_EQ(afterScan.message.rfind("Scan: ", 0), 0u) << afterScan.message;
    EXPECT_GT(afterScan.message.size(), std::string("Scan: ").size());
    // A drive the Scan identified has no earlier drive's report either.
    const SlotDialogView identified = ClickSlot(*page, 1);
    EXPECT_EQ(identified.reportFile, "");
    EXPECT_EQ(identified.state, "");
}

// The operator closes the window while the identify threads after a bridge Scan wait for drives
// that do not answer, and confirms: the window stays, its tiles say what it waits for, and it
// closes by itself once the drives have answered.
TEST_F(BridgeBenchRunTest, ClosingTheWindowDuringTheIdentifyWaitsForTheDrivesAndSaysSo) {
    CMpToolApp app;
    auto& page = dynamic_cast<CPropertyPage_VLMP&>(*app.MainPage());
    // The identify threads find their drive's device under the device list's lock, which a
    // thread of the test holds until the window has been asked to close: drives that do not
    // answer.
    std::optional<oxbend_test::HeldLock> holder;

    bool identifyingWhenAsked = false;
    bool upWhileIdentifying = false;
    std::vector<std::string> tilesWhileClosing;
    bool closedByItself = false;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& sheet) {
        page.OnScan();
        oxbend_test::PumpUntil([&] { return !page.IsTimerRunning(3); }, 20000);
        holder.emplace(gRootDeviceLock);
        // What the Scan does last, as a drive's arrival does too.
        page.StartAllSlotIdentify();
        identifyingWhenAsked = page.IsWorking();
        m_Boxes.QueueAnswer(platform::DialogResult::Yes);
        sheet.close();
        oxbend_test::PumpUntil([] { return false; }, 150);
        upWhileIdentifying = sheet.isVisible() && page.IsWorking();
        for (int slot = 1; slot <= 8; ++slot) {
            tilesWhileClosing.push_back(page.Tile(slot - 1).GetText());
        }
        holder->Release();
        closedByItself = oxbend_test::PumpUntil([&] { return !sheet.isVisible(); }, 20000);
    });
    EXPECT_FALSE(app.InitInstance());
    holder.reset();

    EXPECT_TRUE(identifyingWhenAsked);
    EXPECT_EQ(m_Boxes.Texts(), std::vector<std::string>{kCloseWhileIdentifyingQuestion});
    EXPECT_TRUE(upWhileIdentifying);
    ASSERT_EQ(tilesWhileClosing.size(), 8u);
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(tilesWhileClosing[slot - 1], slot == 7 ? "" : kClosingWaitTileText)
            << "slot " << slot;
    }
    EXPECT_TRUE(closedByItself);
}

}  // namespace
