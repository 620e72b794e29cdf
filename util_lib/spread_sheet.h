// CSpreadSheet: one table of text cells kept in memory and stored either in a delimited text
// file (the text kind) or in one sheet of a workbook file whose name ends in ".xls" (the
// workbook kind, reached through ODBC). Rows and columns count from 1; row 1 is the header row,
// whose cells are the field names. Every write outside a transaction stores the whole table.
//
// In memory each row is one row text: its cells, each in double quotes, joined by the
// separator (the constructor's separator for the text kind, ",;.?" for the workbook kind).
// Operations return false on failure and leave a text in m_strLastError (some failures, named
// where they happen, leave no text). Negative rows and columns are refused.
//
// The workbook kind opens its connection inside Load, Commit, DropSheet and UpdateRows; a failing
// open is not caught there: its platform::OdbcError reaches the caller (the constructor's too),
// as on a machine without a spreadsheet driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc.h"

namespace util_lib {

class CSpreadSheet {
public:
    // `sheetOrSeparator`: the sheet name for a workbook, the separator for a text file. With
    // `backup`, a table that exists is copied at once into "<file>.bak" or into the workbook's
    // sheet "CSpreadSheetBackup".
    CSpreadSheet(const std::string& file, const std::string& sheetOrSeparator, bool backup,
                 platform::OdbcDriverManager& odbc = platform::SystemOdbc());
    ~CSpreadSheet();
    CSpreadSheet(const CSpreadSheet&) = delete;
    CSpreadSheet& operator=(const CSpreadSheet&) = delete;

    bool Load();
    bool Commit();
    void BeginTransaction();
    bool Rollback();

    bool AddHeaderRow(const std::vector<std::string>& names, bool replace);
    // Row 0 appends; with `replace` the row of that number is replaced, else one is inserted
    // before it; a row beyond the last is reached through blank rows.
    bool WriteRow(const std::vector<std::string>& cells, std::int32_t row, bool replace);
    // Row 0 writes a new last row.
    bool WriteCell(const std::string& text, std::int16_t column, std::int32_t row);
    bool WriteCell(const std::string& text, const std::string& column, std::int32_t row,
                   bool letters);
    // Row 0 reads the current row and moves on to the next.
    bool ReadRow(std::vector<std::string>& cells, std::int32_t row);
    bool ReadColumn(std::vector<std::string>& cells, std::int16_t column);
    bool ReadColumn(std::vector<std::string>& cells, const std::string& column, bool letters);
    // Row 0 reads the current row; the current row does not move.
    bool ReadCell(std::string& text, std::int16_t column, std::int32_t row);
    bool ReadCell(std::string& text, const std::string& column, std::int32_t row, bool letters);
    // The column of a field name or, with `letters`, of column letters ("A", "AB"); 0 when none.
    std::int16_t ColumnIndexOf(const std::string& column, bool letters);

    bool ClearSheet();
    bool DropSheet(const std::string& sheet);
    // Workbook kind: sets the fields of the rows whose first cells equal `oldCells`.
    bool UpdateRows(const std::vector<std::string>& newCells,
                    const std::vector<std::string>& oldCells);
    // Writes the content into a new file of the other kind beside this one.
    bool ConvertFormat(const std::string& sheetOrSeparator);

    void GetHeaderNames(std::vector<std::string>& names) const;
    std::int16_t GetColumnCount() const { return m_nTotalColumns; }

    // Read access to the state, for callers that show it and for tests.
    const std::string& LastError() const { return m_strLastError; }
    std::int32_t TotalRows() const { return m_nTotalRows; }
    std::int32_t CurrentRow() const { return m_nCurrentRow; }
    bool IsBackup() const { return m_bBackup; }
    bool InTransaction() const { return m_bInTransaction; }
    const std::string& ConnectText() const { return m_strConnect; }
    const std::string& DriverName() const { return m_strDriver; }

private:
    // Shared pieces (spread_sheet.cpp).
    std::string BuildRowText(const std::vector<std::string>& cells) const;
    std::string BlankCell() const;
    std::string BlankRow() const;
    bool Fail(const std::string& text);
    bool FindDuplicate(const std::vector<std::string>& cells);
    bool CommitUnlessInTransaction();
    // Writing (spread_sheet_write.cpp).
    void PlaceRowText(const std::string& text, std::int32_t row, bool replace);

    // Text kind (spread_sheet_text_file.cpp).
    bool LoadTextFile();
    bool CommitTextFile();
    bool ClearTextTable();
    void BackupTextFile();

    // Workbook kind (spread_sheet_workbook.cpp).
    void FindExcelDriver();
    bool OpenConnection();
    bool RunOneStatement(const std::optional<std::string>& statement);
    bool FailUnwritableName();
    bool AddStatement(const std::optional<std::string>& statement,
                      std::vector<std::string>& statements);
    bool LoadWorkbook();
    bool CommitWorkbook();
    bool ExecuteAll(const std::vector<std::string>& statements);
    bool DropWorkbookSheet(const std::string& sheet);
    bool UpdateWorkbookRows(const std::vector<std::string>& newCells,
                            const std::vector<std::string>& oldCells);
    void BackupWorkbookSheet();

    bool m_bExisting = false;
    bool m_bBackup = false;
    bool m_bWorkbook = false;
    bool m_bInTransaction = false;
    std::int32_t m_nCurrentRow = 1;
    std::int32_t m_nTotalRows = 0;
    std::int16_t m_nTotalColumns = 0;
    std::string m_strSql;
    std::string m_strConnect;
    std::string m_strWork;
    std::string m_strRowText;
    std::string m_strSheetName;
    std::string m_strDriver;
    std::string m_strFile;
    std::string m_strSeparator;
    std::string m_strLastError;
    std::vector<std::string> m_aCells;
    std::vector<std::string> m_aHeader;
    std::vector<std::string> m_aRows;
    platform::OdbcDriverManager* m_pOdbc;
    std::unique_ptr<platform::OdbcConnection> m_pDatabase;
};

}  // namespace util_lib
