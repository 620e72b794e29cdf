// The workbook statements, built with their names checked before any text is put together.
#include "util_lib/sheet_statements.h"

#include <algorithm>

#include "platform/text.h"

namespace util_lib {
namespace {

constexpr char kSheetRange[] = "A1:IV65536";

bool AllNamesWritable(const std::vector<std::string>& names, std::size_t count) {
    // Looks only at the names that will be written. The size test just prevents reading past the
    // end; a list that is too short still passes, so callers compare the sizes themselves.
    for (std::size_t i = 0; i < count && i < names.size(); ++i) {
        if (!BracketedName(names[i])) {
            return false;
        }
    }
    return true;
}

// "[field1] = 'value1'" pairs of the first values.size() fields, joined by `joiner`.
std::string Assignments(const std::vector<std::string>& fields,
                        const std::vector<std::string>& values, const char* joiner) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += joiner;
        }
        // Dereferences the name unchecked, so the caller must first have passed these fields
        // through AllNamesWritable and made sure there are at least as many fields as values.
        text += *BracketedName(fields[i]) + " = " + CharacterLiteral(values[i]);
    }
    return text;
}

}  // namespace

OptionalStatement BracketedName(const std::string& name) {
    // A closing bracket would end the name early and turn the rest into statement text. Other
    // characters, and an empty name, pass.
    if (name.find(']') != std::string::npos) {
        return std::nullopt;
    }
    return '[' + name + ']';
}

std::string CharacterLiteral(const std::string& value) {
    std::string text = "'";
    for (char c : value) {
        text += c;
        // O'Neil becomes 'O''Neil', so an inner quote cannot end the literal; an empty value
        // becomes ''.
        if (c == '\'') {
            text += '\'';
        }
    }
    return text + "'";
}

OptionalStatement SelectSheetStatement(const std::string& sheet) {
    const OptionalStatement range = BracketedName(sheet + "$" + kSheetRange);
    return range ? OptionalStatement("SELECT * FROM " + *range) : std::nullopt;
}

OptionalStatement DropSheetStatement(const std::string& sheet) {
    const OptionalStatement range = BracketedName(sheet + "$" + kSheetRange);
    return range ? OptionalStatement("DROP TABLE " + *range) : std::nullopt;
}

OptionalStatement CreateSheetStatement(const std::string& sheet,
                                       const std::vector<std::string>& fields, bool onRange) {
    const OptionalStatement table = BracketedName(onRange ? sheet + "$" + kSheetRange : sheet);
    // This check must precede the loop, which dereferences each bracketed field name without
    // testing it.
    if (!table || !AllNamesWritable(fields, fields.size())) {
        return std::nullopt;
    }
    std::string columns;
    for (const std::string& field : fields) {
        // Every field adds some text, so an empty string here marks the first field.
        if (!columns.empty()) {
            columns += ", ";
        }
        columns += *BracketedName(field) + " char(255)";
    }
    return "CREATE TABLE " + *table + " (" + columns + ")";
}

OptionalStatement InsertRowStatement(const std::string& sheet, std::int32_t dataRow,
                                     const std::vector<std::string>& fields,
                                     const std::vector<std::string>& cells) {
    // dataRow is the last row of the range, not a count of new rows: sheet Data with 5 gives
    // [Data$A1:IV5].
    const OptionalStatement range =
        BracketedName(platform::Format("%s$A1:IV%d", sheet.c_str(), dataRow));
    // Fewer cells than fields is allowed; the remaining fields are then left out of the statement.
    if (!range || cells.size() > fields.size() || !AllNamesWritable(fields, cells.size())) {
        return std::nullopt;
    }
    std::string names;
    std::string values;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            names += ", ";
            values += ", ";
        }
        names += *BracketedName(fields[i]);
        values += CharacterLiteral(cells[i]);
    }
    return "INSERT INTO " + *range + " (" + names + ") VALUES (" + values + ")";
}

OptionalStatement UpdateRowsStatement(const std::string& sheet,
                                      const std::vector<std::string>& fields,
                                      const std::vector<std::string>& newCells,
                                      const std::vector<std::string>& oldCells) {
    const OptionalStatement table = BracketedName(sheet);
    // The size tests protect the indexing in Assignments, and the larger of the two counts covers
    // the names of both clauses. An empty list would leave SET or WHERE with nothing after it.
    if (!table || newCells.empty() || oldCells.empty() || newCells.size() > fields.size() ||
        oldCells.size() > fields.size() ||
        !AllNamesWritable(fields, std::max(newCells.size(), oldCells.size()))) {
        return std::nullopt;
    }
    // Fields Id and Name with new cell 2 and old cells 1 and Ann give SET [Id] = '2' WHERE [Id] =
    // '1' AND [Name] = 'Ann'.
    return "UPDATE " + *table + " SET " + Assignments(fields, newCells, ", ") + " WHERE " +
           Assignments(fields, oldCells, " AND ");
}

}  // namespace util_lib
