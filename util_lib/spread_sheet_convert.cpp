// CSpreadSheet: writing the table into a new file of the other kind beside this one.
#include "platform/text.h"
#include "util_lib/spread_sheet.h"

namespace util_lib {

bool CSpreadSheet::ConvertFormat(const std::string& sheetOrSeparator) {
    const std::string stem = m_strFile.substr(0, m_strFile.size() >= 4 ? m_strFile.size() - 4 : 0);
    CSpreadSheet target(stem + (m_bWorkbook ? ".csv" : ".xls"), sheetOrSeparator, false, *m_pOdbc);
    if (target.GetColumnCount() != 0) {
        return false;
    }
    if (m_bWorkbook) {
        target.BeginTransaction();
        for (std::int32_t row = 1; row <= m_nTotalRows; ++row) {
            if (!ReadRow(m_aCells, row) || !target.WriteRow(m_aCells, row, false)) {
                return false;
            }
        }
        return target.Commit();
    }
    // A workbook needs distinct field names: with a duplicate, the columns are numbered and the
    // old header row becomes the first data row.
    GetHeaderNames(m_aCells);
    const bool duplicate = FindDuplicate(m_aCells);
    if (duplicate) {
        m_aCells.clear();
        for (std::int16_t column = 1; column <= m_nTotalColumns; ++column) {
            m_aCells.push_back(platform::Format("%d", column));
        }
    }
    if (!target.AddHeaderRow(m_aCells, false)) {
        return false;
    }
    const std::int32_t shift = duplicate ? 1 : 0;
    for (std::int32_t row = 2 - shift; row <= m_nTotalRows; ++row) {
        if (!ReadRow(m_aCells, row) || !target.WriteRow(m_aCells, row + shift, false)) {
            return false;
        }
    }
    return true;
}

}  // namespace util_lib
