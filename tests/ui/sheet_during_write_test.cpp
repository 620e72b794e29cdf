// The sheet while Set Param's Save writes the configuration files: the sheet stays on Set Param
// (its tabs locked, a page change taken back), the main page's Start and Scan say the station is
// busy, and a close request asks (No the default) and, confirmed, leaves the window up until the
// write has ended, then closes it.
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
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text, kStationBusyText) << "Start";
    EXPECT_EQ(asked[1].text, kStationBusyText) << "Scan";
    EXPECT_EQ(asked[2].text, kCloseWhileWritingQuestion);
    EXPECT_EQ(platform::DefaultButton(asked[2]), platform::DialogResult::No);
    EXPECT_EQ(asked[3].text, "Create config. ini file OK.") << "the write's end is said";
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

}  // namespace
