// CSpreadSheet, text kind: the table as a delimited text file, one row text per line.
#include <algorithm>

#include "platform/file_system.h"
#include "util_lib/spread_sheet.h"

namespace util_lib {
namespace {

constexpr char kEmptySeparator[] = "Separator cannot be empty\n";

}  // namespace

bool CSpreadSheet::LoadTextFile() {
    // Cells split at an empty separator would never end.
    if (m_strSeparator.empty()) {
        return Fail(kEmptySeparator);
    }
    std::string bytes;
    if (!platform::ReadWholeFile(m_strFile, bytes)) {
        return Fail("Error in opening file\n");
    }
    // The old rows go only once the new bytes are in memory, so a failed read leaves the table as
    // it was.
    m_aRows.clear();
    std::size_t start = 0;
    // A last line without a line end still makes a row, and a final line end adds none: "a\r\nb"
    // and "a\r\nb\r\n" both give two rows. Empty lines in between stay as empty rows.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m_aRows.push_back(line);
        start = end + 1;
    }
    m_aHeader.clear();
    m_nTotalRows = static_cast<std::int32_t>(m_aRows.size());
    m_nTotalColumns = 0;
    for (std::int32_t row = 1; row <= m_nTotalRows; ++row) {
        ReadRow(m_aCells, row);
        if (row == 1) {
            m_aHeader = m_aCells;
        }
        // The widest row sets the column count; shorter rows are stored unpadded.
        m_nTotalColumns = std::max(m_nTotalColumns, static_cast<std::int16_t>(m_aCells.size()));
    }
    // A file without cells counts as no table yet, so AddHeaderRow takes its first-header path.
    m_bExisting = m_nTotalColumns != 0;
    m_nCurrentRow = 1;
    return true;
}

bool CSpreadSheet::CommitTextFile() {
    // Rows joined without a separator could not be read back.
    if (m_strSeparator.empty()) {
        return Fail(kEmptySeparator);
    }
    std::string bytes;
    for (const std::string& row : m_aRows) {
        bytes += row;
        bytes += "\r\n";
    }
    if (!platform::WriteWholeFile(m_strFile, bytes)) {
        return Fail("Error writing file\n");
    }
    // A failed write returns before this point and leaves the transaction open.
    m_bInTransaction = false;
    return true;
}

bool CSpreadSheet::ClearTextTable() {
    m_aRows.clear();
    m_aHeader.clear();
    m_nTotalColumns = 0;
    m_nTotalRows = 0;
    m_bExisting = false;
    return CommitUnlessInTransaction();
}

void CSpreadSheet::BackupTextFile() {
    const std::string file = m_strFile;
    // Commit works on m_strFile, so the backup name stands in for it and the real name returns
    // whether or not the write succeeds.
    m_strFile = file + ".bak";
    if (!Commit()) {
        m_bBackup = false;
    }
    m_strFile = file;
}

}  // namespace util_lib
