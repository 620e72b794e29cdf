// The few statements the spreadsheet's workbook kind sends, run on sheets kept in memory: the
// fake spreadsheet driver's engine. A statement it cannot run throws platform::OdbcError, as a
// driver does.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace util_lib_test {

struct FakeSheet {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
};

// The sheets of one workbook file, by name.
using FakeWorkbook = std::map<std::string, FakeSheet>;

// Runs CREATE TABLE, DROP TABLE, INSERT INTO and UPDATE on the workbook.
void RunFakeStatement(FakeWorkbook& workbook, const std::string& statement);
// Runs SELECT * FROM [sheet$range] and gives the sheet.
FakeSheet RunFakeQuery(const FakeWorkbook& workbook, const std::string& statement);

}  // namespace util_lib_test
