/*
 * Checks the error code list from the bottom up: the field splitter alone, then the reader that
 * turns the station's list file into rows, then the dialog that shows those rows. The reader and
 * dialog tests write the list file into the fixture's system folder first, because both take their
 * rows from there.
 */
#include "dialogs/error_code_list.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <string>
#include <vector>

#include "dialogs/error_code_list_dlg.h"
#include "ui/qt_test_app.h"
#include "ui/station_fixture.h"
#include "support/station_folder_fixture.h"
#include "ui/control_ids.h"
#include "ui/get_field.h"

namespace {

using oxbend_test::WhenModal;

TEST(GetField, FieldsBetweenSeparatorsTrimmed) {
    struct Case {
        std::string text;
        int index;
        std::string field;
    };
    // The line end is trimmed along with the blanks, and an index past the last field gives an
    // empty text rather than the last field again.
    const std::vector<Case> cases = {
        {"I_x24\tIdentify failed\r\n", 0, "I_x24"},
        {"I_x24\tIdentify failed\r\n", 1, "Identify failed"},
        {"I_x24\tIdentify failed\r\n", 2, ""},
        {" A \t B \t C \t D", 2, "C"},
        {" A \t B \t C \t D", 3, "D"},
        {" A \t B \t C \t D", 4, ""},
        {"code desc other", 0, ""},  // no separator: every field is empty
        {"code desc other", 1, ""},
        {"M_D14\tMismatch\t", 1, "Mismatch"},
        {"M_D14\tMismatch\t", 2, ""},
        {"\t\tlast", 2, "last"},
        {"\t\tlast", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetField(c.text, "\t", c.index), c.field) << c.text << " #" << c.index;
    }
}

class ErrorCodeListTest : public oxbend_test::SampleStationTest {
protected:
    void WriteList(const std::string& bytes) const {
        oxbend_test::WriteBytes(SystemFolder() / "ErrorCodeList.txt", bytes);
    }
};

TEST_F(ErrorCodeListTest, EveryLineIsARowAndLongLinesGoOnAsTheNextRow) {
    // The code and its tab take 6 characters, so the whole line is 300 long without its line end.
    const std::string longDescription(300 - 6, 'x');
    WriteList(
        "I_x24\tIssue Identify Command Fail.\r\n"
        "\r\n"
        "M_D14 Mismatch Flash ID\r\n"
        "F_E04\tErase fail\tcheck the flash\tignored\r\n"
        "P_A01\tNo card\t\r\n"
        "T_A13\t" +
        longDescription + "\r\n");
    const std::vector<ErrorCodeRow> rows = ReadErrorCodeList();
    // The blank line and the M_D14 line, which has spaces but no tab, both give empty rows. A
    // fourth field is dropped. One read takes 254 characters, so the long line keeps 254 - 6 = 248
    // of its x's and the other 46 go to the next row.
    const std::vector<ErrorCodeRow> expected = {
        {"I_x24", "Issue Identify Command Fail.", ""},
        {"", "", ""},
        {"", "", ""},
        {"F_E04", "Erase fail", "check the flash"},
        {"P_A01", "No card", ""},
        {"T_A13", std::string(254 - 6, 'x'), ""},
        {"", "", ""},  // the rest of the 300 characters holds no tab
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(ErrorCodeListTest, AMissingOrEmptyFileGivesNoRows) {
    // The missing file has to be checked before WriteList creates one.
    EXPECT_TRUE(ReadErrorCodeList().empty());
    WriteList("");
    EXPECT_TRUE(ReadErrorCodeList().empty());
}

TEST_F(ErrorCodeListTest, TheDialogShowsTheRowsUnderItsThreeColumnsAndEmptiesOnCancel) {
    WriteList("I_x24\tIssue Identify Command Fail.\r\nH_F8\tTester\tpower\r\n");
    CErrorCodeListDlg dialog;
    QStringList headers;
    std::vector<QString> cells;
    int codeWidth = 0;
    int descriptionWidth = 0;
    // Set up before exec(), which blocks until the dialog closes: the callback runs while the
    // dialog is open, and its click on Cancel lets exec() return. Texts and widths are copied out
    // here because the table is empty afterwards.
    WhenModal<CErrorCodeListDlg>([&](CErrorCodeListDlg& shown) {
        QTableWidget* list =
            FindControl<QTableWidget>(&shown, CErrorCodeListDlg::IDC_LIST_ERROR_CODE);
        ASSERT_NE(list, nullptr);
        for (int column = 0; column < list->columnCount(); ++column) {
            headers << list->horizontalHeaderItem(column)->text();
        }
        for (int row = 0; row < list->rowCount(); ++row) {
            for (int column = 0; column < list->columnCount(); ++column) {
                cells.push_back(list->item(row, column)->text());
            }
        }
        codeWidth = list->columnWidth(0);
        descriptionWidth = list->columnWidth(1);
        FindControl<QPushButton>(&shown, IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.windowTitle(), "Error Code List");
    EXPECT_EQ(headers, (QStringList{"Code", "Description", "Other"}));
    // Cells were gathered row by row, three to a row; the first line has no third field, so its
    // last cell is empty.
    EXPECT_EQ(cells, (std::vector<QString>{"I_x24", "Issue Identify Command Fail.", "", "H_F8",
                                           "Tester", "power"}));
    EXPECT_GT(codeWidth, 0);
    EXPECT_EQ(descriptionWidth, 6 * codeWidth);
    // Cancel removes the columns as well as the rows.
    EXPECT_EQ(dialog.List()->rowCount(), 0);
    EXPECT_EQ(dialog.List()->columnCount(), 0);
}

}  // namespace
