/*
 * Checks how the property sheet tells its pages about activation and closing, and how it lays them
 * out. In the modal tests WhenModal() must get its step before DoModal() is called, because
 * DoModal() blocks until the sheet closes; the step runs while the sheet is up and has to see that
 * it closes. RecordingPage writes its notices to a log shared by the pages of a test, and
 * WorkingPage lets a test pretend that work is going on. The pages belong to the test, not to the
 * sheet.
 */
#include "ui/property_sheet_with_logo_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <string>
#include <vector>

#include "platform/window_ui_recorder.h"
#include "qt_test_app.h"
#include "ui/control_ids.h"

namespace {

using oxbend_test::WhenModal;

// A page that notes when the sheet tells it it became active or stopped being it.
class RecordingPage : public CPropertyPage {
public:
    RecordingPage(const char* caption, std::vector<std::string>& log)
        : CPropertyPage(QString::fromUtf8(caption), QString::fromUtf8(caption)), m_Log(log) {}
    bool OnSetActive() override {
        m_Log.push_back("set " + Caption().toStdString());
        return true;
    }
    // The attempt is logged whatever the answer, so a refused change leaves a "kill" without a
    // following "set".
    bool OnKillActive() override {
        m_Log.push_back("kill " + Caption().toStdString());
        return m_MayLeave;
    }

    bool m_MayLeave = true;

private:
    // Held by reference so that several pages write to one log in order; the vector must outlive
    // the pages.
    std::vector<std::string>& m_Log;
};

TEST(PropertySheet, PagesHearOfActivationOnceTheSheetIsUpAndOnEveryTabChange) {
    std::vector<std::string> log;
    RecordingPage first("first", log);
    RecordingPage second("second", log);
    {
        CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        EXPECT_TRUE(log.empty()) << "nothing before the sheet is shown";
        std::vector<std::string> whileUp;
        QStringList tabs;
        WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
            // Copied here because the tab change below adds more entries.
            whileUp = log;
            QTabWidget* tabControl = FindControl<QTabWidget>(&shown, AFX_IDC_TAB_CONTROL);
            tabs << tabControl->tabText(0) << tabControl->tabText(1);
            tabControl->setCurrentIndex(1);
            shown.close();
        });
        sheet.DoModal();
        EXPECT_EQ(whileUp, std::vector<std::string>{"set first"});
        // The tab titles come from the sheet, not from the page captions.
        EXPECT_EQ(tabs, (QStringList{"Main Function", "Set Param"}));
    }
    // Closing the sheet adds no "kill second".
    EXPECT_EQ(log, (std::vector<std::string>{"set first", "kill first", "set second"}));
    // The sheet is gone; its pages are not.
    EXPECT_EQ(first.parent(), nullptr);
    EXPECT_EQ(second.Caption(), "second");
}

// A page that refuses to be left (unsaved edits kept) stays current: the tab goes back to it and
// no other page is told it became active; once it lets go, the change goes through.
TEST(PropertySheet, APageThatRefusesToBeLeftKeepsTheSheetOnIt) {
    std::vector<std::string> log;
    RecordingPage first("first", log);
    RecordingPage second("second", log);
    first.m_MayLeave = false;
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::vector<int> shownTabs;
    WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
        QTabWidget* tabControl = FindControl<QTabWidget>(&shown, AFX_IDC_TAB_CONTROL);
        tabControl->setCurrentIndex(1);
        // The refused change has already been undone when setCurrentIndex() returns, so index 0 is
        // read here.
        shownTabs.push_back(tabControl->currentIndex());
        first.m_MayLeave = true;
        tabControl->setCurrentIndex(1);
        shownTabs.push_back(tabControl->currentIndex());
        shown.close();
    });
    sheet.DoModal();
    EXPECT_EQ(shownTabs, (std::vector<int>{0, 1}));
    EXPECT_EQ(log, (std::vector<std::string>{"set first", "kill first", "kill first", "set second"}));
}

TEST(PropertySheet, APageDestroyedFirstLeavesTheSheet) {
    std::vector<std::string> log;
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
    auto* page = new RecordingPage("only", log);
    sheet.AddPage(page);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    // The sheet must drop a page that is deleted before it, or it would keep a dangling pointer.
    delete page;
    EXPECT_EQ(sheet.GetPageCount(), 0);
}

TEST(PropertySheet, APageBelowItsMinimumSizeKeepsItAndScrolls) {
    std::vector<std::string> log;
    RecordingPage wide("wide", log);
    wide.setMinimumSize(1500, 900);
    RecordingPage small("small", log);
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
    sheet.AddPage(&wide);
    sheet.AddPage(&small);
    sheet.resize(1024, 600);
    sheet.show();
    // Pending events finish the layout, so the sizes are read after they are handled.
    QApplication::processEvents();
    EXPECT_EQ(wide.size(), QSize(1500, 900));
    // A QScrollArea puts its widget into a viewport, so the area is the page's grandparent.
    auto* area = qobject_cast<QScrollArea*>(wide.parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(sheet.GetPage(0), &wide);
    // A page without a minimum fills the tab.
    sheet.GetTabControl()->setCurrentIndex(1);
    QApplication::processEvents();
    // The two bounds leave room for borders around the page, whose width depends on the style.
    EXPECT_LT(small.width(), 1024);
    EXPECT_GT(small.width(), 900);
    sheet.hide();
}

// A page whose work on the drives the test switches on and off.
class WorkingPage : public CPropertyPage {
public:
    WorkingPage() : CPropertyPage(QStringLiteral("working"), QStringLiteral("working")) {}
    bool IsWorking() const override { return working; }
    void OnSheetClosing() override { ++closingNotices; }

    // Read by the sheet through IsWorking(). Setting it back to false sends no signal, yet a
    // confirmed close must then go through.
    bool working = false;
    int closingNotices = 0;
};

// The operator's ways of asking the sheet to close.
void RequestClose(CPropertySheetWithLogoDlg& sheet, bool escape) {
    if (!escape) {
        sheet.close();
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&sheet, &press);
}

TEST(PropertySheet, AskedToCloseWhileAPageWorksItStaysUpUntilTheWorkHasEnded) {
    const struct {
        const char* name;
        bool escape;
        platform::DialogResult answer;
    } cases[] = {{"close box, Yes", false, platform::DialogResult::Yes},
                 {"Escape, Yes", true, platform::DialogResult::Yes},
                 {"close box, No", false, platform::DialogResult::No},
                 {"Escape, No", true, platform::DialogResult::No}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingMessageBox boxes;
        platform::ScopedMessageBoxProvider provider(boxes);
        WorkingPage page;
        CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
        sheet.AddPage(&page);
        const bool confirmed = c.answer == platform::DialogResult::Yes;
        bool upWhileWorking = false;
        bool closedByItself = false;
        bool upAfterRefusal = false;
        WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
            page.working = true;
            // A refused close is asked again and takes both answers; a confirmed one takes the
            // first and leaves the second unused.
            boxes.QueueAnswer(c.answer);
            boxes.QueueAnswer(c.answer);
            RequestClose(shown, c.escape);
            // Asked again: a confirmed close is not asked twice, a refused one is.
            RequestClose(shown, c.escape);
            // The condition never holds, so this just runs the event loop for 150 ms, time in
            // which a premature close would show.
            oxbend_test::PumpUntil([] { return false; }, 150);
            upWhileWorking = shown.isVisible();
            page.working = false;
            if (confirmed) {
                // After a Yes the sheet closes without a further request once the work has ended,
                // so the step has nothing left to do.
                closedByItself = oxbend_test::PumpUntil([&] { return !shown.isVisible(); });
                return;
            }
            oxbend_test::PumpUntil([] { return false; }, 150);
            // After a No the end of the work must not close the sheet; the step has to ask once
            // more, or DoModal() would not return.
            upAfterRefusal = shown.isVisible();
            // Without work the sheet closes at once, without a question.
            RequestClose(shown, c.escape);
        });
        sheet.DoModal();

        EXPECT_TRUE(upWhileWorking);
        const std::vector<platform::MessageBoxRequest> asked = boxes.Requests();
        // With Yes, two requests lead to one question; with No, the two made during the work are
        // both asked and the last one is not.
        ASSERT_EQ(asked.size(), confirmed ? 1u : 2u);
        for (const platform::MessageBoxRequest& request : asked) {
            EXPECT_EQ(request.text, kCloseWhileWorkingQuestion);
            EXPECT_EQ(request.buttons, platform::MessageBoxButtons::YesNo);
            EXPECT_EQ(platform::DefaultButton(request), platform::DialogResult::No)
                << "Enter keeps the window";
        }
        EXPECT_EQ(sheet.IsClosePending(), confirmed);
        // The page is told of the closing once after a Yes; in the No cases the later close
        // without work sends no notice.
        EXPECT_EQ(page.closingNotices, confirmed ? 1 : 0);
        EXPECT_EQ(closedByItself, confirmed);
        EXPECT_EQ(upAfterRefusal, !confirmed);
        EXPECT_FALSE(sheet.isVisible());
    }
}

}  // namespace
