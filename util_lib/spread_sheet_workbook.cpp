// CSpreadSheet, workbook kind: one sheet of a workbook file through the spreadsheet driver. The
// connection is opened and closed inside each operation; every statement is built before it
// opens, so a name that cannot be written sends nothing.
#include <cstring>

#include "util_lib/sheet_statements.h"
#include "util_lib/spread_sheet.h"

namespace util_lib {
namespace {

constexpr char kBackupSheet[] = "CSpreadSheetBackup";
constexpr std::uint16_t kDriverListBytes = 2000;

}  // namespace

void CSpreadSheet::FindExcelDriver() {
    char names[kDriverListBytes] = {};
    if (!m_pOdbc->GetInstalledDrivers(names, kDriverListBytes)) {
        m_strDriver.clear();
        return;
    }
    // The list may arrive cut at the buffer's end: the walk stops there as at the empty name.
    std::size_t at = 0;
    while (at < kDriverListBytes) {
        const std::size_t length = strnlen(names + at, kDriverListBytes - at);
        if (length == 0) {
            return;
        }
        const std::string name(names + at, length);
        if (name.find("Excel") != std::string::npos) {
            m_strDriver = name;
            return;
        }
        at += length + 1;
    }
}

// The file path and the driver name stand as values of the connection text: a path that would
// end its value or add attributes of its own is refused before the driver sees it.
// Opening is not guarded: a driver's failure to connect reaches the caller as OdbcError.
bool CSpreadSheet::OpenConnection() {
    if (m_strFile.find_first_of(";{}\"") != std::string::npos ||
        m_strDriver.find('}') != std::string::npos) {
        return Fail("Workbook path holds a character the connection text cannot carry\n");
    }
    m_pDatabase->Open(m_strConnect);
    return true;
}

// Opens, runs one statement and closes.
bool CSpreadSheet::RunOneStatement(const std::optional<std::string>& statement) {
    if (!statement) {
        return FailUnwritableName();
    }
    if (!OpenConnection() || !ExecuteAll({*statement})) {
        return false;
    }
    m_pDatabase->Close();
    return true;
}

bool CSpreadSheet::FailUnwritableName() {
    return Fail("Sheet or field name holds a closing square bracket\n");
}

bool CSpreadSheet::AddStatement(const std::optional<std::string>& statement,
                                std::vector<std::string>& statements) {
    if (!statement) {
        return FailUnwritableName();
    }
    statements.push_back(*statement);
    return true;
}

bool CSpreadSheet::LoadWorkbook() {
    const OptionalStatement select = SelectSheetStatement(m_strSheetName);
    if (!select) {
        return FailUnwritableName();
    }
    if (!OpenConnection()) {
        return false;
    }
    m_strSql = *select;
    std::unique_ptr<platform::OdbcResultSet> records;
    try {
        records = m_pDatabase->Query(m_strSql);
    } catch (const platform::OdbcError&) {
        // A sheet that does not exist yet: an empty table, created by the first commit.
        m_pDatabase->Close();
        return false;
    }
    m_nTotalColumns = static_cast<std::int16_t>(records->ColumnCount());
    if (m_nTotalColumns > 0) {
        m_aRows.clear();
        m_aHeader.clear();
        m_bExisting = true;
        m_nTotalRows = 1;
        for (int column = 0; column < m_nTotalColumns; ++column) {
            m_aHeader.push_back(records->ColumnName(column));
        }
        m_aRows.push_back(BuildRowText(m_aHeader));
        try {
            while (!records->AtEnd()) {
                ++m_nTotalRows;
                m_aCells.clear();
                for (int column = 0; column < m_nTotalColumns; ++column) {
                    m_aCells.push_back(records->Value(column));
                }
                m_aRows.push_back(BuildRowText(m_aCells));
                records->MoveNext();
            }
        } catch (const platform::OdbcError&) {
            records.reset();
            m_pDatabase->Close();
            return Fail("Error reading row\n");
        }
    }
    records.reset();
    m_pDatabase->Close();
    m_nCurrentRow = 1;
    return true;
}

// Executes the statements in order on the open connection; a failing one closes it and leaves
// the driver's text. Statements executed before it stay done.
bool CSpreadSheet::ExecuteAll(const std::vector<std::string>& statements) {
    try {
        for (const std::string& statement : statements) {
            m_pDatabase->Execute(statement);
        }
    } catch (const platform::OdbcError& error) {
        m_strLastError = error.what();
        m_pDatabase->Close();
        return false;
    }
    return true;
}

bool CSpreadSheet::CommitWorkbook() {
    const bool existed = m_bExisting;
    std::vector<std::string> creation;
    std::vector<std::string> inserts;
    if (existed && !AddStatement(DropSheetStatement(m_strSheetName), creation)) {
        return false;
    }
    if (!AddStatement(CreateSheetStatement(m_strSheetName, m_aHeader, existed), creation)) {
        return false;
    }
    for (std::int32_t dataRow = 1; dataRow < m_nTotalRows; ++dataRow) {
        ReadRow(m_aCells, dataRow + 1);
        if (!AddStatement(InsertRowStatement(m_strSheetName, dataRow, m_aHeader, m_aCells),
                          inserts)) {
            return false;
        }
    }
    if (!OpenConnection() || !ExecuteAll(creation)) {
        return false;
    }
    if (!existed) {
        m_nTotalColumns = static_cast<std::int16_t>(m_aHeader.size());
        m_bExisting = true;
    }
    if (!ExecuteAll(inserts)) {
        return false;
    }
    m_pDatabase->Close();
    m_bInTransaction = false;
    return true;
}

bool CSpreadSheet::DropWorkbookSheet(const std::string& sheet) {
    if (!RunOneStatement(DropSheetStatement(sheet))) {
        return false;
    }
    m_aHeader.clear();
    m_aRows.clear();
    m_nTotalColumns = 0;
    m_nTotalRows = 0;
    return true;
}

bool CSpreadSheet::UpdateWorkbookRows(const std::vector<std::string>& newCells,
                                      const std::vector<std::string>& oldCells) {
    if (newCells.empty() || oldCells.empty() || newCells.size() > m_aHeader.size() ||
        oldCells.size() > m_aHeader.size()) {
        return Fail("Update needs one to all fields of new cells and of old cells\n");
    }
    if (!RunOneStatement(UpdateRowsStatement(m_strSheetName, m_aHeader, newCells, oldCells))) {
        return false;
    }
    Load();
    return true;
}

void CSpreadSheet::BackupWorkbookSheet() {
    const std::string sheet = m_strSheetName;
    m_strSheetName = kBackupSheet;
    m_bExisting = false;
    if (!Commit()) {
        m_bBackup = false;
    }
    m_bExisting = true;
    m_strSheetName = sheet;
    m_nCurrentRow = 1;
}

}  // namespace util_lib
