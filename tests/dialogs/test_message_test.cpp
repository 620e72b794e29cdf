/*
 * Follows bad block counts and report text on their way to the operator, from the files on disk up
 * to the widgets of the dialog. Block records go into a slot's own file through the slot job's
 * writer and come back as display tables from ReadBlockInfoView; the dialog tests then look for
 * the same numbers in the table widgets. A block test calls UseSlot first, because the slot number
 * picks the file that is written, read and removed. Dialog tests hand their steps to WhenModal
 * before exec() blocks, copy what they see into locals and compare most of it after the dialog has
 * closed.
 */
#include "dialogs/test_message_dlg.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/dialog_fixture.h"
#include "dialogs/block_info_view.h"
#include "platform/win_path.h"
#include "ui/qt_test_app.h"
#include "slot_engine/slot_job_records.h"
#include "ui/control_ids.h"
#include "ui/report_tail.h"
#include "ui/shell_open.h"

namespace {

using oxbend_test::PumpUntil;
using oxbend_test::WhenModal;

// The slot job's own writer of block-information records.
class RecordWriter : public CSlotJobRecords {
public:
    // WriteBlockInfoToFile takes no slot, so the number set here is what ties the record to the
    // file that the test reads back.
    explicit RecordWriter(int slot) { m_SlotNo = slot; }
    void ShowSlotState(std::int32_t, std::string, std::string) override {}
};

// Builds a record whose counts are all zero, so a test sets just the counts it is about.
BlockInfoRecord Record(const char* kind, std::uint32_t limit) {
    BlockInfoRecord record{};
    // Copies at most four bytes: "RDT" takes its terminator along, while "SCA2" fills the four
    // bytes and leaves none, so Kind can't be read as a C string.
    std::memcpy(record.Kind, kind, std::min<std::size_t>(std::strlen(kind) + 1, 4));
    record.MaxBadPerPlane = limit;
    return record;
}

// Joins a row as total, then planes, for example "5|3 / 2|0 / 0|0 / 0|0 / 0", so one comparison
// covers the whole row.
std::string RowText(const BlockInfoRow& row) {
    std::string text = row.all;
    for (const std::string& plane : row.planes) {
        text += "|" + plane;
    }
    return text;
}

class BlockInfoTest : public oxbend_test::OperatorDialogTest {
protected:
    // Removing a file that isn't there is no error, so tests that wrote no record pass through
    // here too.
    void TearDown() override {
        std::filesystem::remove(File());
        OperatorDialogTest::TearDown();
    }
    // The block files sit in the program's folder, shared by the tests that run at once: each
    // test takes a slot of its own, away from the slot-engine tests' ones too.
    void UseSlot(int slot) {
        m_Slot = slot;
        // Writing appends to the file, so records left by an interrupted run would otherwise mix
        // with this test's own.
        std::filesystem::remove(File());
    }
    std::filesystem::path File() const { return platform::ToHostPath(BlockInfoFilePath(m_Slot)); }
    void Write(const BlockInfoRecord& record) const {
        RecordWriter(m_Slot).WriteBlockInfoToFile(record);
    }
    BlockInfoTable View(BlockInfoView view) const {
        return ReadBlockInfoView(BlockInfoFilePath(m_Slot), view);
    }

    // Stays 0 until UseSlot is called; File, Write, View and Prepare all depend on it.
    int m_Slot = 0;
};

// Counts are indexed by CE, unit and plane. The channel 0 list takes unit 0 of CE 0 to 7, the
// channel 1 list unit 1 from CE 8 on, so CE 9 is row 1 there.
TEST_F(BlockInfoTest, RdtViewShowsUnitZeroAndUnitOneAndListsEveryUnitOverTheLimit) {
    UseSlot(33);
    BlockInfoRecord rdt = Record("RDT", 10);
    rdt.FactoryBad[0][0][0] = 3;
    rdt.RDTBad[0][0][0][0] = 2;
    rdt.RDTBad[0][0][0][1] = 99;    // only the first count word is read
    rdt.FactoryBad[12][0][3] = 11;  // unit 0 of CE 12: in no list, still over the limit
    rdt.FactoryBad[9][1][2] = 6;
    rdt.RDTBad[9][1][2][0] = 5;
    rdt.FactoryBad[3][2][0] = 50;  // unit 2 is not part of the RDT view
    // A record of another kind lies first in the file, so the view has to look past it to find its
    // own.
    Write(Record("SCA2", 1));
    Write(rdt);
    const BlockInfoTable table = View(BlockInfoView::RDT);
    EXPECT_EQ(RowText(table.channel0[0]), "5|3 / 2|0 / 0|0 / 0|0 / 0");
    // CE 3 stays at zero and is missing from the over-limit text as well, although its 50 is far
    // above the limit of 10.
    EXPECT_EQ(RowText(table.channel0[3]), "0|0 / 0|0 / 0|0 / 0|0 / 0");
    // The total is 6 + 5 = 11. Neither count passes the limit of 10 alone, so it is their sum that
    // puts CE_9 in the over-limit text.
    EXPECT_EQ(RowText(table.channel1[1]), "11|0 / 0|0 / 0|6 / 5|0 / 0");
    EXPECT_EQ(RowText(table.channel1[4]), "0|0 / 0|0 / 0|0 / 0|0 / 0");
    // CE_12 comes before CE_9 because unit 0 is gone through before unit 1.
    EXPECT_EQ(table.overLimit, "CE_12, CE_9,  bad block too much!!");
}

// Where the RDT view takes one unit per list, a scan view adds up the four units of a CE. A later
// record of the same kind replaces the counts but not the over-limit text gathered so far.
TEST_F(BlockInfoTest, ScanViewsAddTheUnitsAndTheLaterRecordWins) {
    UseSlot(34);
    BlockInfoRecord early = Record("SCA1", 100);
    early.FactoryBad[8][0][0] = 7;
    BlockInfoRecord all = Record("SCA2", 3);
    for (int unit = 0; unit < 4; ++unit) {
        all.FactoryBad[2][unit][1] = static_cast<std::uint32_t>(unit + 1);
        all.RDTBad[2][unit][3][0] = 1;
    }
    // The first record differs from the second just by CE 5, which shows what is left of a record
    // once it has been replaced.
    BlockInfoRecord firstAll = all;
    firstAll.FactoryBad[5][0][0] = 9;
    Write(early);
    Write(firstAll);
    Write(all);
    const BlockInfoTable second = View(BlockInfoView::Scan2);
    // Plane 1 holds 1 + 2 + 3 + 4 = 10 factory bad blocks, plane 3 one RDT bad block from each
    // unit, 4 in all, which makes the total 14.
    EXPECT_EQ(RowText(second.channel0[2]), "14|0 / 0|10 / 0|0 / 0|0 / 4");
    // CE 5 of the first record is overwritten, but its over-limit entry stays.
    EXPECT_EQ(RowText(second.channel0[5]), "0|0 / 0|0 / 0|0 / 0|0 / 0");
    // The first record adds CE_2 and CE_5, the second adds CE_2 again; repeated names are not
    // merged.
    EXPECT_EQ(second.overLimit, "CE_2, CE_5, CE_2,  bad block too much!!");
    // The same file read for the other scan yields the SCA1 record: CE 8 is row 0 of channel 1,
    // and 7 is below its limit of 100.
    const BlockInfoTable first = View(BlockInfoView::Scan1);
    EXPECT_EQ(first.channel1[0].all, "7");
    EXPECT_EQ(first.overLimit, "");
}

TEST_F(BlockInfoTest, APartRecordAtTheEndIsNotRead) {
    UseSlot(35);
    BlockInfoRecord all = Record("SCA2", 100);
    all.FactoryBad[0][0][0] = 1;
    Write(all);
    // With a limit of 0 and a count of 500, this record would change both the total and the
    // over-limit text if it were read.
    BlockInfoRecord torn = Record("SCA2", 0);
    torn.FactoryBad[0][0][0] = 500;
    // Goes around the writer, which can't leave half a record. The temporary stream closes at the
    // end of the statement, so the bytes are in the file before it is read.
    std::ofstream(File(), std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(&torn), sizeof torn / 2);
    const BlockInfoTable table = View(BlockInfoView::Scan2);
    EXPECT_EQ(table.channel0[0].all, "1");
    EXPECT_EQ(table.overLimit, "");
}

// Cells of a view without a record hold a plain "0", not the "0 / 0" of a record whose counts are
// zero.
TEST_F(BlockInfoTest, AMissingFileShowsZeros) {
    UseSlot(36);
    const BlockInfoTable table = View(BlockInfoView::RDT);
    EXPECT_EQ(RowText(table.channel0[7]), "0|0|0|0|0");
    EXPECT_EQ(RowText(table.channel1[0]), "0|0|0|0|0");
    EXPECT_EQ(table.overLimit, "");
}

class ReportTailTest : public oxbend_test::OperatorDialogTest {
protected:
    void Append(const std::string& bytes) const {
        // Binary mode keeps the "\r\n" as given, and the temporary stream closes here, so the next
        // Poll sees the bytes.
        std::ofstream(Root() / "report.txt", std::ios::binary | std::ios::app) << bytes;
    }
};

// Poll returns nothing when there is no news, else the new complete lines and a flag telling the
// caller to empty its list first.
TEST_F(ReportTailTest, NewLinesFollowAndARewrittenReportStartsOver) {
    CReportTail tail("C:\\report.txt");
    EXPECT_FALSE(tail.Poll());  // no report yet
    // Trailing blanks are cut, so the line of spaces arrives as an empty one. The last piece has
    // no line end yet and is held back.
    Append("**********\r\n   \r\nSTART  \r\nhalf a li");
    auto change = tail.Poll();
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->clear);
    EXPECT_EQ(change->lines, (std::vector<std::string>{"**********", "", "START"}));
    EXPECT_FALSE(tail.Poll());  // unchanged

    // Completes the held piece to "half a line". The 300 characters after it come out as two
    // lines, 254 + 46.
    Append("ne\r\n" + std::string(300, 'x') + "\r\n");
    change = tail.Poll();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->lines, (std::vector<std::string>{"half a line", std::string(254, 'x'),
                                                       std::string(46, 'x')}));

    // The file is now shorter than what was already read. The first Poll just asks for clearing;
    // the text comes with the next change, from the top of the file.
    WriteFile("report.txt", "new report\r\n");
    change = tail.Poll();
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->clear);
    EXPECT_TRUE(change->lines.empty());
    Append("second line\r\n");
    change = tail.Poll();
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->clear);
    EXPECT_EQ(change->lines, (std::vector<std::string>{"new report", "second line"}));
}

class TestMessageDialog : public BlockInfoTest {
protected:
    void SetUp() override {
        BlockInfoTest::SetUp();
        // The report is in place before the dialog opens, under the same name that Prepare gives
        // to the dialog.
        WriteFile("Log/D_Reports/MAC_33_Report.txt", "START\r\n");
    }
    // Fills the input fields, which has to happen before exec(). The "C:\\" paths are the
    // station's form of files that lie below Root().
    void Prepare(CTestMessageDlg& dialog, const std::string& message, bool rdtStation) {
        dialog.m_SlotNumber = m_Slot;
        dialog.m_ReportFile = "C:\\Log\\D_Reports\\MAC_33_Report.txt";
        dialog.m_ReportFolder = "C:\\Log\\D_Reports";
        dialog.m_StateText = "Fail";
        dialog.m_ErrorCodeText = "0x1A3";
        dialog.m_ErrorMessageText = message;
        dialog.m_RDTStation = rdtStation;
    }
    static QString Text(QWidget& dialog, int id) {
        return FindControl<QLabel>(&dialog, id)->text();
    }
    // This button switches to the next view and carries that view's name, not the name of the one
    // on show.
    static QPushButton* Bad(QWidget& dialog) {
        return FindControl<QPushButton>(&dialog, CTestMessageDlg::IDC_BTN_BAD);
    }
};

TEST_F(TestMessageDialog, TheErrorMessageSplitsAfterFortyCharacters) {
    UseSlot(37);
    const std::string forty(40, 'm');
    // Exactly forty characters leave the second line empty; the forty-first is the first to move
    // there.
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> cases = {
        {forty, {forty, ""}},
        {forty + "!", {forty, "!"}},
        {"short", {"short", ""}},
    };
    for (const auto& [message, parts] : cases) {
        CTestMessageDlg dialog;
        Prepare(dialog, message, false);
        QString first, second, state, code;
        // Registered ahead of exec(), which doesn't return until this handler has clicked the
        // cancel button.
        WhenModal<CTestMessageDlg>([&](CTestMessageDlg& shown) {
            first = Text(shown, CTestMessageDlg::IDC_ERROR_MESSAGE_1);
            second = Text(shown, CTestMessageDlg::IDC_ERROR_MESSAGE_2);
            state = Text(shown, CTestMessageDlg::IDC_STATE_TEXT);
            code = Text(shown, CTestMessageDlg::IDC_ERROR_CODE_TEXT);
            FindControl<QPushButton>(&shown, IDCANCEL)->click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(first.toStdString(), parts.first);
        EXPECT_EQ(second.toStdString(), parts.second);
        EXPECT_EQ(state, "Fail");
        EXPECT_EQ(code, "0x1A3");
        EXPECT_EQ(dialog.windowTitle(), "Result :  Port [ 37 ]");
    }
}

// The views go round in the order RDT, Scan 1, Scan 2, with the button one step ahead of the view.
TEST_F(TestMessageDialog, AtRdtResultItOpensOnTheRdtViewAndSpaceClosesIt) {
    UseSlot(38);
    SetStationSetting("TestStation", "RDTResult");
    BlockInfoRecord rdt = Record("RDT", 10);
    rdt.FactoryBad[1][0][0] = 4;
    Write(rdt);
    BlockInfoRecord all = Record("SCA2", 10);
    // Unit 3 enters the sum of a scan view but not the RDT view, so the same cell reads 8 in one
    // and 4 in the other.
    all.FactoryBad[1][3][0] = 8;
    Write(all);
    CTestMessageDlg dialog;
    Prepare(dialog, "", true);
    std::vector<QString> views, buttons, cells;
    bool enabled = false;
    WhenModal<CTestMessageDlg>([&](CTestMessageDlg& shown) {
        enabled = FindControl(&shown, CTestMessageDlg::IDC_LIST_CHANNEL0)->isEnabled();
        auto* channel0 = FindControl<QTableWidget>(&shown, CTestMessageDlg::IDC_LIST_CHANNEL0);
        // Four readings with three clicks between them: the last one shows that the views wrap
        // around to RDT.
        for (int click = 0; click < 4; ++click) {
            views.push_back(Text(shown, CTestMessageDlg::IDC_STATIC_VIEW_NAME));
            buttons.push_back(Bad(shown)->text());
            // Row 1 is CE 1, and column 2 is plane 0, after the CE and All columns.
            cells.push_back(channel0->item(1, 2)->text());
            if (click < 3) {
                Bad(shown)->click();
            }
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        QTest::keyClick(&shown, Qt::Key_Space);
        // If Space did nothing, exec() would never return; closing the dialog here turns a hang
        // into a failure.
        if (shown.isVisible()) {
            ADD_FAILURE() << "Space did not close the dialog";
            shown.reject();
        }
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(views,
              (std::vector<QString>{"RDT", "Scan 1 (Early Bad)", "Scan 2 (All Bad)", "RDT"}));
    EXPECT_EQ(buttons, (std::vector<QString>{"Scan 1", "Scan 2", "RDT", "Scan 1"}));
    // No SCA1 record was written, hence the plain "0" in the second reading.
    EXPECT_EQ(cells, (std::vector<QString>{"4 / 0", "0", "8 / 0", "4 / 0"}));
    // Other ways of closing give Rejected too, so this field is what tells that Space did it.
    EXPECT_EQ(dialog.m_ClosedBySpace, 1);
}

TEST_F(TestMessageDialog, ElsewhereItOpensOnTheSecondScanAndSpaceDoesNothing) {
    UseSlot(39);
    SetStationSetting("TestStation", "MP");
    BlockInfoRecord all = Record("SCA2", 2);
    all.FactoryBad[10][0][1] = 3;
    Write(all);
    CTestMessageDlg dialog;
    Prepare(dialog, "", false);
    QString view, button, overLimit, columns, cell;
    // Both start as the opposite of what is expected, so a handler that never ran can't pass.
    bool enabled = true, openAfterSpace = false;
    int ceWidth = 0, allWidth = 0;
    WhenModal<CTestMessageDlg>([&](CTestMessageDlg& shown) {
        view = Text(shown, CTestMessageDlg::IDC_STATIC_VIEW_NAME);
        button = Bad(shown)->text();
        overLimit = Text(shown, CTestMessageDlg::IDC_STATIC_OVER_LIMIT);
        auto* channel1 = FindControl<QTableWidget>(&shown, CTestMessageDlg::IDC_LIST_CHANNEL1);
        enabled = channel1->isEnabled();
        for (int column = 0; column < channel1->columnCount(); ++column) {
            columns += channel1->horizontalHeaderItem(column)->text() + " ";
        }
        // Row 2 of channel 1 is CE 8 + 2 = 10, and column 3 is plane 1, which holds the 3.
        cell = channel1->item(2, 0)->text() + ":" + channel1->item(2, 3)->text();
        ceWidth = channel1->columnWidth(0);
        allWidth = channel1->columnWidth(1);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        QTest::keyClick(&shown, Qt::Key_Space);
        openAfterSpace = shown.isVisible();
        // Space has left the dialog open, so Escape has to end exec().
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(view, "Scan 2 (All Bad)");
    EXPECT_EQ(button, "RDT");
    EXPECT_EQ(overLimit, "CE_10,  bad block too much!!");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(columns, "CE All P0 P1 P2 P3 ");
    EXPECT_EQ(cell, "10:3 / 0");
    // Without this check, two widths of 0 would satisfy the next one.
    EXPECT_GT(ceWidth, 0);
    EXPECT_EQ(allWidth, 2 * ceWidth);
    EXPECT_TRUE(openAfterSpace);
    EXPECT_EQ(dialog.m_ClosedBySpace, 0);
}

TEST_F(TestMessageDialog, TheReportListFollowsTheFileWhileTheDialogIsOpen) {
    UseSlot(40);
    CTestMessageDlg dialog;
    Prepare(dialog, "", false);
    std::vector<std::string> opened;
    // The handler refers to a local vector, so the previous one is put back before this test ends.
    const ShellOpenHandler previous =
        SetShellOpenHandler([&](const std::string& path, ShellVerb verb) {
            opened.push_back((verb == ShellVerb::Open ? "open " : "explore ") + path);
        });
    bool followed = false, emptied = false, refilled = false;
    QString selected;
    WhenModal<CTestMessageDlg>([&](CTestMessageDlg& shown) {
        auto* list = FindControl<QListWidget>(&shown, CTestMessageDlg::IDC_LIST_REPORT);
        const auto lines = [list] {
            QStringList texts;
            for (int row = 0; row < list->count(); ++row) {
                texts << list->item(row)->text();
            }
            return texts;
        };
        followed = PumpUntil([&] { return lines() == QStringList{"START"}; });
        std::ofstream(Root() / "Log/D_Reports/MAC_33_Report.txt", std::ios::binary | std::ios::app)
            << "[ Success ] Check IO State OK \r\n";
        // The second wait is skipped when the first has failed, and `followed` then stays false.
        followed = followed && PumpUntil([&] {
                       return lines() == QStringList{"START", "[ Success ] Check IO State OK"};
                   });
        // The list moves its selection to the newest line as the report grows.
        selected = list->currentItem() != nullptr ? list->currentItem()->text() : QString();
        // A shorter report empties the list first; its lines appear once the file has grown again.
        WriteFile("Log/D_Reports/MAC_33_Report.txt", "X\r\n");
        emptied = PumpUntil([&] { return list->count() == 0; });
        WriteFile("Log/D_Reports/MAC_33_Report.txt", "X\r\nY\r\n");
        refilled = PumpUntil([&] { return lines() == QStringList{"X", "Y"}; });
        FindControl<QPushButton>(&shown, CTestMessageDlg::IDC_BTN_OPEN_FILE)->click();
        FindControl<QPushButton>(&shown, CTestMessageDlg::IDC_BTN_OPEN_FOLDER)->click();
        shown.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    SetShellOpenHandler(previous);
    EXPECT_TRUE(followed);
    EXPECT_EQ(selected, "[ Success ] Check IO State OK");
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(refilled);
    // Both buttons pass on the station paths as Prepare set them, the file with the open verb and
    // the folder with explore.
    EXPECT_EQ(opened, (std::vector<std::string>{"open C:\\Log\\D_Reports\\MAC_33_Report.txt",
                                                "explore C:\\Log\\D_Reports"}));
}

TEST_F(TestMessageDialog, CaptionsComeFromTheLanguageFile) {
    UseSlot(41);
    // The captions are installed before the dialog is built.
    InstallEnglishCaptions();
    CTestMessageDlg dialog;
    Prepare(dialog, "", false);
    QString openFile, group, state;
    WhenModal<CTestMessageDlg>([&](CTestMessageDlg& shown) {
        openFile = FindControl<QPushButton>(&shown, CTestMessageDlg::IDC_BTN_OPEN_FILE)->text();
        group = FindControl<QGroupBox>(&shown, CTestMessageDlg::IDC_STATIC_RDT_LOG)->title();
        state = Text(shown, CTestMessageDlg::IDC_STATIC_STATE);
        shown.reject();
    });
    dialog.exec();
    EXPECT_EQ(openFile, "Open File");
    EXPECT_EQ(group, "RDT Log");
    EXPECT_EQ(state, "State");
}

}  // namespace
