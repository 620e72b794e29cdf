// Conversion between the two kinds: text files on a scratch station folder (drive C), workbooks
// on the fake spreadsheet driver.
#include <gtest/gtest.h>

#include "fake_odbc_driver.h"
#include "support/station_folder_fixture.h"
#include "util_lib/spread_sheet.h"

namespace {

using util_lib::CSpreadSheet;
using util_lib_test::FakeOdbcDriver;
using util_lib_test::FakeSheet;
using Cells = std::vector<std::string>;

// The last two tests share this fixture's driver; it is declared ahead of their sheet objects and
// so outlives them.
class SpreadSheetConvertTest : public oxbend_test::StationFolderTest {
protected:
    FakeOdbcDriver m_Driver;
};

// A non-empty error does not mean failure: the conversion must succeed in both cases, and the
// message is what LastError holds afterwards.
struct TextToWorkbookCase {
    std::string file;
    FakeSheet sheet;
    std::string error;
};

TEST_F(SpreadSheetConvertTest, TextFileBecomesAWorkbookSheet) {
    const std::vector<TextToWorkbookCase> cases = {
        {"\"Name\",\"Age\"\r\n\"Ann\",\"31\"\r\n\"Bob\"\r\n",
         {{"Name", "Age"}, {{"Ann", "31"}, {"Bob", ""}}},
         ""},
        // Equal field names: the columns are numbered and the old header is a data row.
        {"\"A\",\"A\"\r\n\"1\",\"2\"\r\n",
         {{"1", "2"}, {{"A", "A"}, {"1", "2"}}},
         "Duplicate header row field:A\n"},
    };
    for (const TextToWorkbookCase& c : cases) {
        // A new driver for each case, so no workbook from the previous case is in place when
        // data.xls is written.
        FakeOdbcDriver driver;
        WriteFile("data.csv", c.file);
        CSpreadSheet text("C:\\data.csv", ",", false, driver);
        // For a text file the argument names the new sheet; the target keeps the path and swaps
        // .csv for .xls.
        ASSERT_TRUE(text.ConvertFormat("Sheet1")) << c.file;
        const FakeSheet& sheet = driver.Workbook("C:\\data.xls").at("Sheet1");
        EXPECT_EQ(sheet.fields, c.sheet.fields);
        // The row with "Bob" alone is filled up with an empty cell to the width of the header.
        EXPECT_EQ(sheet.rows, c.sheet.rows);
        EXPECT_EQ(text.LastError(), c.error);
    }
}

TEST_F(SpreadSheetConvertTest, WorkbookSheetBecomesATextFile) {
    m_Driver.Workbook("C:\\book.xls")["People"] =
        FakeSheet{{"Name", "Age"}, {{"Ann", "31"}, {"Bob", "40"}}};
    CSpreadSheet book("C:\\book.xls", "People", false, m_Driver);
    // In this direction the argument is the separator of the text file, and every cell is written
    // in quotes.
    ASSERT_TRUE(book.ConvertFormat(";"));
    EXPECT_EQ(ReadFile("book.csv"), "\"Name\";\"Age\"\r\n\"Ann\";\"31\"\r\n\"Bob\";\"40\"\r\n");
}

TEST_F(SpreadSheetConvertTest, ATargetWithContentIsLeftAlone) {
    m_Driver.Workbook("C:\\book.xls")["People"] = FakeSheet{{"Name"}, {{"Ann"}}};
    WriteFile("book.csv", "\"keep\"\r\n");
    CSpreadSheet book("C:\\book.xls", "People", false, m_Driver);
    // The conversion refuses a target that already has content, so the existing text must survive
    // byte for byte.
    EXPECT_FALSE(book.ConvertFormat(","));
    EXPECT_EQ(ReadFile("book.csv"), "\"keep\"\r\n");
}

}  // namespace
