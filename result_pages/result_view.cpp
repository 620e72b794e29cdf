/*
 * Gives each inserted row the list's full column count, which is why SetCell can check the column
 * against m_Columns instead of the row.
 */
#include "result_pages/result_view.h"

#include <algorithm>

void ResultList::InsertRow(std::size_t row) {
    const std::size_t at = std::min(row, m_Rows.size());
    m_Rows.insert(m_Rows.begin() + static_cast<std::ptrdiff_t>(at),
                  std::vector<std::string>(m_Columns));
}

void ResultList::SetCell(std::size_t row, std::size_t column, std::string text) {
    if (row < m_Rows.size() && column < m_Columns) {
        m_Rows[row][column] = std::move(text);
    }
}
