/*
 * Checks how a slot's result report reaches the screen, first by polling the tail reader directly
 * and then through the modal dialog that lists the lines. The dialog tests fill in the slot, file
 * and folder, register a WhenModal callback and only then call DoModal, which blocks until that
 * callback closes the dialog. What the callback sees is copied into locals and checked after
 * DoModal returns. Requests to open a folder go to a recording handler instead of the real shell.
 */
#include "legacy_page/result_message_dlg.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "legacy_dialog_fixture.h"
#include "ui/control_ids.h"
#include "ui/qt_test_app.h"
#include "ui/report_tail.h"
#include "ui/shell_open.h"

namespace {

using oxbend_test::PumpUntil;
using oxbend_test::WhenModal;

std::vector<std::string> Items(const QListWidget& list) {
    std::vector<std::string> items;
    for (int row = 0; row < list.count(); ++row) {
        items.push_back(list.item(row)->text().toStdString());
    }
    return items;
}

// The fixture swaps the process-wide shell handler for one that records into m_Opened.
class ResultMessageTest : public legacy_page_test::LegacyDialogTest {
protected:
    void SetUp() override {
        LegacyDialogTest::SetUp();
        // The handler captures this fixture, so the previous one is kept here and TearDown must
        // put it back before the fixture is destroyed.
        m_PreviousShell = SetShellOpenHandler([this](const std::string& path, ShellVerb verb) {
            m_Opened.push_back({path, verb});
        });
    }
    void TearDown() override {
        SetShellOpenHandler(m_PreviousShell);
        LegacyDialogTest::TearDown();
    }
    // Binary mode keeps the \r\n bytes as given, and the temporary stream closes at the end of the
    // statement, so the text is on disk when the call returns. The D_Reports folder must exist
    // already, since opening the stream does not create it.
    void Append(const std::string& bytes) const {
        std::ofstream(Root() / "Log" / "D_Reports" / "MAC_5_Report.txt",
                      std::ios::binary | std::ios::app)
            << bytes;
    }
    // The dialog is given station paths under C:\, while Append writes the same report under
    // Root().
    static void Prepare(CResultMessageDlg& dialog) {
        dialog.m_nSlot = 5;
        dialog.m_strFile = "C:\\Log\\D_Reports\\MAC_5_Report.txt";
        dialog.m_strFolder = "C:\\Log\\D_Reports\\";
    }
    static QListWidget& List(CResultMessageDlg& dialog) {
        return *FindControl<QListWidget>(&dialog, CResultMessageDlg::IDC_LIST_RESULT);
    }

    struct Opened {
        std::string path;
        ShellVerb verb;
    };
    std::vector<Opened> m_Opened;
    ShellOpenHandler m_PreviousShell;
};

// Lines holding only spaces or tabs count as blank. A long line is cut at 254 characters, so 300
// characters give pieces of 254 and 46.
TEST_F(ResultMessageTest, TheTailSkipsBlankLinesAndSplitsLongOnes) {
    WriteFile("report.txt",
              "one\r\n  \r\ntwo\r\nthree\r\n\r\n\t\r\n" + std::string(300, 'x') + "\r\n");
    CReportTail tail("C:\\report.txt", true);
    auto change = tail.Poll();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->lines, (std::vector<std::string>{"one", "two", "three", std::string(254, 'x'),
                                                       std::string(46, 'x')}));
    // The reader keeps its position between polls: only the appended text comes back, and its
    // leading blank line is dropped.
    std::ofstream(Root() / "report.txt", std::ios::binary | std::ios::app) << "\r\nfour\r\n";
    change = tail.Poll();
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->clear);
    EXPECT_EQ(change->lines, (std::vector<std::string>{"four"}));
    // A shorter report: the lines go, and the new ones come at its next change.
    WriteFile("report.txt", "new\r\n");
    change = tail.Poll();
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->clear);
    EXPECT_TRUE(change->lines.empty());
}

TEST_F(ResultMessageTest, TheDialogFollowsTheSlotsReport) {
    std::filesystem::create_directories(Root() / "Log" / "D_Reports");
    CResultMessageDlg dialog;
    Prepare(dialog);
    std::vector<std::string> before, after;
    QString title, caption;
    // Qt reports -1 for a list without a current row, so -2 shows that the callback never got as
    // far as reading it.
    int selected = -2;
    WhenModal<CResultMessageDlg>([&](CResultMessageDlg& shown) {
        QListWidget& list = List(shown);
        title = shown.windowTitle();
        caption = FindControl<QPushButton>(&shown, CResultMessageDlg::IDC_BUTTON_OPEN)->text();
        // No report yet: nothing shows until the slot writes it.
        PumpUntil([] { return false; }, 300);
        // The condition above is never true, so the full 300 ms pass and the dialog has had time
        // to look for the report.
        before = Items(list);
        Append("**********\r\nSTART\r\n\r\n[ Success ] Power On \r\n\r\n\r\n");
        // Of the seven lines appended, four are blank, which leaves three rows. The wait ends as
        // soon as they are there.
        PumpUntil([&] { return list.count() == 3; });
        Append("[ Success ] Check IC Version \r\n");
        PumpUntil([&] { return list.count() == 4; });
        after = Items(list);
        // Row 3 is the last of four, so the selection follows the newest line.
        selected = list.currentRow();
        shown.grab().save("/tmp/result_message_dlg.png");
        FindControl<QPushButton>(&shown, IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_EQ(title.toStdString(), "Result :  Tester [ 5 ]");
    // Without a language file the caption is empty, as its entry is.
    EXPECT_EQ(caption.toStdString(), "");
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(after, (std::vector<std::string>{"**********", "START", "[ Success ] Power On",
                                               "[ Success ] Check IC Version"}));
    EXPECT_EQ(selected, 3);
}

TEST_F(ResultMessageTest, OpenShowsTheFolderAndTheCaptionComesFromTheLanguageFile) {
    InstallEnglishCaptions();
    CResultMessageDlg dialog;
    Prepare(dialog);
    QString caption;
    // The click is made while the dialog is open, and reject then ends the modal loop so that
    // DoModal can return.
    WhenModal<CResultMessageDlg>([&](CResultMessageDlg& shown) {
        auto* open = FindControl<QPushButton>(&shown, CResultMessageDlg::IDC_BUTTON_OPEN);
        caption = open->text();
        open->click();
        shown.reject();
    });
    dialog.DoModal();
    EXPECT_EQ(caption.toStdString(), "Open the File folder");
    ASSERT_EQ(m_Opened.size(), 1u);
    EXPECT_EQ(m_Opened[0].path, "C:\\Log\\D_Reports\\");
    EXPECT_EQ(m_Opened[0].verb, ShellVerb::Explore);
}

// Qt presses a focused button on Space by default, which here would open the folder. An empty
// m_Opened shows that the dialog takes the key first, at the stations where it stays open as well.
TEST_F(ResultMessageTest, SpaceClosesOnlyAtTheRDTResultStationAndNeverPressesAButton) {
    const struct {
        const char* station;
        bool closes;
    } cases[] = {{"RDTResult", true}, {"MP", false}, {"QC", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        SetStationSetting("TestStation", c.station);
        // The record belongs to the fixture and outlives each case, so it is emptied before the
        // next station.
        m_Opened.clear();
        CResultMessageDlg dialog;
        Prepare(dialog);
        bool open = false;
        WhenModal<CResultMessageDlg>([&](CResultMessageDlg& shown) {
            auto* button = FindControl<QPushButton>(&shown, CResultMessageDlg::IDC_BUTTON_OPEN);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            QTest::keyClick(&List(shown), Qt::Key_Space);
            PumpUntil([] { return false; }, 50);
            open = shown.isVisible();
            // Where Space did not close the dialog, Escape must, or DoModal would not return. Both
            // ways end in Rejected, so only the open flag tells them apart.
            if (open) {
                QTest::keyClick(&shown, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
        EXPECT_EQ(open, !c.closes);
        EXPECT_TRUE(m_Opened.empty());
    }
}

}  // namespace
