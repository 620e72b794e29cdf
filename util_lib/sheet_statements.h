// The statements the workbook kind of CSpreadSheet sends to the spreadsheet driver. Sheet and
// field names stand in square brackets, cell values as character literals (single quotes, an
// inner single quote doubled). A name holding "]" cannot be written so: every builder then
// gives no statement, so nothing that holds it reaches the driver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace util_lib {

using OptionalStatement = std::optional<std::string>;

// "[name]"; none when the name holds "]".
OptionalStatement BracketedName(const std::string& name);
// "'value'" with every single quote doubled.
std::string CharacterLiteral(const std::string& value);

// SELECT * FROM [sheet$A1:IV65536]
OptionalStatement SelectSheetStatement(const std::string& sheet);
// DROP TABLE [sheet$A1:IV65536]
OptionalStatement DropSheetStatement(const std::string& sheet);
// CREATE TABLE [sheet] ([field] char(255), ...), or on the sheet's range with `onRange`.
OptionalStatement CreateSheetStatement(const std::string& sheet,
                                       const std::vector<std::string>& fields, bool onRange);
// INSERT INTO [sheet$A1:IV<dataRow>] ([field], ...) VALUES ('cell', ...): the first
// cells.size() fields; none when there are more cells than fields.
OptionalStatement InsertRowStatement(const std::string& sheet, std::int32_t dataRow,
                                     const std::vector<std::string>& fields,
                                     const std::vector<std::string>& cells);
// UPDATE [sheet] SET [field1] = 'new1', ... WHERE [field1] = 'old1' AND ...: every old cell is
// compared. None without a new or an old cell, or with more cells than fields.
OptionalStatement UpdateRowsStatement(const std::string& sheet,
                                      const std::vector<std::string>& fields,
                                      const std::vector<std::string>& newCells,
                                      const std::vector<std::string>& oldCells);

}  // namespace util_lib
