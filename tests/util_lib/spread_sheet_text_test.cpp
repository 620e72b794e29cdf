// The spreadsheet's text kind on files of a scratch station folder (drive C).
#include <gtest/gtest.h>

#include "support/station_folder_fixture.h"
#include "util_lib/spread_sheet.h"

namespace {

using util_lib::CSpreadSheet;
using Cells = std::vector<std::string>;

class SpreadSheetTextTest : public oxbend_test::StationFolderTest {
protected:
    // The path as the sheet sees it; the fixture's helpers name the same file as plain "data.csv".
    static constexpr char kFile[] = "C:\\data.csv";
};

struct RowTextCase {
    std::string line;
    Cells cells;
};

TEST_F(SpreadSheetTextTest, ReadsEveryFormOfRowText) {
    const std::vector<RowTextCase> cases = {
        {"\"a\",\"b\",\"c\"", {"a", "b", "c"}},
        {"a,b", {"a", "b"}},
        {"\"one\"", {"one"}},
        {"one", {"one"}},
        {"\"\",\"\"", {"", ""}},
        {"\"x y\"", {"x y"}},
        {"", {""}},
        {"\"a\",\"b,c\"", {"a", "b,c"}},
    };
    // All cases go into one file, so each line is also a row that must be counted. The empty line
    // is row 7 and yields one empty cell; were it skipped, the last case would not be found at row
    // 8.
    std::string file;
    for (const RowTextCase& c : cases) {
        file += c.line + "\r\n";
    }
    WriteFile("data.csv", file);
    CSpreadSheet sheet(kFile, ",", false);
    Cells cells;
    for (std::size_t row = 0; row < cases.size(); ++row) {
        // Row numbers start at 1, because 0 asks for the next row.
        ASSERT_TRUE(sheet.ReadRow(cells, static_cast<std::int32_t>(row + 1))) << cases[row].line;
        EXPECT_EQ(cells, cases[row].cells) << cases[row].line;
    }
}

TEST_F(SpreadSheetTextTest, ColumnCountIsTheLongestLineAlsoWhenLast) {
    // The widest line comes last in the first text and first in the second; both use bare line
    // feeds.
    for (const std::string& file : {std::string("\"a\"\n\"b\",\"c\"\n\"d\",\"e\",\"f\"\n"),
                                    std::string("\"a\",\"b\",\"c\"\n\"d\"\n")}) {
        WriteFile("data.csv", file);
        CSpreadSheet sheet(kFile, ",", false);
        EXPECT_EQ(sheet.GetColumnCount(), 3) << file;
    }
}

TEST_F(SpreadSheetTextTest, SequentialReadsStartAtTheHeaderAndStopAfterTheLastRow) {
    WriteFile("data.csv", "\"Name\",\"Age\"\r\n\"Ann\",\"31\"\r\n");
    CSpreadSheet sheet(kFile, ",", false);
    Cells cells;
    ASSERT_TRUE(sheet.ReadRow(cells, 0));
    EXPECT_EQ(cells, (Cells{"Name", "Age"}));
    ASSERT_TRUE(sheet.ReadRow(cells, 0));
    EXPECT_EQ(cells, (Cells{"Ann", "31"}));
    // Running off the end by sequential reads returns false, keeps the caller's cells and sets no
    // error. Asking for row 3 of 2 by number, further down, does set one.
    EXPECT_FALSE(sheet.ReadRow(cells, 0));
    EXPECT_EQ(cells, (Cells{"Ann", "31"}));
    EXPECT_EQ(sheet.LastError(), "");
    EXPECT_FALSE(sheet.ReadRow(cells, 3));
    EXPECT_EQ(sheet.LastError(),
              "Desired row is greater than total number of rows in spreadsheet\n");
}

TEST_F(SpreadSheetTextTest, RowBeyondTheLastIsReachedThroughBlankRows) {
    WriteFile("data.csv", "\"a\",\"b\",\"c\"\r\n\"1\",\"2\",\"3\"\r\n");
    CSpreadSheet sheet(kFile, ",", false);
    // Row 5 of a two-row table: rows 3 and 4 are added as blanks, three cells wide like the table,
    // while the written row keeps its own two cells.
    ASSERT_TRUE(sheet.WriteRow({"x", "y"}, 5, false));
    EXPECT_EQ(ReadFile("data.csv"),
              "\"a\",\"b\",\"c\"\r\n\"1\",\"2\",\"3\"\r\n\"\",\"\",\"\"\r\n\"\",\"\",\"\"\r\n"
              "\"x\",\"y\"\r\n");
    EXPECT_EQ(sheet.TotalRows(), 5);
    EXPECT_EQ(sheet.CurrentRow(), 5);
}

// Arguments of one WriteRow call with the file text and current row expected after it.
struct WriteRowCase {
    std::int32_t row;
    bool replace;
    std::string file;
    std::int32_t currentRow;
};

TEST_F(SpreadSheetTextTest, WriteRowAppendsInsertsAndReplaces) {
    const std::vector<WriteRowCase> cases = {
        {0, false, "\"h\"\r\n\"r2\"\r\n\"new\"\r\n", 2},
        {0, true, "\"h\"\r\n\"r2\"\r\n\"new\"\r\n", 2},
        {2, false, "\"h\"\r\n\"new\"\r\n\"r2\"\r\n", 2},
        {2, true, "\"h\"\r\n\"new\"\r\n", 2},
        {3, false, "\"h\"\r\n\"r2\"\r\n\"new\"\r\n", 3},
    };
    for (const WriteRowCase& c : cases) {
        WriteFile("data.csv", "\"h\"\r\n\"r2\"\r\n");
        CSpreadSheet sheet(kFile, ",", false);
        Cells cells;
        ASSERT_TRUE(sheet.ReadRow(cells, 1));
        ASSERT_TRUE(sheet.WriteRow({"new"}, c.row, c.replace));
        EXPECT_EQ(ReadFile("data.csv"), c.file) << c.row << c.replace;
        EXPECT_EQ(sheet.CurrentRow(), c.currentRow) << c.row << c.replace;
    }
}

TEST_F(SpreadSheetTextTest, WriteCellSetsOneCellOfARowOrOfANewRow) {
    WriteFile("data.csv", "\"Name\",\"Age\"\r\n\"Ann\",\"31\"\r\n");
    CSpreadSheet commas(kFile, ",", false);
    // The numeric form takes the column before the row, so this is column 0 of row 1.
    EXPECT_FALSE(commas.WriteCell("x", 0, 1));
    EXPECT_EQ(commas.LastError(), "Column cannot be zero\n");
    // The final flag chooses how the text is read: false means a field name, true means column
    // letters.
    ASSERT_TRUE(commas.WriteCell("32", "Age", 2, false));
    // A third cell in the header widens the table to three columns, but the existing "Ann" row is
    // not padded.
    ASSERT_TRUE(commas.WriteCell("Town", 3, 1));
    // Row 0 makes a new row, and "a" is column 1. The row is filled to the current width, hence
    // the two empty cells after "Bob".
    ASSERT_TRUE(commas.WriteCell("Bob", "a", 0, true));
    EXPECT_EQ(ReadFile("data.csv"),
              "\"Name\",\"Age\",\"Town\"\r\n\"Ann\",\"32\"\r\n\"Bob\",\"\",\"\"\r\n");
    Cells header;
    commas.GetHeaderNames(header);
    EXPECT_EQ(header, (Cells{"Name", "Age", "Town"}));
    EXPECT_EQ(commas.GetColumnCount(), 3);
}

// The letters flag allows column letters as well as names; an expected column of 0 means not
// found.
struct ColumnCase {
    std::string text;
    bool letters;
    std::int16_t column;
};

TEST_F(SpreadSheetTextTest, ColumnIndexOfLettersAndFieldNames) {
    WriteFile("data.csv", "\"Name\",\"AGE\",\"Town\"\r\n");
    CSpreadSheet sheet(kFile, ",", false);
    // Letters count in base 26 from A = 1: "AB" is 1 * 26 + 2 = 28 and "IV" is 9 * 26 + 22 = 256.
    // Field names are matched exactly when the flag is off, so "town" fails; with it on, "Age"
    // finds the header cell "AGE".
    const std::vector<ColumnCase> cases = {
        {"A", true, 1},   {"z", true, 26},    {"AA", true, 27},   {"AB", true, 28},
        {"ab", true, 28}, {"IV", true, 256},  {"Town", false, 3}, {"town", false, 0},
        {"Age", true, 2}, {"Age", false, 0},  {"A1", true, 0},    {"", true, 0},
        {"1", true, 0},   {"Name", false, 1},
    };
    for (const ColumnCase& c : cases) {
        EXPECT_EQ(sheet.ColumnIndexOf(c.text, c.letters), c.column) << c.text << c.letters;
    }
    // One message remains after several failed lookups, so errors replace each other, and the
    // successful last case does not clear it.
    EXPECT_EQ(sheet.LastError(), "Invalid field name or column alphabet\n");
}

TEST_F(SpreadSheetTextTest, ReadColumnAndReadCellLeaveTheCurrentRow) {
    WriteFile("data.csv", "\"Name\",\"Age\"\r\n\"Ann\"\r\n\"Bob\",\"40\"\r\n");
    CSpreadSheet sheet(kFile, ",", false);
    Cells cells;
    ASSERT_TRUE(sheet.ReadRow(cells, 0));
    // "Ann" has no second cell. Reading the whole column supplies an empty string for it and
    // succeeds, whereas reading that single cell further down returns false and empties the
    // output.
    ASSERT_TRUE(sheet.ReadColumn(cells, "B", true));
    EXPECT_EQ(cells, (Cells{"Age", "", "40"}));
    std::string cell;
    ASSERT_TRUE(sheet.ReadCell(cell, "Name", 3, false));
    EXPECT_EQ(cell, "Bob");
    // Row 0 means the current row, which is 2 after the header was read. None of the column and
    // cell reads may move it.
    ASSERT_TRUE(sheet.ReadCell(cell, 1, 0));
    EXPECT_EQ(cell, "Ann");
    EXPECT_FALSE(sheet.ReadCell(cell, 2, 2));
    EXPECT_EQ(cell, "");
    EXPECT_EQ(sheet.CurrentRow(), 2);
    EXPECT_FALSE(sheet.ReadColumn(cells, 0));
    EXPECT_EQ(sheet.LastError(), "Column cannot be zero\n");
    EXPECT_FALSE(sheet.ReadCell(cell, 1, 9));
    EXPECT_EQ(sheet.LastError(), "Error reading row\n");
}

TEST_F(SpreadSheetTextTest, NegativeRowsAndColumnsAreRefusedWithoutTouchingTheTable) {
    // The content is kept for the final comparison, which together with the row and column counts
    // shows that neither the file nor the table in memory changed.
    const std::string content = "\"a\",\"b\"\r\n\"1\",\"2\"\r\n";
    WriteFile("data.csv", content);
    CSpreadSheet sheet(kFile, ",", false);
    Cells cells;
    std::string cell;
    EXPECT_FALSE(sheet.WriteRow({"x"}, -1, false));
    EXPECT_EQ(sheet.LastError(), "Row cannot be negative\n");
    EXPECT_FALSE(sheet.WriteCell("x", -2, 1));
    EXPECT_EQ(sheet.LastError(), "Column cannot be negative\n");
    EXPECT_FALSE(sheet.WriteCell("x", 1, -1));
    EXPECT_EQ(sheet.LastError(), "Row cannot be negative\n");
    EXPECT_FALSE(sheet.ReadRow(cells, -1));
    EXPECT_FALSE(sheet.ReadCell(cell, -1, 1));
    EXPECT_FALSE(sheet.ReadColumn(cells, -1));
    EXPECT_EQ(ReadFile("data.csv"), content);
    EXPECT_EQ(sheet.TotalRows(), 2);
    EXPECT_EQ(sheet.GetColumnCount(), 2);
}

TEST_F(SpreadSheetTextTest, TransactionHoldsWritesUntilCommitAndRollbackReloads) {
    const std::string content = "\"a\"\r\n\"1\"\r\n";
    WriteFile("data.csv", content);
    CSpreadSheet sheet(kFile, ",", false);
    sheet.BeginTransaction();
    ASSERT_TRUE(sheet.WriteRow({"2"}, 0, false));
    // This widens the header in memory to two columns, so the count of 1 after the rollback shows
    // that the table was really reloaded.
    ASSERT_TRUE(sheet.WriteCell("b", 2, 1));
    EXPECT_EQ(ReadFile("data.csv"), content);
    ASSERT_TRUE(sheet.Rollback());
    EXPECT_FALSE(sheet.InTransaction());
    EXPECT_EQ(sheet.TotalRows(), 2);
    EXPECT_EQ(sheet.GetColumnCount(), 1);
    sheet.BeginTransaction();
    ASSERT_TRUE(sheet.WriteRow({"3"}, 0, false));
    ASSERT_TRUE(sheet.Commit());
    EXPECT_FALSE(sheet.InTransaction());
    // The "2" written before the rollback must not reappear; the commit stores just the row added
    // since.
    EXPECT_EQ(ReadFile("data.csv"), "\"a\"\r\n\"1\"\r\n\"3\"\r\n");
}

TEST_F(SpreadSheetTextTest, BackupCopiesAFileThatHasContent) {
    WriteFile("data.csv", "\"a\",\"b\"\n\"1\",\"2\"\n");
    CSpreadSheet sheet(kFile, ",", true);
    EXPECT_TRUE(sheet.IsBackup());
    // The backup is made on construction and is not a byte copy: bare line feeds come out as
    // carriage return and line feed.
    EXPECT_EQ(ReadFile("data.csv.bak"), "\"a\",\"b\"\r\n\"1\",\"2\"\r\n");
    CSpreadSheet fresh("C:\\new.csv", ",", true);
    // With no file to open there is nothing to back up, and the constructor reports the open error
    // instead.
    EXPECT_FALSE(Exists("new.csv.bak"));
    EXPECT_EQ(fresh.LastError(), "Error in opening file\n");
}

TEST_F(SpreadSheetTextTest, HeaderRowIsSetExtendedAndReplaced) {
    CSpreadSheet sheet("C:\\new.csv", ",", false);
    ASSERT_TRUE(sheet.AddHeaderRow({"Name", "Age"}, false));
    EXPECT_EQ(sheet.TotalRows(), 1);
    ASSERT_TRUE(sheet.WriteRow({"Ann", "31"}, 0, false));
    CSpreadSheet reloaded("C:\\new.csv", ",", false);
    // Without replace, the new names are added after the existing ones. A second object does this,
    // so the old header must first have been read back from the file.
    ASSERT_TRUE(reloaded.AddHeaderRow({"Town"}, false));
    EXPECT_EQ(reloaded.GetColumnCount(), 3);
    EXPECT_EQ(ReadFile("new.csv"), "\"Name\",\"Age\",\"Town\"\r\n\"Ann\",\"31\"\r\n");
    // Replacing touches the header alone, so the data row may now be wider than it.
    ASSERT_TRUE(reloaded.AddHeaderRow({"N"}, true));
    EXPECT_EQ(ReadFile("new.csv"), "\"N\"\r\n\"Ann\",\"31\"\r\n");
}

TEST_F(SpreadSheetTextTest, ClearSheetEmptiesTheFileAndUpdateRowsIsRefused) {
    WriteFile("data.csv", "\"a\"\r\n\"1\"\r\n");
    CSpreadSheet sheet(kFile, ",", false);
    EXPECT_FALSE(sheet.UpdateRows({"x"}, {"1", "2"}));
    EXPECT_EQ(sheet.LastError(), "Function not available for text delimited file\n");
    // A text file has no named sheets, so any name empties the whole file and the table with it.
    ASSERT_TRUE(sheet.DropSheet("any"));
    EXPECT_EQ(ReadFile("data.csv"), "");
    EXPECT_EQ(sheet.TotalRows(), 0);
    EXPECT_EQ(sheet.GetColumnCount(), 0);
}

TEST_F(SpreadSheetTextTest, AWriteThatCannotBeStoredFails) {
    // The folder does not exist. The constructor records the error but leaves a usable object
    // whose table is empty.
    CSpreadSheet sheet("C:\\missing\\data.csv", ",", false);
    EXPECT_EQ(sheet.LastError(), "Error in opening file\n");
    EXPECT_FALSE(sheet.WriteRow({"a"}, 0, false));
    EXPECT_EQ(sheet.LastError(), "Error writing file\n");
    EXPECT_FALSE(sheet.WriteCell("b", 1, 0));
    sheet.BeginTransaction();
    EXPECT_TRUE(sheet.WriteRow({"c"}, 0, false));
    EXPECT_FALSE(sheet.Commit());
    // A failed commit keeps the transaction open, so the rows are still held in memory.
    EXPECT_TRUE(sheet.InTransaction());
    // The rows "a", "b" and "c" all count: a write that fails to reach the file still leaves its
    // row in the table.
    EXPECT_EQ(sheet.TotalRows(), 3);
}

TEST_F(SpreadSheetTextTest, AnEmptySeparatorIsRefusedAndTheFileKept) {
    // Rows with and without the empty-separator cell boundary '""'.
    for (const std::string& file :
         {std::string("a,b\r\nc\r\n"), std::string("\"a\"\"b\"\r\n"), std::string()}) {
        SCOPED_TRACE(file);
        WriteFile("data.csv", file);
        CSpreadSheet sheet(kFile, "", false);
        EXPECT_EQ(sheet.LastError(), "Separator cannot be empty\n");
        // Loading is refused, so the table stays empty. The write below must fail too, or it would
        // replace the existing file with that empty table plus one row.
        EXPECT_FALSE(sheet.Load());
        EXPECT_EQ(sheet.TotalRows(), 0);
        EXPECT_FALSE(sheet.WriteRow({"x", "y"}, 0, false));
        EXPECT_EQ(sheet.LastError(), "Separator cannot be empty\n");
        EXPECT_EQ(ReadFile("data.csv"), file);
    }
}

}  // namespace
