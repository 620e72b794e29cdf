// CSpreadSheet: reading rows, columns and cells, and finding a column.
#include "util_lib/spread_sheet.h"

#include "platform/text.h"

namespace util_lib {
namespace {

// The parts of `text` between the occurrences of `delimiter`, left to right; the whole text for
// an empty delimiter, which occurs everywhere.
std::vector<std::string> SplitAt(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> parts;
    if (delimiter.empty()) {
        return {text};
    }
    // start moves past each delimiter, so neighbouring delimiters give an empty part: "a,,b" at
    // "," gives a, an empty part and b. At least one part always results, which lets ReadRow use
    // front() and back().
    std::size_t start = 0;
    for (std::size_t found = text.find(delimiter); found != std::string::npos;
         found = text.find(delimiter, start)) {
        parts.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool IsLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

}  // namespace

bool CSpreadSheet::ReadRow(std::vector<std::string>& cells, std::int32_t row) {
    const auto rowCount = static_cast<std::int32_t>(m_aRows.size());
    if (row < 0) {
        return Fail("Row cannot be negative\n");
    }
    if (row > rowCount) {
        return Fail("Desired row is greater than total number of rows in spreadsheet\n");
    }
    if (row == 0) {
        // Reading on past the last row returns false without setting an error text and leaves
        // cells as they were, so a loop with row 0 ends here.
        if (m_nCurrentRow > rowCount) {
            return false;
        }
    } else {
        // Set only after the range checks, so a refused row number does not move the current row.
        m_nCurrentRow = row;
    }
    cells.clear();
    // Rows count from 1 and the vector from 0. After reading row 3 the current row is 4, which the
    // next call with row 0 returns.
    m_strRowText = m_aRows[m_nCurrentRow - 1];
    ++m_nCurrentRow;

    // Searching for the separator together with its surrounding quotes keeps separators inside
    // cells whole. With ";" the row "a";"b;c" splits into "a and b;c", and stripping the outer
    // quotes leaves a and b;c.
    m_strWork = '"' + m_strSeparator + '"';
    if (m_strRowText.find(m_strWork) != std::string::npos) {
        cells = SplitAt(m_strRowText, m_strWork);
        // The outer quotes of the row.
        cells.front().erase(0, 1);
        if (!cells.back().empty()) {
            cells.back().pop_back();
        }
    } else if (m_strRowText.find(m_strSeparator) != std::string::npos) {
        // Cells not quoted around the separator are split at the bare separator, and any quotes in
        // them are kept.
        cells = SplitAt(m_strRowText, m_strSeparator);
    } else {
        std::string cell = m_strRowText;
        if (!cell.empty() && cell.front() == '"' && cell.back() == '"') {
            // A cell of one lone quote passes the test above as both front and back; the size
            // check keeps size() - 2 from wrapping and makes it empty.
            cell = cell.size() >= 2 ? cell.substr(1, cell.size() - 2) : std::string();
        }
        cells.push_back(cell);
    }
    return true;
}

bool CSpreadSheet::ReadColumn(std::vector<std::string>& cells, std::int16_t column) {
    if (column < 0) {
        return Fail("Column cannot be negative\n");
    }
    if (column == 0) {
        return Fail("Column cannot be zero\n");
    }
    // ReadRow moves the current row, so it is saved here and put back on both ways out.
    const std::int32_t currentRow = m_nCurrentRow;
    cells.clear();
    const auto rowCount = static_cast<std::int32_t>(m_aRows.size());
    for (std::int32_t row = 1; row <= rowCount; ++row) {
        if (!ReadRow(m_aCells, row)) {
            m_nCurrentRow = currentRow;
            return Fail("Error reading row\n");
        }
        const auto index = static_cast<std::size_t>(column - 1);
        // A row too short for the column adds an empty text, so entry i always belongs to row i +
        // 1, with the header cell first.
        cells.push_back(index < m_aCells.size() ? m_aCells[index] : std::string());
    }
    m_nCurrentRow = currentRow;
    return true;
}

bool CSpreadSheet::ReadColumn(std::vector<std::string>& cells, const std::string& column,
                              bool letters) {
    const std::int16_t index = ColumnIndexOf(column, letters);
    return index != 0 && ReadColumn(cells, index);
}

bool CSpreadSheet::ReadCell(std::string& text, std::int16_t column, std::int32_t row) {
    if (column < 0 || row < 0) {
        return Fail(column < 0 ? "Column cannot be negative\n" : "Row cannot be negative\n");
    }
    if (column == 0) {
        return Fail("Column cannot be zero\n");
    }
    const std::int32_t currentRow = m_nCurrentRow;
    // Row 0 is turned into the current row's number, so past the end ReadRow fails its range check
    // here; the text it sets is then replaced by the general one below.
    const bool read = ReadRow(m_aCells, row == 0 ? m_nCurrentRow : row);
    m_nCurrentRow = currentRow;
    if (!read) {
        return Fail("Error reading row\n");
    }
    // A row without this column empties the text and returns false, but sets no error text.
    if (m_aCells.size() < static_cast<std::size_t>(column)) {
        text.clear();
        return false;
    }
    text = m_aCells[column - 1];
    return true;
}

bool CSpreadSheet::ReadCell(std::string& text, const std::string& column, std::int32_t row,
                            bool letters) {
    const std::int16_t index = ColumnIndexOf(column, letters);
    return index != 0 && ReadCell(text, index, row);
}

std::int16_t CSpreadSheet::ColumnIndexOf(const std::string& column, bool letters) {
    m_strWork = letters ? platform::ToUpperAscii(column) : column;
    if (letters && m_strWork.size() == 1 && IsLetter(m_strWork[0])) {
        // 'A' has code 65, so subtracting 64 makes A column 1 and Z column 26.
        return static_cast<std::int16_t>(m_strWork[0] - 64);
    }
    if (letters && m_strWork.size() == 2 && IsLetter(m_strWork[0]) && IsLetter(m_strWork[1])) {
        // Base 26 with digits from 1 to 26: AB is 1 * 26 + 2 = 28.
        return static_cast<std::int16_t>((m_strWork[0] - 64) * 26 + (m_strWork[1] - 64));
    }
    // With letters set, a text of three or more characters is looked up as a field name in its
    // upper-case form, so it matches only headers written that way. When names repeat, the
    // leftmost column wins.
    if (!letters || m_strWork.size() > 2) {
        for (std::size_t i = 0; i < m_aHeader.size(); ++i) {
            if (m_aHeader[i] == m_strWork) {
                return static_cast<std::int16_t>(i + 1);
            }
        }
    }
    m_strLastError = "Invalid field name or column alphabet\n";
    return 0;
}

}  // namespace util_lib
