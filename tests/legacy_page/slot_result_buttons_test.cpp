/*
 * Checks the run clock's text, the folder a result view opens, and the slot buttons of the legacy
 * page that lead to those views. The first two are plain functions tested on values. The page
 * tests show a real page, find its controls by id, and compare what a click or timer does with the
 * results of the same path functions and clock format.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <string>

#include "legacy_page/first_property_page.h"
#include "legacy_page/result_message_dlg.h"
#include "legacy_page/slot_result_view.h"
#include "legacy_page_fixture.h"
#include "platform/clock.h"
#include "slot_engine/slot_report_path.h"
#include "slot_engine/station_utils.h"
#include "ui/control_ids.h"
#include "ui/qt_test_app.h"

namespace {

// Whole hours are dropped: 3725000 ms is 1 h 2 min 5 s and shows 02:05. The largest 32-bit value
// is 4294967 s, which leaves 167 s after 1193 hours, so 02:47.
TEST(RunClockTextTest, MinutesAndSecondsStartAgainEachHour) {
    const struct {
        std::uint32_t ms;
        const char* text;
    } cases[] = {{0, "00:00"},       {999, "00:00"},        {59999, "00:59"},
                 {61000, "01:01"},   {3599000, "59:59"},    {3600000, "00:00"},
                 {3725000, "02:05"}, {4294967295u, "02:47"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunClockText(c.ms), c.text) << c.ms;
    }
}

TEST(SlotResultFolderTest, TheReportFolderUnderTheProgramsFolder) {
    EXPECT_EQ(SlotResultFolderToOpen("C:\\Prog\\", ".\\WO_PC\\Init\\D_Reports\\"),
              "C:\\Prog\\WO_PC\\Init\\D_Reports\\");
    EXPECT_EQ(SlotResultFolderToOpen("C:\\Prog\\", ".\\Log\\\\D_Reports\\.\\"),
              "C:\\Prog\\Log\\D_Reports\\");
    EXPECT_EQ(SlotResultFolderToOpen("C:\\Prog\\", "D:\\Logs\\D_Reports\\"),
              "D:\\Logs\\D_Reports\\");
}

class SlotResultButtonsTest : public legacy_page_test::LegacyPageTest {};

// The control ids do not run in step with the slots: slot 8 has 1411 but slot 9 has 1288. The
// cases therefore take both ends of several id ranges.
TEST_F(SlotResultButtonsTest, EachButtonOpensTheResultViewOfItsSlot) {
    CFirstPropertyPage& page = ShowPage();
    const struct {
        int id;
        int slot;
    } cases[] = {{1399, 1}, {1411, 8}, {1288, 9}, {1407, 25}, {1465, 26}, {1487, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::string title, file, folder;
        // This must be registered before the click, because the click does not return until the
        // result view is closed.
        oxbend_test::WhenModal<CResultMessageDlg>([&](CResultMessageDlg& shown) {
            title = shown.windowTitle().toStdString();
            file = shown.m_strFile;
            folder = shown.m_strFolder;
            shown.reject();
        });
        FindControl<QPushButton>(&page, c.id)->click();
        EXPECT_EQ(title, "Result :  Tester [ " + std::to_string(c.slot) + " ]");
        EXPECT_EQ(file, SlotReportPath(page.LogFolder(), c.slot));
        EXPECT_EQ(folder, SlotResultFolderToOpen(GetModuleDirectory() + "\\",
                                                 SlotReportFolder(page.LogFolder())));
    }
}

TEST_F(SlotResultButtonsTest, TheRunClockShowsTheTimeSinceTheRunStarted) {
    CFirstPropertyPage& page = ShowPage();
    auto* clock = FindControl<QAbstractButton>(&page, 1528);
    ASSERT_NE(clock, nullptr);
    page.MarkRunStart();
    platform::SleepMs(3725 * 1000);
    page.OnTimer(CFirstPropertyPage::kRunClockTimer);
    EXPECT_EQ(clock->text().toStdString(), "02:05");
    platform::SleepMs(1000);
    // A further second would make the clock 02:06. The text stays, so a tick of another timer does
    // not refresh it.
    page.OnTimer(1);
    EXPECT_EQ(clock->text().toStdString(), "02:05");
}

TEST_F(SlotResultButtonsTest, TheFirstEightResultButtonsCanBeDisabled) {
    CFirstPropertyPage& page = ShowPage();
    page.DisableSlotResultButtons();
    // Slots 9 and 10 lie just past the limit and must stay enabled.
    for (int slot = 1; slot <= 10; ++slot) {
        EXPECT_EQ(page.SlotResultButton(slot).isEnabled(), slot > 8) << slot;
    }
}

}  // namespace
