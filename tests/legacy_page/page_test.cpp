// The legacy station page created on its own, as a test or a sheet would: its initialisation,
// its tester detection on a simulated bench, its grid, its counters and its commands.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "legacy_page/first_page_ids.h"
#include "legacy_page_fixture.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "slot_engine/station_globals.h"
#include "ui/control_ids.h"
#include "ui/qt_test_app.h"
#include "ui/station_ui_globals.h"

namespace {

using legacy_page_test::LegacyPageTest;
using legacy_page_test::TesterAt;
using namespace first_page_ids;

// Drives a real page widget through its public calls and button clicks, then reads back its
// controls, the station globals and the files it wrote. The usual path is to write settings or log
// files, build the bench if testers matter, call ShowPage, act, and then check. Settings have to
// be in place before ShowPage or a later OnSetActive, since that is when the page reads them.
// Detection is a separate step, started by DetectTesters or the detect button.
bool Shown(CFirstPropertyPage& page, QWidget& control) {
    // Asks whether the control would be visible if the page were, so the tests need not open a
    // window.
    return control.isVisibleTo(&page);
}

ControlRect RectOf(const QWidget& control) {
    // Geometry is relative to the parent widget, which lets the result be compared directly with
    // the rectangles of a layout plan.
    const QRect r = control.geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

TEST_F(LegacyPageTest, DetectsItsTestersAtInitialisation) {
    MakeBench({{3, 5}, {7, 9}});
    CFirstPropertyPage& page = ShowPage();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_TRUE(page.TestersReady());
    // This call does the probing; after ShowPage alone the device numbers are still 0, as the
    // detect button test shows.
    page.DetectTesters();
    EXPECT_TRUE(Messages().empty());
    for (int slot = 1; slot <= 24; ++slot) {
        // Boxes are filled by tester number, not by order of discovery: testers 3 and 7 fill boxes
        // 3 and 7, and the others stay blank.
        const std::string expected = slot == 3 || slot == 7 ? std::to_string(slot) : "";
        EXPECT_EQ(page.SlotNumberBox(slot).text().toStdString(), expected) << slot;
    }
    EXPECT_EQ(page.TesterFinder().devicenum[3], 5u);
    EXPECT_EQ(page.TesterFinder().devicenum[7], 9u);
    EXPECT_EQ(page.TesterKind(3), 4);
    EXPECT_EQ(page.TesterKind(7), 4);
    EXPECT_EQ(page.FwOutdatedMark(3), 0);
    EXPECT_EQ(page.TesterFwVersion(), "3.08");
}

TEST_F(LegacyPageTest, OutdatedTesterFirmwareIsReportedPerSlotAndStopsTheNextSweep) {
    // Slots 3 and 7 get major versions 2 and 1, while slot 4 keeps the default of 3 and must pass.
    MakeBench({{3, 5, 2}, {4, 6}, {7, 9, 1}});
    CFirstPropertyPage& page = ShowPage();
    page.DetectTesters();
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Error: T_x08 !\nTesters_3, need update new firmware after V3.08\n",
                              "Error: T_x08 !\nTesters_7, need update new firmware after V3.08\n",
                          }));
    // One outdated tester is enough to make the whole page not ready, even though slot 4 is
    // accepted and still gets its number.
    EXPECT_FALSE(page.TestersReady());
    EXPECT_EQ(page.FwOutdatedMark(3), 0xF0);
    EXPECT_EQ(page.FwOutdatedMark(4), 0);
    EXPECT_EQ(page.FwOutdatedMark(7), 0xF0);
    EXPECT_EQ(page.SlotNumberBox(4).text(), QStringLiteral("4"));
}

TEST_F(LegacyPageTest, NoTesterIsReportedAndKeepsTheSlotNumbers) {
    MakeBench({});
    CFirstPropertyPage& page = ShowPage();
    // Showing the page on an empty bench is silent; the message belongs to the explicit detection
    // below.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    page.DetectTesters();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Detect SATA Testers failed !!!"});
    // Finding no tester does not clear the ready state, unlike finding one with outdated firmware.
    EXPECT_TRUE(page.TestersReady());
}

TEST_F(LegacyPageTest, DetectButtonProbesOnlyOutsideASweep) {
    MakeBench({{3, 5}});
    CFirstPropertyPage& page = ShowPage();
    // Stands for a sweep in progress. The click must then leave the finder untouched, and the flag
    // has to drop again before the second click can probe.
    gRunBusy = true;
    FindControl<QPushButton>(&page, kDetect)->click();
    gRunBusy = false;
    EXPECT_EQ(page.TesterFinder().devicenum[3], 0u);
    FindControl<QPushButton>(&page, kDetect)->click();
    EXPECT_EQ(page.TesterFinder().devicenum[3], 5u);
    EXPECT_EQ(page.SlotNumberBox(3).text(), QStringLiteral("3"));
}

TEST_F(LegacyPageTest, BridgeModeDetectsNothing) {
    MakeBench({{3, 5}});
    CFirstPropertyPage& page = ShowPage();
    // Set after the page is shown, so the click itself has to look at the flag. It returns without
    // a message, not even the one for missing testers.
    gVL_U2A = 1;
    FindControl<QPushButton>(&page, kDetect)->click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(page.TesterFinder().devicenum[3], 0u);
    EXPECT_EQ(page.SlotNumberBox(3).text(), QString());
}

TEST_F(LegacyPageTest, InitialisationHidesTheStationButtonsAndFillsThePage) {
    // Must exist before ShowPage, because the counters are filled during initialisation. The
    // folder name joins the WorkingNo set below and the computer name.
    WriteFile("WO9_" + platform::ComputerName() + "/Total_QC.log",
              "[Total Results]\r\nTotal=12\r\nGood=10\r\nBad=2\r\n");
    SetParam("General Info", "WorkingNo", "WO9");
    SetParam("General Info", "ModelName", "SSD 1T");
    CFirstPropertyPage& page = ShowPage();
    // These controls exist on the page but must be hidden in it, so the test looks them up by id
    // and checks visibility, not absence.
    for (const int id : {kInitial, kQC, kLoop, kAutoDetect, kPretest, kBadBlock, kStatus,
                         kSerialNumber, kSerialNumberLabel, kServerNote}) {
        EXPECT_FALSE(FindControl(&page, id)->isVisibleTo(&page)) << id;
    }
    EXPECT_TRUE(FindControl(&page, kDetect)->isVisibleTo(&page));
    EXPECT_EQ(FindControl<QLineEdit>(&page, kTotalCount)->text(), QStringLiteral("12"));
    EXPECT_EQ(FindControl<QLineEdit>(&page, kGoodCount)->text(), QStringLiteral("10"));
    EXPECT_EQ(FindControl<QLineEdit>(&page, kBadCount)->text(), QStringLiteral("2"));
    EXPECT_EQ(gWorkFolder.Get(), "C:\\");
    EXPECT_EQ(page.ParamIniPath(), "C:\\param.INI");
    EXPECT_EQ(gModelName.Get(), "SSD 1T");
    // Both sides fall back to the same value when the address file is missing, so the check holds
    // with or without it.
    EXPECT_EQ(gPCMacText.Get(), platform::GetProfileString(".\\PC_MAC_Address.txt", "PC Info",
                                                           "MAC_Address", "-", 0));
    EXPECT_EQ(gPCName.Get(), platform::ComputerName());
    ASSERT_EQ(page.ProductInfoList().count(), 11);
    // Rows count from 0 and the text carries its own number, so item 3 is the line marked (3).
    EXPECT_EQ(page.ProductInfoList().item(3)->text(), QStringLiteral("(3) Model Name : SSD 1T\n"));
    // Tiles 1 to 24 in their idle look; the log folder and its Debug pair.
    EXPECT_EQ(page.Tile(1).GetText(), " 1 ");
    EXPECT_EQ(page.Tile(24).PaintTextColor(), platform::Rgb(255, 0, 0));
    EXPECT_EQ(page.Tile(24).PaintBackColor(), platform::Rgb(0, 0, 0));
    // The counters above came from Total_QC.log, yet with no station kind set the page's current
    // log is the Debug one.
    EXPECT_EQ(page.TotalLogPath(), ".\\WO9_" + platform::ComputerName() + "\\Total_Debug.log");
    EXPECT_TRUE(Exists("WO9_" + platform::ComputerName() + "/Total_Debug.log"));
}

TEST_F(LegacyPageTest, WithoutTotalLogTheCountersShowZero) {
    CFirstPropertyPage& page = ShowPage();
    EXPECT_EQ(FindControl<QLineEdit>(&page, kTotalCount)->text(), QStringLiteral("0"));
}

TEST_F(LegacyPageTest, GridFollowsSlotNumberAtEveryActivation) {
    CFirstPropertyPage& page = ShowPage();
    EXPECT_EQ(page.SlotCount(), 24);
    // Covers both sides of the shape changes at 8 and 9 and at 15 and 16, counts that fill up such
    // as 17 and 33, and values that get clamped: 60 becomes 48 and -3 becomes 0.
    for (const int count : {0, 1, 2, 5, 8, 9, 15, 16, 17, 24, 33, 48, 60, -3}) {
        SCOPED_TRACE(count);
        SetParam("General Info", "SlotNumber", std::to_string(count));
        // Activation reads SlotNumber again, so the same page is laid out anew for each count.
        page.OnSetActive();
        const LegacyGridPlan plan = PlanLegacySlotGrid(count);
        EXPECT_EQ(page.SlotCount(), plan.slotCount);
        for (int slot = 1; slot <= 48; ++slot) {
            const bool shown = slot <= plan.shown;
            EXPECT_EQ(Shown(page, page.Tile(slot)), shown) << slot;
            EXPECT_EQ(Shown(page, page.Progress(slot)), shown) << slot;
            EXPECT_EQ(Shown(page, page.SlotNumberBox(slot)), shown) << slot;
            EXPECT_EQ(Shown(page, page.SlotResultButton(slot)), shown) << slot;
            if (shown) {
                // Read only for shown slots, since a hidden slot may have no place to dereference.
                const LegacySlotPlace& place = *plan.slots[slot - 1];
                EXPECT_EQ(RectOf(page.Tile(slot)), place.tile) << slot;
                EXPECT_EQ(RectOf(page.Progress(slot)), place.progress) << slot;
                EXPECT_EQ(RectOf(page.SlotNumberBox(slot)), place.numberBox) << slot;
                EXPECT_EQ(RectOf(page.SlotResultButton(slot)), place.resultButton) << slot;
            }
        }
    }
    // The loop ended with no slots shown, so this also proves that hidden controls come back, now
    // against fixed numbers instead of the plan.
    SetParam("General Info", "SlotNumber", "24");
    page.OnSetActive();
    EXPECT_EQ(RectOf(page.Tile(1)), (ControlRect{700, 200, 100, 60}));
    EXPECT_EQ(RectOf(page.Tile(24)), (ControlRect{50, 500, 100, 60}));
}

TEST_F(LegacyPageTest, OtherLayoutsMoveTheSameControls) {
    CFirstPropertyPage& page = ShowPage();
    page.LayoutEightSlots();
    EXPECT_EQ(page.SlotCount(), 8);
    EXPECT_EQ(RectOf(page.Tile(8)), (ControlRect{65, 380, 140, 130}));
    EXPECT_FALSE(Shown(page, page.Tile(9)));
    QWidget* server = FindControl(&page, 1564);
    EXPECT_EQ(RectOf(*server), (ControlRect{65, 520, 140, 20}));
    // The layout moves the server box but must not reveal it.
    EXPECT_FALSE(Shown(page, *server));
    page.LayoutSlotGridLeftToRight();
    // The count returns from 8 to 24, so this layout takes it from the settings and not from the
    // previous layout.
    EXPECT_EQ(page.SlotCount(), 24);
    EXPECT_EQ(RectOf(page.Tile(1)), (ControlRect{55, 200, 100, 60}));
}

TEST_F(LegacyPageTest, ActivationRestoresTheFolderOfTheInitialisation) {
    CFirstPropertyPage& page = ShowPage();
    // Taken before the folder changes, as the page is expected to return to the one it was
    // initialised in.
    const auto station = std::filesystem::current_path();
    std::filesystem::create_directories(Root() / "elsewhere");
    std::filesystem::current_path(Root() / "elsewhere");
    page.OnSetActive();
    EXPECT_EQ(std::filesystem::current_path(), station);
    EXPECT_EQ(gWorkFolder.Get(), "C:\\");
}

TEST_F(LegacyPageTest, ClearRecordResetsTheFirstTwentyFourTilesAndTheCounters) {
    // With 48 slots, tile 30 is in use, so its unchanged text shows the limit of the reset and not
    // a hidden tile.
    SetParam("General Info", "SlotNumber", "48");
    CFirstPropertyPage& page = ShowPage();
    page.SetStationKind(1);
    page.PrepareLogFolders();
    // A non-zero total is planted so that the "0" read back later can only come from the reset.
    platform::WriteProfileString(page.TotalLogPath(), "Total Results", "Total", "9");
    // One slot on each side of the limit of 24 gets a finished look: 3 must be cleared and 30 must
    // keep its text and progress.
    for (const int slot : {3, 30}) {
        page.Tile(slot).SetText("Pass");
        page.Tile(slot).SetPaintColors(platform::Rgb(0, 0, 0), platform::Rgb(0, 128, 0));
        page.Progress(slot).SetPos(70);
    }
    FindControl<QPushButton>(&page, kClearRecord)->click();
    EXPECT_EQ(page.Tile(3).GetText(), " 3 ");
    EXPECT_EQ(page.Tile(3).PaintBackColor(), platform::Rgb(0, 0, 0));
    EXPECT_EQ(page.Progress(3).GetPos(), 0);
    EXPECT_EQ(page.Tile(30).GetText(), "Pass");
    EXPECT_EQ(page.Progress(30).GetPos(), 70);
    EXPECT_EQ(FindControl<QLineEdit>(&page, kTotalCount)->text(), QStringLiteral("0"));
    EXPECT_EQ(platform::GetProfileString(page.TotalLogPath(), "Total Results", "Total", "-", 0),
              "0");
}

TEST_F(LegacyPageTest, RunTotalsAddTheSweepToTheStationKindsLog) {
    SetParam("General Info", "SlotNumber", "8");
    CFirstPropertyPage& page = ShowPage();
    // Kind 4 selects the QC logs, which the two path checks below confirm.
    page.SetStationKind(4);
    // One entry per possible slot, although just the first eight count here. Slots 5 to 8 keep
    // H_F8, which must not add to the total.
    std::vector<std::string> results(48, "H_F8");
    results[0] = "0_00";
    results[1] = "F_E04";
    results[2] = "H_AF";
    results[3] = "0_00";
    results[20] = "F_E04";  // beyond the slot count: not counted
    page.UpdateRunTotals(results);
    const std::string total = page.LogFolder() + "\\Total_QC.log";
    EXPECT_EQ(page.TotalLogPath(), total);
    EXPECT_EQ(page.ErrorLogPath(), page.LogFolder() + "\\Error_QC.log");
    // Two results of 0_00 and one F_E04 make 3; H_AF and H_F8 are left out. So Good is 2 and Bad
    // is 1.
    EXPECT_EQ(platform::GetProfileString(total, "Total Results", "Total", "-", 0), "3");
    EXPECT_EQ(platform::GetProfileString(total, "Total Results", "Good", "-", 0), "2");
    EXPECT_EQ(platform::GetProfileString(total, "General Info", "MPVersion", "-", 0), "2.04");
    EXPECT_EQ(FindControl<QLineEdit>(&page, kBadCount)->text(), QStringLiteral("1"));
    const std::string summary = page.LogFolder() + "\\_Summary.log";
    EXPECT_EQ(platform::GetProfileString(summary, "ErrorList", "F_E04", "-", 0), "1");
}

TEST_F(LegacyPageTest, ReloadParamReplacesTheWorkingCopyOnlyWithAnotherFile) {
    WriteFile("param.INI", "[General Info]\r\nModelName=OLD\r\n");
    WriteFile("cfg/new.ini", "[General Info]\r\nModelName=NEW\r\n");
    CFirstPropertyPage& page = ShowPage();
    // Planted to show what a reload does to the last serial number even when no file is copied.
    platform::WriteProfileString(page.TotalLogPath(), "Serial Number", "Last Serial Number", "X1");

    page.ReloadParamFrom("C:\\param.ini");  // the working copy itself, in another letter case
    page.ReloadParamFrom("");               // cancelled
    EXPECT_TRUE(Messages().empty());
    // The key is blank but still present, because a missing key would return the default "-". The
    // number is cleared although neither call above loaded a file.
    EXPECT_EQ(platform::GetProfileString(page.TotalLogPath(), "Serial Number", "Last Serial Number",
                                         "-", 0),
              "");

    page.ReloadParamFrom("C:\\cfg\\missing.ini");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Load file Fail !!!"});
    // A failed load must leave the working copy as it was.
    EXPECT_EQ(ReadFile("param.INI"), "[General Info]\r\nModelName=OLD\r\n");

    page.ReloadParamFrom("C:\\cfg\\new.ini");
    // Takes the last message, since the failure text from the earlier attempt is still in the
    // list.
    EXPECT_EQ(Messages().back(), "Load file Success !!!");
    EXPECT_EQ(ReadFile("param.INI"), "[General Info]\r\nModelName=NEW\r\n");
    EXPECT_EQ(page.ProductInfoList().item(3)->text(), QStringLiteral("(3) Model Name : NEW\n"));
}

TEST_F(LegacyPageTest, ChoosingAnIniFileCopiesItAndPreparesItsLogFolder) {
    WriteFile("param.ini", "[General Info]\r\nWorkingNo=A1\r\n");
    WriteFile("b.ini", "[General Info]\r\nWorkingNo=B2\r\nModelName=BEE\r\n");
    CFirstPropertyPage& page = ShowPage();
    // The list leaves out param.ini, so index 0 of the combo box is b.ini.
    EXPECT_EQ(page.IniFiles(), std::vector<std::string>{"b.ini"});
    ASSERT_EQ(page.ParamCombo().count(), 1);
    page.ParamCombo().setCurrentIndex(0);
    // The handler is called directly, after the selection it reads has been set.
    page.OnSelchangeComboParam();
    EXPECT_EQ(ReadFile("param.ini"), "[General Info]\r\nWorkingNo=B2\r\nModelName=BEE\r\n");
    // The folder follows the WorkingNo of the chosen file, B2, which shows that the new
    // configuration was read after the copy.
    EXPECT_EQ(page.LogFolder(), ".\\B2_" + platform::ComputerName());
    EXPECT_EQ(gModelName.Get(), "BEE");
}

TEST_F(LegacyPageTest, OnlyTheProductConfigurationHidesTheList) {
    WriteFile("PARAM.ini", "[General Info]\r\n");
    CFirstPropertyPage& page = ShowPage();
    // With nothing to choose from, the combo box and its lock are both hidden.
    EXPECT_TRUE(page.IniFiles().empty());
    EXPECT_FALSE(FindControl(&page, kParamCombo)->isVisibleTo(&page));
    EXPECT_FALSE(FindControl(&page, kLock)->isVisibleTo(&page));
}

TEST_F(LegacyPageTest, LockKeepsTheListDisabledWhenTheButtonsComeBack) {
    WriteFile("b.ini", "x");
    CFirstPropertyPage& page = ShowPage();
    page.DisableStationButtons();
    for (const int id :
         {kBadBlock, kPretest, kQC, kInitial, kReloadParam, kClearRecord, kParamCombo, kLock}) {
        EXPECT_FALSE(FindControl(&page, id)->isEnabled()) << id;
    }
    // setChecked does not emit clicked, so EnableStationButtons has to read the state of the box
    // itself.
    FindControl<QCheckBox>(&page, kLock)->setChecked(true);
    page.EnableStationButtons();
    // The lock must be enabled before the click below, because Qt ignores click() on a disabled
    // button.
    EXPECT_TRUE(FindControl(&page, kLock)->isEnabled());
    EXPECT_TRUE(FindControl(&page, kReloadParam)->isEnabled());
    EXPECT_FALSE(FindControl(&page, kParamCombo)->isEnabled());
    // Unchecks the box through a real click, which must free the list at once without another call
    // to EnableStationButtons.
    FindControl<QCheckBox>(&page, kLock)->click();
    EXPECT_TRUE(FindControl(&page, kParamCombo)->isEnabled());
}

TEST_F(LegacyPageTest, EscapeIsSwallowedAnywhereInThePage) {
    CFirstPropertyPage& page = ShowPage();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key is swallowed for a child control as well as for the page itself; a widget outside
    // the page keeps its Escape.
    EXPECT_TRUE(page.PreTranslateMessage(&page.SlotNumberBox(5), &escape));
    EXPECT_TRUE(page.PreTranslateMessage(&page, &escape));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(page.PreTranslateMessage(&page.SlotNumberBox(5), &other));
    QWidget outside;
    EXPECT_FALSE(page.PreTranslateMessage(&outside, &escape));
}

TEST_F(LegacyPageTest, DynamicCreationMakesANamedPage) {
    const auto page = CFirstPropertyPage::CreateObject();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("CFirstPropertyPage"));
    EXPECT_EQ(page->SlotCount(), 0);  // nothing laid out before the page is shown
}

TEST_F(LegacyPageTest, CardCountsOverwriteTheStartOfAnExistingFile) {
    CFirstPropertyPage& page = ShowPage();
    page.WriteCardCountsFile("1", "2", "3");  // no file named: nothing happens
    page.SetCountsFilePath(".\\counts.txt");
    page.WriteCardCountsFile("1", "2", "3");
    // A missing file is not created, so the counts reach only a file that already exists.
    EXPECT_FALSE(Exists("counts.txt"));
    WriteFile("counts.txt", std::string(60, '.') + "tail");
    page.WriteCardCountsFile("10", "9", "1");
    // The three lines take 18 + 17 + 17 = 52 bytes, so 8 of the 60 dots and the tail survive: the
    // file is overwritten from the start and not truncated.
    EXPECT_EQ(ReadFile("counts.txt"), "Total Card :: 10\r\nGood Card  :: 9\r\nBad Card   :: 1\r\n" +
                                          std::string(60 - 52, '.') + "tail");
}

TEST_F(LegacyPageTest, EncodedLinesKeepTheLastAsResultsListHeader) {
    CFirstPropertyPage& page = ShowPage();
    WriteFile("lines.txt", "one\r\ntwo\r\n");
    ASSERT_TRUE(page.EncodeFileLines(".\\lines.txt", ".\\out.txt"));
    EXPECT_EQ(page.ResultsListHeader(), "two");
    // Each line is encoded in Base64 on its own and keeps its line ending; three letters fill one
    // group of four characters, so no padding appears.
    EXPECT_EQ(ReadFile("out.txt"), "b25l\r\ndHdv\r\n");
}

TEST_F(LegacyPageTest, LooksLikeAStationPage) {
    MakeBench({{1, 4}, {2, 6}});
    SetParam("General Info", "SlotNumber", "16");
    SetParam("General Info", "ModelName", "SSD 512G");
    CFirstPropertyPage& page = ShowPage();
    page.DetectTesters();
    page.show();
    // Lets Qt handle the pending show and layout events before the picture is taken.
    QApplication::processEvents();
    const QImage image = oxbend_test::Snapshot(page);
    image.save("/tmp/legacy_page_16_slots.png");
    EXPECT_EQ(image.width(), page.width());
    // Red is the idle text colour of the tiles, so finding it shows that they were really painted.
    EXPECT_TRUE(oxbend_test::HasPixelOf(image, QColor(255, 0, 0)));
}

}  // namespace
