// CSpreadSheet: writing rows, cells and the header row.
#include "util_lib/spread_sheet.h"

namespace util_lib {

// Row 0 appends, row 1 is the header and higher numbers are data rows. The checks run before
// PlaceRowText, so a refused row never reaches m_aRows.
bool CSpreadSheet::WriteRow(const std::vector<std::string>& cells, std::int32_t row, bool replace) {
    if (row < 0) {
        return Fail("Row cannot be negative\n");
    }
    const auto cellCount = static_cast<std::int16_t>(cells.size());
    if (row == 1) {
        if (m_bWorkbook) {
            if (FindDuplicate(cells)) {
                return false;
            }
            // A workbook header may grow but not shrink: with three fields, a header of two names
            // is refused.
            if (cellCount < m_nTotalColumns) {
                return Fail(
                    "Number of columns in new header row cannot be less than the number of "
                    "columns in previous header row");
            }
            m_nTotalColumns = cellCount;
        }
        m_aHeader = cells;
    } else if (m_bWorkbook && m_nTotalColumns == 0) {
        return Fail("No header row. Add header row first\n");
    }
    // In a text table a wider row simply raises the column count; the rows already there are not
    // padded to match.
    if (!m_bWorkbook && cellCount > m_nTotalColumns) {
        m_nTotalColumns = cellCount;
    }
    if (m_bWorkbook && cells.size() > m_aHeader.size()) {
        return Fail("Number of columns to be added cannot be greater than the number of fields\n");
    }
    m_strRowText = BuildRowText(cells);
    PlaceRowText(m_strRowText, row, replace);
    return CommitUnlessInTransaction();
}

// A cell of an existing row is changed by splitting the row, setting the cell and writing the
// whole row back through WriteRow. Any other row number builds a new row around the cell.
bool CSpreadSheet::WriteCell(const std::string& text, std::int16_t column, std::int32_t row) {
    if (column < 0 || row < 0) {
        return Fail(column < 0 ? "Column cannot be negative\n" : "Row cannot be negative\n");
    }
    if (column == 0) {
        return Fail("Column cannot be zero\n");
    }
    if (!m_bWorkbook && column > m_nTotalColumns) {
        m_nTotalColumns = column;
    }
    // One column past the last field passes here so that a header cell can add a field. With three
    // fields, column 4 on row 1 makes a fourth field, while on an existing data row WriteRow
    // refuses the four cells.
    if (m_bWorkbook && static_cast<std::size_t>(column) > m_aHeader.size() + 1) {
        return Fail("Cell column to be added cannot be greater than the number of fields\n");
    }
    if (row >= 1 && row <= m_nTotalRows) {
        if (!ReadRow(m_aCells, row)) {
            return false;
        }
        // A short row is padded with empty cells up to the column: writing column 3 of a row
        // holding only "a" gives "a", "" and the text.
        if (m_aCells.size() < static_cast<std::size_t>(column)) {
            m_aCells.resize(column);
        }
        m_aCells[column - 1] = text;
        if (row == 1) {
            if (m_bWorkbook && FindDuplicate(m_aCells)) {
                return false;
            }
            m_aHeader = m_aCells;
        }
        return WriteRow(m_aCells, row, true) && CommitUnlessInTransaction();
    }
    // A new row: its cells are blank but the one written. The column just after the last field
    // of a workbook lies outside the new row and is refused rather than dropped.
    if (column > m_nTotalColumns) {
        return Fail("Cell column to be added cannot be greater than the number of fields\n");
    }
    m_strRowText.clear();
    // With three columns and column 2 the row becomes blank, text, blank. The separator goes
    // before each cell but the first, so none trails.
    for (std::int16_t i = 1; i <= m_nTotalColumns; ++i) {
        if (i > 1) {
            m_strRowText += m_strSeparator;
        }
        m_strRowText += i == column ? '"' + text + '"' : BlankCell();
    }
    // The row is 0 or beyond the last here, so PlaceRowText appends it, after blank rows if there
    // is a gap.
    PlaceRowText(m_strRowText, row, false);
    return CommitUnlessInTransaction();
}

bool CSpreadSheet::WriteCell(const std::string& text, const std::string& column, std::int32_t row,
                             bool letters) {
    // Index 0 means that no column was found, and nothing is written then.
    const std::int16_t index = ColumnIndexOf(column, letters);
    return index != 0 && WriteCell(text, index, row);
}

bool CSpreadSheet::AddHeaderRow(const std::vector<std::string>& names, bool replace) {
    if (!m_bExisting) {
        // The count is set before WriteRow, whose check against a shrinking workbook header then
        // compares equal numbers.
        m_nTotalColumns = static_cast<std::int16_t>(names.size());
        if (!WriteRow(names, 1, true)) {
            return false;
        }
        m_nTotalRows = 1;
        return true;
    }
    if (replace) {
        return WriteRow(names, 1, true);
    }
    if (!ReadRow(m_aCells, 1)) {
        return false;
    }
    // Only the new names are compared with the present fields here; repeats among the new names
    // are left to the check in WriteRow. A text table may repeat names.
    if (m_bWorkbook) {
        for (const std::string& name : names) {
            for (const std::string& field : m_aCells) {
                if (name == field) {
                    return Fail("Duplicate header row field:" + name + "\n");
                }
            }
        }
    }
    // The new names go after the present ones, and the joined row replaces row 1: A, B plus C is
    // written as A, B, C.
    m_aCells.insert(m_aCells.end(), names.begin(), names.end());
    if (!WriteRow(m_aCells, 1, true)) {
        return Fail("Problems with adding headers\n");
    }
    if (static_cast<std::int16_t>(m_aCells.size()) > m_nTotalColumns) {
        m_nTotalColumns = static_cast<std::int16_t>(m_aCells.size());
    }
    return true;
}

// Puts a row text at `row`: 0 appends; a row of the table is replaced, or the text is inserted
// before it; a row beyond the last is reached through blank rows and becomes the current row.
void CSpreadSheet::PlaceRowText(const std::string& text, std::int32_t row, bool replace) {
    if (row == 0) {
        m_aRows.push_back(text);
        ++m_nTotalRows;
        return;
    }
    if (row <= m_nTotalRows) {
        // Rows count from 1 and the vector from 0, so row 3 is element 2. An insertion moves that
        // row and those after it down by one.
        if (replace) {
            m_aRows[row - 1] = text;
        } else {
            m_aRows.insert(m_aRows.begin() + (row - 1), text);
            ++m_nTotalRows;
        }
        return;
    }
    // With two rows and `row` 5, rows 3 and 4 are filled with blanks and the text becomes row 5.
    for (std::int32_t blank = m_nTotalRows + 1; blank < row; ++blank) {
        m_aRows.push_back(BlankRow());
    }
    m_aRows.push_back(text);
    m_nTotalRows = row;
    m_nCurrentRow = row;
}

}  // namespace util_lib
