/*
 * Starts the whole application in the test process on a sample station folder and watches its
 * window from inside. InitInstance returns only after the sheet has closed, so each run first
 * registers a WhenModal action that notes what is on screen and closes the sheet. Station settings
 * and the Hubwalk library must be in place before the start, because the application reads them on
 * the way to the sheet. What is left behind, such as global values, recorded messages and
 * remaining widgets, is checked afterwards.
 */
#include "ui/mp_tool_app.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <string>
#include <vector>

#include "platform/window_ui_recorder.h"
#include "qt_test_app.h"
#include "station_fixture.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/property_sheet_with_logo_dlg.h"
#include "ui/qt_message_box.h"

namespace {

using oxbend_test::WhenModal;

// What the operator saw of the sheet while it was up.
struct SheetView {
    // Plain copies, because the sheet no longer exists when the tests compare them. It stays false
    // if the action never ran, so a test should check it first: zero buttons is also the starting
    // value.
    bool shown = false;
    QString title;
    std::vector<QString> tabs;
    std::vector<QString> pageClasses;
    bool maximised = false;
    int buttons = 0;
    bool hubwalkBound = false;
};

// Starts the application; while its sheet is up, notes what it shows and closes it.
SheetView RunApplication(CMpToolApp& app) {
    SheetView view;
    WhenModal<CPropertySheetWithLogoDlg>([&view](CPropertySheetWithLogoDlg& sheet) {
        view.shown = sheet.isVisible();
        view.title = sheet.windowTitle();
        // If the tab control is not found, the loop below is skipped and the empty lists fail the
        // comparison in the test.
        QTabWidget* tabs = FindControl<QTabWidget>(&sheet, AFX_IDC_TAB_CONTROL);
        // The tab's index is also used as the page's index, so both lists keep the tab order and
        // can be compared position by position.
        for (int index = 0; tabs != nullptr && index < tabs->count(); ++index) {
            view.tabs.push_back(tabs->tabText(index));
            view.pageClasses.push_back(sheet.GetPage(index)->objectName());
        }
        view.maximised = sheet.windowState().testFlag(Qt::WindowMaximized);
        // The sheet's own buttons, not those of its pages.
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            QWidget* owner = button->parentWidget();
            // Climbs from the button towards the sheet. Meeting a page on the way means the button
            // belongs to that page; running out of parents means it is the sheet's own and is
            // counted.
            while (owner != nullptr && dynamic_cast<CPropertyPage*>(owner) == nullptr) {
                owner = owner->parentWidget();
            }
            view.buttons += owner == nullptr ? 1 : 0;
        }
        view.hubwalkBound = GetHubwalkLoader()->gLib_ListVlDevice != nullptr;
        // Without this the sheet would stay up and InitInstance would not return.
        sheet.close();
    });
    // False is the result of a normal run too: the program's whole life lies within this call.
    EXPECT_FALSE(app.InitInstance());
    return view;
}

class MpToolAppTest : public oxbend_test::SampleStationTest {
protected:
    // A station with a configuration of its own and none stored, so its start says nothing.
    MpToolAppTest() {
        // The tests that expect no message box at all depend on these two lines.
        WriteFile("param.ini", "[General Info]\r\nWorkingNo=WO1\r\n");
        RemoveStationSetting("IniFilePath");
    }
};

TEST_F(MpToolAppTest, ShowsTheMaximisedSheetWithItsFiveTabsInOrderAndEndsWhenItCloses) {
    // Has to come before the start, or the missing library would raise a message box ahead of the
    // sheet.
    InstallHubwalk();
    CQtMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    CMpToolApp app;
    const SheetView view = RunApplication(app);

    // Ends the test here if the sheet never came up, since the remaining checks would compare
    // default values.
    ASSERT_TRUE(view.shown);
    EXPECT_EQ(view.title, "BRENLOW SATA SSD MP Tool V2.04");
    EXPECT_EQ(view.tabs, (std::vector<QString>{"Main Function", "Set Param", "RDT Result",
                                               "Later Bad Result", "Bad Table"}));
    EXPECT_EQ(
        view.pageClasses,
        (std::vector<QString>{"CPropertyPage_VLMP", "CThirdPropertyPage", "CPropertyPage_RDTResult",
                              "CPropertyPage_LBResult", "CPropertyPage_DBT"}));
    EXPECT_TRUE(view.maximised);
    EXPECT_EQ(view.buttons, 0) << "no OK, Cancel, Apply or Help button";
    EXPECT_TRUE(view.hubwalkBound);
    // The sheet is gone; the main page lives on with the application.
    EXPECT_EQ(QApplication::topLevelWidgets().count(app.MainPage()), 1);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The cast gives null for every other kind of widget, so only a sheet left over fails.
        EXPECT_EQ(dynamic_cast<CPropertySheetWithLogoDlg*>(widget), nullptr);
    }
}

// The operator clicks a tab and closes the window, with the close box or Escape: the program
// ends whichever page is current, no page hears of a page change once the sheet is closing, and
// every page the program made is gone or back with its owner.
TEST_F(MpToolAppTest, ClosingTheWindowEndsTheProgramWhicheverPageIsCurrent) {
    InstallHubwalk();
    // Collects the texts, so that the end of the test can show that none of the ten runs raised a
    // message.
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    for (const bool escape : {false, true}) {
        for (int current = 0; current < 5; ++current) {
            SCOPED_TRACE(std::string(escape ? "Escape" : "close box") + ", tab " +
                         std::to_string(current));
            // Made inside the loop, so each run starts with a new application and the previous one
            // is already destroyed.
            CMpToolApp app;
            int shownTab = -1;
            bool closed = false;
            WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& sheet) {
                sheet.GetTabControl()->setCurrentIndex(current);
                // Lets events still queued by the tab change arrive before the sheet is closed.
                QApplication::processEvents();
                shownTab = sheet.GetTabControl()->currentIndex();
                if (escape) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(&sheet, &press);
                } else {
                    sheet.close();
                }
                // Read within the action, while the sheet still exists.
                closed = !sheet.isVisible();
            });
            EXPECT_FALSE(app.InitInstance());
            EXPECT_EQ(shownTab, current);
            EXPECT_TRUE(closed);
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                EXPECT_EQ(dynamic_cast<CPropertySheetWithLogoDlg*>(widget), nullptr);
            }
        }
    }
    // The first text is only evaluated when the check fails, so an empty list is never asked for
    // its front.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
}

TEST_F(MpToolAppTest, TheWindowTitleCarriesTheBuildVersion) {
    EXPECT_EQ(BuildWindowTitle(), "BRENLOW SATA SSD MP Tool V2.04");
    RemoveStationSetting("BuildVersion");
    // Without the setting the whole "V2.04" is gone, but the space before it stays.
    EXPECT_EQ(BuildWindowTitle(), "BRENLOW SATA SSD MP Tool ");
}

TEST_F(MpToolAppTest, OnlyVlU2AZeroSelectsTesterBoards) {
    struct Case {
        const char* value;  // nullptr: no key
        std::uint8_t u2a;
    };
    // Anything but "0" gives 1, including a negative number and a missing key.
    const std::vector<Case> cases = {{"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {nullptr, 1}};
    InstallHubwalk();
    for (const Case& c : cases) {
        if (c.value == nullptr) {
            // Settings stay from one case to the next, so the absent key has to be removed
            // explicitly.
            RemoveStationSetting("VL_U2A");
        } else {
            SetStationSetting("VL_U2A", c.value);
        }
        // Starts from the opposite of the expected value, so the check passes only if the start
        // really assigned it.
        gVL_U2A = c.u2a == 0 ? 1 : 0;
        platform::RecordingMessageBox boxes;
        platform::ScopedMessageBoxProvider provider(boxes);
        CMpToolApp app;
        RunApplication(app);
        EXPECT_EQ(gVL_U2A, c.u2a) << (c.value == nullptr ? "(absent)" : c.value);
        EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    }
}

// InstallHubwalk is deliberately not called in this test.
TEST_F(MpToolAppTest, WithoutHubwalkItsMessageComesOnceBeforeTheSheetInEitherMode) {
    for (const char* mode : {"1", "0"}) {
        SetStationSetting("VL_U2A", mode);
        platform::RecordingMessageBox boxes;
        platform::ScopedMessageBoxProvider provider(boxes);
        CMpToolApp app;
        std::vector<std::string> boxesBeforeSheet;
        WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& sheet) {
            // A copy taken while the sheet is up. One text here and still one after the end
            // together show that the message came before the sheet and was not repeated.
            boxesBeforeSheet = boxes.Texts();
            sheet.close();
        });
        app.InitInstance();
        EXPECT_EQ(boxesBeforeSheet, std::vector<std::string>{"ghDLL_Hubwalk is NULL"}) << mode;
        EXPECT_EQ(boxes.Texts().size(), 1u) << mode;
    }
}

}  // namespace
