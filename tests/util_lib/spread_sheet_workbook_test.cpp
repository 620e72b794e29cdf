// The spreadsheet's workbook kind on the fake spreadsheet driver: the connection text, the
// statements in their order, and the table they leave.
#include <gtest/gtest.h>

#include "fake_odbc_driver.h"
#include "util_lib/spread_sheet.h"

namespace {

using util_lib::CSpreadSheet;
using util_lib_test::FakeOdbcDriver;
using util_lib_test::FakeSheet;
using Cells = std::vector<std::string>;
using Lines = std::vector<std::string>;

// This text is also the key to the fake driver's workbooks, so a test must seed and inspect its
// tables under the same path it opens.
constexpr char kBook[] = "C:\\work\\book.xls";
// The path stands twice, quoted after CREATE_DB and bare after DBQ. The tests compare the whole
// text, so order and punctuation matter as much as the values.
constexpr char kConnect[] =
    "DRIVER={Microsoft Excel Driver (*.xls)};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;"
    "CREATE_DB=\"C:\\work\\book.xls\";DBQ=C:\\work\\book.xls";

class SpreadSheetWorkbookTest : public ::testing::Test {
protected:
    // A sheet "People" with two fields and two rows.
    void AddPeople() {
        // Assignment replaces a sheet of that name whole. Call this before building the object
        // that should see the rows, because the constructor does the loading.
        m_Driver.Workbook(kBook)["People"] =
            FakeSheet{{"Name", "Age"}, {{"Ann", "31"}, {"Bob", "40"}}};
    }
    // Unlike the subscript in AddPeople, at() does not create a missing sheet but throws, so a
    // lost table fails the test instead of reading as empty. The reference is to the driver's live
    // table, not to a snapshot.
    FakeSheet& Sheet(const std::string& name) { return m_Driver.Workbook(kBook).at(name); }

    // Sheets are locals of the test bodies, so they are destroyed before this driver that they
    // work on.
    FakeOdbcDriver m_Driver;
};

TEST_F(SpreadSheetWorkbookTest, FindsTheFirstExcelDriverForTheConnectionText) {
    struct Case {
        std::vector<std::string> drivers;
        bool installerMissing;
        std::string driver;
    };
    // With its terminator this name takes 1991 characters, which puts the buffer's end inside the
    // 20 characters of the name after it.
    const std::string longName(1990, 'x');
    // The first name containing "Excel" wins, and case counts: "excel lower case" is passed over.
    // An empty expected name stands for no match, whether the list is empty, cut short or the
    // installer is missing.
    const std::vector<Case> cases = {
        {{"Text Driver", "Microsoft Excel Driver (*.xls)"},
         false,
         "Microsoft Excel Driver (*.xls)"},
        {{"Excel A", "Excel B"}, false, "Excel A"},
        {{"Text Driver", "excel lower case"}, false, ""},
        {{}, false, ""},
        {{"Microsoft Excel Driver (*.xls)"}, true, ""},
        // The list arrives cut inside the second name: the walk ends at the buffer's end.
        {{longName, "Another Excel Driver"}, false, ""},
    };
    for (const Case& c : cases) {
        // A fresh driver for each case keeps one case's installed list and log out of the next.
        FakeOdbcDriver driver;
        driver.SetInstalledDrivers(c.drivers);
        if (c.installerMissing) {
            driver.SetInstallerMissing();
        }
        // Both outcomes are accepted here, but an exception only where no driver name is expected.
        // A case that should find a driver therefore fails if the constructor throws.
        try {
            CSpreadSheet sheet(kBook, "Sheet1", false, driver);
            EXPECT_EQ(sheet.DriverName(), c.driver);
        } catch (const platform::OdbcError&) {
            EXPECT_EQ(c.driver, "") << "only a missing driver fails to connect";
        }
        ASSERT_FALSE(driver.Log().empty());
        // The attempt is logged before it can fail, so the text is checked in the failing cases
        // too, where it begins with "DRIVER={}".
        EXPECT_EQ(driver.Log().front(),
                  "OPEN DRIVER={" + c.driver +
                      "};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;CREATE_DB=\"C:\\work\\book.xls\";"
                      "DBQ=C:\\work\\book.xls");
    }
}

TEST_F(SpreadSheetWorkbookTest, WithoutADriverOpeningRaisesTheDatabaseError) {
    m_Driver.SetInstalledDrivers({"Text Driver"});
    EXPECT_THROW(CSpreadSheet(kBook, "Sheet1", false, m_Driver), platform::OdbcError);
}

TEST_F(SpreadSheetWorkbookTest, OnThisMachinesDriverManagerTheWorkbookFailsAsWithoutADriver) {
    try {
        // Without a driver argument the object uses the machine's own driver manager, so the
        // result depends on what is installed. The test holds either way: an opened sheet must
        // name its driver, and a failure must carry a message.
        CSpreadSheet sheet("C:\\book.xls", "Sheet1", false);
        EXPECT_FALSE(sheet.DriverName().empty()) << "opened only when an Excel driver is installed";
    } catch (const platform::OdbcError& error) {
        EXPECT_STRNE(error.what(), "");
    }
}

TEST_F(SpreadSheetWorkbookTest, NewSheetIsCreatedByItsBareNameThenRewrittenOnItsRange) {
    CSpreadSheet sheet(kBook, "Sheet1", false, m_Driver);
    EXPECT_EQ(sheet.ConnectText(), kConnect);
    EXPECT_EQ(sheet.LastError(), "");
    // Loading is one open, one select over the full range and one close. The absent sheet leaves
    // no error, since it is a sheet still to be created.
    EXPECT_EQ(m_Driver.Log(), (Lines{std::string("OPEN ") + kConnect,
                                     "SELECT * FROM [Sheet1$A1:IV65536]", "CLOSE"}));
    m_Driver.ClearLog();
    ASSERT_TRUE(sheet.AddHeaderRow({"Name", "Age"}, false));
    ASSERT_TRUE(sheet.WriteRow({"Ann", "31"}, 0, false));
    ASSERT_TRUE(sheet.WriteCell("Bob", 1, 0));
    // The header alone creates the sheet. Each later write drops the range, creates it again and
    // inserts all data rows anew, so the statements grow with the table: WriteRow sends one
    // insert, WriteCell two. The range of an insert ends at the data row's number, IV1 for Ann and
    // IV2 for Bob.
    EXPECT_EQ(m_Driver.Statements(),
              (Lines{"CREATE TABLE [Sheet1] ([Name] char(255), [Age] char(255))",
                     "DROP TABLE [Sheet1$A1:IV65536]",
                     "CREATE TABLE [Sheet1$A1:IV65536] ([Name] char(255), [Age] char(255))",
                     "INSERT INTO [Sheet1$A1:IV1] ([Name], [Age]) VALUES ('Ann', '31')",
                     "DROP TABLE [Sheet1$A1:IV65536]",
                     "CREATE TABLE [Sheet1$A1:IV65536] ([Name] char(255), [Age] char(255))",
                     "INSERT INTO [Sheet1$A1:IV1] ([Name], [Age]) VALUES ('Ann', '31')",
                     "INSERT INTO [Sheet1$A1:IV2] ([Name], [Age]) VALUES ('Bob', ' ')"}));
    // Row 0 appended Bob below Ann. His Age was never given and is stored as a single space, not
    // as empty text.
    EXPECT_EQ(Sheet("Sheet1").rows, (std::vector<Cells>{{"Ann", "31"}, {"Bob", " "}}));
    // One past the three rows written: the header, Ann and Bob.
    EXPECT_EQ(sheet.CurrentRow(), 4);
}

TEST_F(SpreadSheetWorkbookTest, LoadsTheSheetAndBacksItUp) {
    AddPeople();
    CSpreadSheet sheet(kBook, "People", true, m_Driver);
    EXPECT_TRUE(sheet.IsBackup());
    EXPECT_EQ(sheet.CurrentRow(), 1);
    // The header counts as row 1, so two data rows make three, and row 3 below is Bob.
    EXPECT_EQ(sheet.TotalRows(), 3);
    Cells cells;
    sheet.GetHeaderNames(cells);
    EXPECT_EQ(cells, (Cells{"Name", "Age"}));
    ASSERT_TRUE(sheet.ReadRow(cells, 3));
    EXPECT_EQ(cells, (Cells{"Bob", "40"}));
    const FakeSheet& backup = Sheet("CSpreadSheetBackup");
    EXPECT_EQ(backup.fields, Sheet("People").fields);
    EXPECT_EQ(backup.rows, Sheet("People").rows);
    // Statement 0 is the select of the load; the backup is created only after it, from the fields
    // just read.
    EXPECT_EQ(m_Driver.Statements()[1],
              "CREATE TABLE [CSpreadSheetBackup] ([Name] char(255), [Age] char(255))");
    // A second backup finds the sheet there: the object works on, without a backup.
    CSpreadSheet again(kBook, "People", true, m_Driver);
    EXPECT_FALSE(again.IsBackup());
    EXPECT_EQ(again.TotalRows(), 3);
}

TEST_F(SpreadSheetWorkbookTest, SingleQuotesRoundTrip) {
    AddPeople();
    CSpreadSheet sheet(kBook, "People", false, m_Driver);
    // Row 2 is the first data row, so this overwrites Ann. The whole table is rewritten, which is
    // why the last statement is Bob's insert.
    ASSERT_TRUE(sheet.WriteCell("O'Brien", "Name", 2, false));
    EXPECT_EQ(m_Driver.Statements().back(),
              "INSERT INTO [People$A1:IV2] ([Name], [Age]) VALUES ('Bob', '40')");
    EXPECT_EQ(Sheet("People").rows[0][0], "O'Brien");
    // A second object reads the stored table, so the value cannot come from the first object's
    // memory. ReadCell takes the column before the row.
    CSpreadSheet reloaded(kBook, "People", false, m_Driver);
    std::string cell;
    ASSERT_TRUE(reloaded.ReadCell(cell, 1, 2));
    EXPECT_EQ(cell, "O'Brien");
}

TEST_F(SpreadSheetWorkbookTest, NamesWithAClosingBracketSendNothing) {
    AddPeople();
    // Names are put between square brackets in the statements, where "]" would end the name early.
    // The constructor reports this through LastError instead of throwing, and does so before it
    // opens a connection.
    CSpreadSheet bad(kBook, "Peo]ple", false, m_Driver);
    EXPECT_EQ(bad.LastError(), "Sheet or field name holds a closing square bracket\n");
    EXPECT_TRUE(m_Driver.Log().empty());
    CSpreadSheet sheet(kBook, "People", false, m_Driver);
    m_Driver.ClearLog();
    EXPECT_FALSE(sheet.DropSheet("x]"));
    // Row 1 is the header, so this cell value would become a field name and falls under the same
    // rule.
    EXPECT_FALSE(sheet.WriteCell("Ye]ar", 3, 1));
    EXPECT_EQ(sheet.LastError(), "Sheet or field name holds a closing square bracket\n");
    EXPECT_TRUE(m_Driver.Log().empty());
}

TEST_F(SpreadSheetWorkbookTest, FilePathThatWouldAddConnectionAttributesIsRefused) {
    // A semicolon ends a connection attribute, while a brace or a double quote delimits a value.
    // One path for each character shows that they are refused separately.
    for (const std::string& path : {std::string("C:\\a;DSN=x.xls"), std::string("C:\\a}b.xls"),
                                    std::string("C:\\a\"b.xls")}) {
        FakeOdbcDriver driver;
        CSpreadSheet sheet(path, "Sheet1", false, driver);
        EXPECT_EQ(sheet.LastError(),
                  "Workbook path holds a character the connection text cannot carry\n");
        EXPECT_TRUE(driver.Log().empty()) << path;
    }
}

TEST_F(SpreadSheetWorkbookTest, UpdateRowsComparesEveryOldCellThenReloads) {
    // The two rows differ only in Town. An update that compared fewer cells would change both.
    m_Driver.Workbook(kBook)["People"] =
        FakeSheet{{"Name", "Age", "Town"}, {{"Ann", "31", "Oslo"}, {"Ann", "31", "Rome"}}};
    CSpreadSheet sheet(kBook, "People", false, m_Driver);
    m_Driver.ClearLog();
    // Two new cells against three fields set only Name and Age; Town appears in the condition but
    // keeps its value.
    ASSERT_TRUE(sheet.UpdateRows({"Ann", "32"}, {"Ann", "31", "Rome"}));
    EXPECT_EQ(m_Driver.Statements(),
              (Lines{"UPDATE [People] SET [Name] = 'Ann', [Age] = '32' WHERE [Name] = 'Ann' AND "
                     "[Age] = '31' AND [Town] = 'Rome'",
                     "SELECT * FROM [People$A1:IV65536]"}));
    EXPECT_EQ(Sheet("People").rows,
              (std::vector<Cells>{{"Ann", "31", "Oslo"}, {"Ann", "32", "Rome"}}));
    EXPECT_EQ(sheet.TotalRows(), 3);
    EXPECT_EQ(sheet.GetColumnCount(), 3);
    std::string cell;
    ASSERT_TRUE(sheet.ReadCell(cell, 2, 3));
    EXPECT_EQ(cell, "32");
    m_Driver.ClearLog();
    // Refused before anything is sent: no new cells, no old cells, and four new cells for three
    // fields.
    for (const auto& [newCells, oldCells] : std::vector<std::pair<Cells, Cells>>{
             {{}, {"Ann"}}, {{"x"}, {}}, {{"1", "2", "3", "4"}, {"a"}}}) {
        EXPECT_FALSE(sheet.UpdateRows(newCells, oldCells));
    }
    EXPECT_TRUE(m_Driver.Log().empty());
}

TEST_F(SpreadSheetWorkbookTest, FailingInsertKeepsTheRowsBeforeIt) {
    AddPeople();
    CSpreadSheet sheet(kBook, "People", false, m_Driver);
    // Set after the load, so that the failure strikes the rewrite. Ann is inserted, Bob's insert
    // fails and Cid's is never sent.
    m_Driver.FailStatementHolding("'Bob'");
    EXPECT_FALSE(sheet.WriteRow({"Cid", "5"}, 0, false));
    EXPECT_EQ(sheet.LastError(), "Injected failure");
    EXPECT_EQ(m_Driver.Log().back(), "CLOSE");
    // The rewrite has already dropped the old table and is not undone, so Bob is gone from the
    // workbook as well.
    EXPECT_EQ(Sheet("People").rows, (std::vector<Cells>{{"Ann", "31"}}));
}

TEST_F(SpreadSheetWorkbookTest, FailingReadOfARowFailsTheLoad) {
    AddPeople();
    // This must come before the constructor, which reads the rows.
    m_Driver.FailReadingValues();
    CSpreadSheet sheet(kBook, "People", false, m_Driver);
    EXPECT_EQ(sheet.LastError(), "Error reading row\n");
    EXPECT_EQ(m_Driver.Log().back(), "CLOSE");
}

TEST_F(SpreadSheetWorkbookTest, WritesRefusedByTheSheetsFields) {
    struct Case {
        Cells cells;
        std::int32_t row;
        std::string error;
    };
    // In order: a name repeated within a new header, a new header of one column over an old one of
    // two, and a data row of three cells for two fields.
    const std::vector<Case> cases = {
        {{"A", "A"}, 1, "Duplicate header row field:A\n"},
        {{"Name"},
         1,
         "Number of columns in new header row cannot be less than the number of columns in "
         "previous header row"},
        {{"a", "b", "c"},
         2,
         "Number of columns to be added cannot be greater than the number of fields\n"},
    };
    for (const Case& c : cases) {
        FakeOdbcDriver driver;
        driver.Workbook(kBook)["People"] = FakeSheet{{"Name", "Age"}, {{"Ann", "31"}}};
        CSpreadSheet sheet(kBook, "People", false, driver);
        EXPECT_FALSE(sheet.WriteRow(c.cells, c.row, true));
        EXPECT_EQ(sheet.LastError(), c.error);
    }
    CSpreadSheet empty(kBook, "Empty", false, m_Driver);
    EXPECT_FALSE(empty.WriteRow({"x"}, 2, false));
    EXPECT_EQ(empty.LastError(), "No header row. Add header row first\n");
    AddPeople();
    CSpreadSheet people(kBook, "People", false, m_Driver);
    // Column 4 of the header would leave a gap after the two fields. Column 3, directly after
    // them, is accepted further down and adds the field Town.
    EXPECT_FALSE(people.WriteCell("x", 4, 1));
    EXPECT_EQ(people.LastError(),
              "Cell column to be added cannot be greater than the number of fields\n");
    EXPECT_FALSE(people.WriteCell("x", 3, 0));
    // The refused cell must not leave a half-made row behind: still the header and two data rows.
    EXPECT_EQ(people.TotalRows(), 3);
    EXPECT_FALSE(people.AddHeaderRow({"Age"}, false));
    EXPECT_EQ(people.LastError(), "Duplicate header row field:Age\n");
    ASSERT_TRUE(people.WriteCell("Town", 3, 1));
    EXPECT_EQ(Sheet("People").fields, (Cells{"Name", "Age", "Town"}));
}

TEST_F(SpreadSheetWorkbookTest, ClearSheetDropsTheSheetAtOnce) {
    AddPeople();
    CSpreadSheet sheet(kBook, "People", false, m_Driver);
    sheet.BeginTransaction();
    ASSERT_TRUE(sheet.ClearSheet());
    // The open transaction does not delay the drop; the sheet is gone with no commit.
    EXPECT_EQ(m_Driver.Workbook(kBook).count("People"), 0u);
    EXPECT_EQ(sheet.TotalRows(), 0);
    EXPECT_FALSE(sheet.ClearSheet());
    EXPECT_EQ(sheet.LastError(), "Error deleting sheet\n");
}

TEST_F(SpreadSheetWorkbookTest, RollbackReloadsAsAFreshLoad) {
    AddPeople();
    CSpreadSheet sheet(kBook, "People", false, m_Driver);
    sheet.BeginTransaction();
    ASSERT_TRUE(sheet.WriteRow({"Cid", "5"}, 0, false));
    // Two rows are still stored, because inside a transaction the appended row stays in the object
    // until it is committed.
    EXPECT_EQ(Sheet("People").rows.size(), 2u);
    ASSERT_TRUE(sheet.Rollback());
    // A new object supplies the expected state, so the rollback is compared with a real load
    // rather than with fixed numbers.
    CSpreadSheet fresh(kBook, "People", false, m_Driver);
    EXPECT_EQ(sheet.TotalRows(), fresh.TotalRows());
    Cells header;
    Cells freshHeader;
    sheet.GetHeaderNames(header);
    fresh.GetHeaderNames(freshHeader);
    EXPECT_EQ(header, freshHeader);
}

}  // namespace
