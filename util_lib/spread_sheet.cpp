// CSpreadSheet: construction, the row-text format and what both kinds share.
#include "util_lib/spread_sheet.h"

#include <set>

#include "platform/text.h"

namespace util_lib {
namespace {

// Used as one four-character string, not as a set of separators, so a lone comma or semicolon in a
// cell does not split the row.
constexpr char kWorkbookSeparator[] = ",;.?";

bool EndsWithXls(const std::string& path) {
    // The length test comes first because size() - 4 would wrap around for a shorter path. Case
    // does not matter: A.XLS is a workbook too.
    return path.size() >= 4 && platform::ToLowerAscii(path.substr(path.size() - 4)) == ".xls";
}

}  // namespace

CSpreadSheet::CSpreadSheet(const std::string& file, const std::string& sheetOrSeparator,
                           bool backup, platform::OdbcDriverManager& odbc)
    : m_bBackup(backup), m_strFile(file), m_pOdbc(&odbc) {
    if (EndsWithXls(file)) {
        m_bWorkbook = true;
        m_strSheetName = sheetOrSeparator;
        m_strSeparator = kWorkbookSeparator;
        m_pDatabase = m_pOdbc->CreateConnection();
        // Runs before the connect text is formatted, since that text takes in m_strDriver; the
        // connection object and the text must both be ready before Load.
        FindExcelDriver();
        m_strConnect = platform::Format(
            "DRIVER={%s};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;CREATE_DB=\"%s\";DBQ=%s",
            m_strDriver.c_str(), m_strFile.c_str(), m_strFile.c_str());
        // A Load that returns false does not stop construction, it only skips the backup. The
        // backup comes right after loading, before any caller can change the table.
        if (Load() && m_bBackup && m_bExisting) {
            BackupWorkbookSheet();
        }
        return;
    }
    m_strSeparator = sheetOrSeparator;
    if (Load() && m_bBackup && m_bExisting) {
        BackupTextFile();
    }
}

CSpreadSheet::~CSpreadSheet() {
    // The text kind never creates a connection, so the pointer is null there.
    if (m_pDatabase) {
        m_pDatabase->Close();
    }
}

bool CSpreadSheet::Load() {
    return m_bWorkbook ? LoadWorkbook() : LoadTextFile();
}

bool CSpreadSheet::Commit() {
    return m_bWorkbook ? CommitWorkbook() : CommitTextFile();
}

void CSpreadSheet::BeginTransaction() {
    // Takes no snapshot: the stored table serves as the state that Rollback goes back to.
    m_bInTransaction = true;
}

bool CSpreadSheet::Rollback() {
    // Reloading replaces the changed table in memory. If it fails, the transaction stays open and
    // this general text replaces the one Load left.
    if (!Load()) {
        return Fail("Error in returning to previous state\n");
    }
    m_bInTransaction = false;
    return true;
}

bool CSpreadSheet::ClearSheet() {
    if (m_bWorkbook) {
        return DropWorkbookSheet(m_strSheetName) || Fail("Error deleting sheet\n");
    }
    return ClearTextTable();
}

bool CSpreadSheet::DropSheet(const std::string& sheet) {
    // The text kind has just one table, so it ignores the sheet name and clears that table.
    return m_bWorkbook ? DropWorkbookSheet(sheet) : ClearTextTable();
}

bool CSpreadSheet::UpdateRows(const std::vector<std::string>& newCells,
                              const std::vector<std::string>& oldCells) {
    if (!m_bWorkbook) {
        return Fail("Function not available for text delimited file\n");
    }
    return UpdateWorkbookRows(newCells, oldCells);
}

void CSpreadSheet::GetHeaderNames(std::vector<std::string>& names) const {
    names = m_aHeader;
}

std::string CSpreadSheet::BuildRowText(const std::vector<std::string>& cells) const {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            text += m_strSeparator;
        }
        // Cells a and b with a comma as separator give "a","b"; no cells give an empty text.
        text += '"' + cells[i] + '"';
    }
    return text;
}

std::string CSpreadSheet::BlankCell() const {
    // A blank workbook cell holds one space, while a blank text cell holds nothing between its
    // quotes.
    return m_bWorkbook ? "\" \"" : "\"\"";
}

std::string CSpreadSheet::BlankRow() const {
    std::string text;
    for (std::int16_t i = 0; i < m_nTotalColumns; ++i) {
        if (i > 0) {
            text += m_strSeparator;
        }
        text += BlankCell();
    }
    return text;
}

bool CSpreadSheet::Fail(const std::string& text) {
    // Always returns false, so callers can set the text and fail in one return statement.
    m_strLastError = text;
    return false;
}

// Fails with the duplicate's name when two cells are equal.
bool CSpreadSheet::FindDuplicate(const std::vector<std::string>& cells) {
    std::set<std::string> seen;
    for (const std::string& cell : cells) {
        // insert reports false in second when an equal cell is already there. The comparison is
        // exact, so Name and name count as different. Here true means a duplicate was found,
        // unlike the methods where false means failure.
        if (!seen.insert(cell).second) {
            m_strLastError = platform::Format("Duplicate header row field:%s\n", cell.c_str());
            return true;
        }
    }
    return false;
}

// A write outside a transaction is stored at once; a store that fails fails the write, so no
// lost change is reported as done.
bool CSpreadSheet::CommitUnlessInTransaction() {
    // Inside a transaction the short circuit reports success without touching the store.
    return m_bInTransaction || Commit();
}

}  // namespace util_lib
