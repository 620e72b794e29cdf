// The sheet while Set Param's Save writes the configuration files: the sheet stays on Set Param
// (its tabs locked, a page change taken back), the main page's Start and Scan say the station is
// busy, and a close request asks (No the default) and, confirmed, leaves the window up until the
// write has ended, then closes it without a box to answer; a write that failed is still said,
// over the window, which closes once the box is answered.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "main_page/main_page.h"
#include "platform/profile.h"
#include "platform/write_fault.h"
#include "qt_test_app.h"
#include "ui/page_factories.h"
#include "ui/param_ini_fixture.h"
#include "ui/property_sheet_with_logo_dlg.h"

namespace {

using namespace set_param_ids;

// Each write of the slowed save waits this long, so the save outlasts what the test looks at.
constexpr std::chrono::milliseconds kSlowWrite(20);
constexpr int kSetParamTab = 1;

class SheetDuringWriteTest : public oxbend_test::ParamIniPageTest {};

TEST_F(SheetDuringWriteTest, WhileSaveWritesTheSheetStaysOnSetParamAndACloseWaitsForTheWrite) {
    SetStationSetting("TestStation", "MP");
    const std::unique_ptr<CPropertyPage> mainPage = MakeMainPage();
    auto& main = dynamic_cast<CPropertyPage_VLMP&>(*mainPage);
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, kSetParamTab);
    sheet.AddPage(mainPage.get());
    sheet.AddPage(&m_Page);

    bool writing = false;
    bool tabsLocked = false;
    int tabAfterChange = -1;
    bool upWhileWriting = false;
    bool writingWhenClosed = true;
    bool closedByItself = false;
    bool tabsFreeAfter = false;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
        Logic().BeginEditing();
        m_Page.SetText(kPath, "other.ini");
        m_Page.SetText(kWorkingOrder, "WO-SHEET");
        auto slow = std::make_unique<platform::ScopedWriteDelay>(kSlowWrite, Root());
        Logic().OnSaveIni();
        writing = Logic().IsWriting();
        QTabWidget* tabs = shown.GetTabControl();
        tabsLocked = !tabs->tabBar()->isEnabled();
        tabs->setCurrentIndex(0);
        tabAfterChange = tabs->currentIndex();
        main.OnStart();
        main.OnScan();
        m_Recorder.QueueAnswer(platform::DialogResult::Yes);
        shown.close();
        oxbend_test::PumpUntil([] { return false; }, 100);
        upWhileWriting = shown.isVisible() && Logic().IsWriting();
        slow.reset();
        closedByItself = oxbend_test::PumpUntil([&] { return !shown.isVisible(); }, 20000);
        writingWhenClosed = Logic().IsWriting();
        tabsFreeAfter = tabs->tabBar()->isEnabled();
    });
    sheet.DoModal();

    ASSERT_TRUE(writing);
    EXPECT_TRUE(tabsLocked);
    EXPECT_EQ(tabAfterChange, kSetParamTab) << "the main page would read half-written files";
    EXPECT_FALSE(main.IsRunActive());
    const std::vector<platform::MessageBoxRequest> asked = m_Recorder.Requests();
    ASSERT_EQ(asked.size(), 3u) << "no box is left to answer after the window has gone: "
                                << asked.back().text;
    EXPECT_EQ(asked[0].text, kStationBusyText) << "Start";
    EXPECT_EQ(asked[1].text, kStationBusyText) << "Scan";
    EXPECT_EQ(asked[2].text, kCloseWhileWritingQuestion);
    EXPECT_EQ(platform::DefaultButton(asked[2]), platform::DialogResult::No);
    EXPECT_TRUE(upWhileWriting);
    EXPECT_TRUE(closedByItself);
    EXPECT_FALSE(writingWhenClosed);
    EXPECT_TRUE(tabsFreeAfter);
    // The save ended whole.
    EXPECT_EQ(platform::GetProfileString("other.ini", "General Info", "WorkingNo", ""), "WO-SHEET");
    EXPECT_EQ(ReadFile("param.ini"), ReadFile("other.ini"));
    EXPECT_EQ(m_Page.ListItems(kMessageList),
              std::vector<std::string>{"Create config. ini file OK."});
}

// Records, with each box, whether the window and the write were still there when it was shown.
class BoxOverWindow final : public platform::MessageBoxProvider {
public:
    BoxOverWindow(platform::MessageBoxProvider& answers, const QWidget& window,
                  const SetParamLogic& logic)
        : m_Answers(answers), m_Window(window), m_Logic(logic) {}
    platform::DialogResult Show(const platform::MessageBoxRequest& request) override {
        shown.push_back({request.text, m_Window.isVisible() && m_Logic.IsWriting()});
        return m_Answers.Show(request);
    }
    struct Box {
        std::string text;
        bool overTheWorkingWindow;
    };
    std::vector<Box> shown;

private:
    platform::MessageBoxProvider& m_Answers;
    const QWidget& m_Window;
    const SetParamLogic& m_Logic;
};

// Closed during a Save that then cannot write its file: the failure is said while the window is
// up and the page still counts as writing, so no box outlives the window.
TEST_F(SheetDuringWriteTest, AWriteThatFailsAfterAConfirmedCloseIsSaidBeforeTheWindowCloses) {
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
    sheet.AddPage(&m_Page);
    BoxOverWindow boxes(m_Recorder, sheet, Logic());
    const platform::ScopedMessageBoxProvider provider(boxes);
    bool closedByItself = false;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
        Logic().BeginEditing();
        m_Page.SetText(kPath, "other.ini");
        const platform::ScopedWriteFault fault(
            platform::WriteFault::ReadOnly, 0,
            platform::WriteFaultFiles{{"other.ini", "other.ini.~new"}});
        // The write's end waits for the window's thread, which the close request keeps first.
        Logic().OnSaveIni();
        m_Recorder.QueueAnswer(platform::DialogResult::Yes);
        shown.close();
        closedByItself = oxbend_test::PumpUntil([&] { return !shown.isVisible(); }, 20000);
    });
    sheet.DoModal();

    EXPECT_TRUE(closedByItself);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, kCloseWhileWritingQuestion);
    EXPECT_EQ(boxes.shown[1].text,
              "Create config. ini file Failed: other.ini cannot be written !!");
    EXPECT_TRUE(boxes.shown[1].overTheWorkingWindow);
    EXPECT_FALSE(Logic().IsWriting());
}

}  // namespace
