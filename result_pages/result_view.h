// What a result page shows, as plain texts: its report-view lists (rows of cells) and its value
// fields by control id. The parsers and workers fill it; the page shows it. Tests and the fuzz
// targets read it directly.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// A report-view list: a fixed number of columns, rows of texts.
class ResultList {
public:
    explicit ResultList(std::size_t columns = 0) : m_Columns(columns) {}

    // An empty row at `row`, or at the end when `row` lies past it.
    void InsertRow(std::size_t row);
    // A cell of an existing row and column; anything else changes nothing.
    void SetCell(std::size_t row, std::size_t column, std::string text);
    void Clear() { m_Rows.clear(); }

    std::size_t Columns() const { return m_Columns; }
    std::size_t RowCount() const { return m_Rows.size(); }
    const std::vector<std::string>& Row(std::size_t row) const { return m_Rows.at(row); }

private:
    std::size_t m_Columns;
    std::vector<std::vector<std::string>> m_Rows;
};

// The value fields of a page by control id.
using ResultFields = std::map<int, std::string>;
