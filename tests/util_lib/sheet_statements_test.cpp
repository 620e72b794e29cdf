/*
 * Checks the SQL text built for reading, creating, filling and changing worksheets treated as
 * tables. Values become quoted literals and names go into brackets; a statement that cannot be
 * formed comes back as nullopt instead of partial text.
 */
#include "util_lib/sheet_statements.h"

#include <gtest/gtest.h>

namespace {

using namespace util_lib;
using Cells = std::vector<std::string>;

TEST(SheetStatements, QuoteValuesAndBracketNames) {
    const struct {
        std::string value;
        // Each quote inside is doubled and two enclose the value, so two quotes become 2 * 2 + 2 =
        // 6. A bracket needs no treatment in a value.
        std::string literal;
    } cases[] = {{"", "''"}, {"O'Brien", "'O''Brien'"}, {"''", "''''''"}, {"a]b;c", "'a]b;c'"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterLiteral(c.value), c.literal);
    }
    EXPECT_EQ(BracketedName("My Sheet"), "[My Sheet]");
    EXPECT_EQ(BracketedName("a]b"), std::nullopt);
}

TEST(SheetStatements, EveryStatementOfASheet) {
    const Cells fields = {"Name", "It's"};
    EXPECT_EQ(SelectSheetStatement("S"), "SELECT * FROM [S$A1:IV65536]");
    EXPECT_EQ(DropSheetStatement("S"), "DROP TABLE [S$A1:IV65536]");
    EXPECT_EQ(CreateSheetStatement("S", fields, false),
              "CREATE TABLE [S] ([Name] char(255), [It's] char(255))");
    EXPECT_EQ(CreateSheetStatement("S", fields, true),
              "CREATE TABLE [S$A1:IV65536] ([Name] char(255), [It's] char(255))");
    // The row number ends the range, and one cell for two fields names just the first field.
    EXPECT_EQ(InsertRowStatement("S", 7, fields, {"a'b"}),
              "INSERT INTO [S$A1:IV7] ([Name]) VALUES ('a''b')");
    EXPECT_EQ(UpdateRowsStatement("S", fields, {"x"}, {"a", "b"}),
              "UPDATE [S] SET [Name] = 'x' WHERE [Name] = 'a' AND [It's] = 'b'");
}

TEST(SheetStatements, NoStatementForANameWithABracketOrTooManyCells) {
    const Cells bad = {"ok", "no]"};
    EXPECT_EQ(SelectSheetStatement("a]"), std::nullopt);
    EXPECT_EQ(DropSheetStatement("a]"), std::nullopt);
    EXPECT_EQ(CreateSheetStatement("S", bad, false), std::nullopt);
    EXPECT_EQ(InsertRowStatement("S", 1, bad, {"1", "2"}), std::nullopt);
    // Only as many names as there are cells are used, so the bad second name does not matter here.
    EXPECT_EQ(InsertRowStatement("S", 1, bad, {"1"}), "INSERT INTO [S$A1:IV1] ([ok]) VALUES ('1')");
    EXPECT_EQ(InsertRowStatement("S", 1, {"a"}, {"1", "2"}), std::nullopt);
    // Without new values there is nothing to set, and without old values below there is no
    // condition to select rows.
    EXPECT_EQ(UpdateRowsStatement("S", {"a"}, {}, {"1"}), std::nullopt);
    EXPECT_EQ(UpdateRowsStatement("S", {"a"}, {"1"}, {}), std::nullopt);
    EXPECT_EQ(UpdateRowsStatement("S", bad, {"1"}, {"1", "2"}), std::nullopt);
}

}  // namespace
