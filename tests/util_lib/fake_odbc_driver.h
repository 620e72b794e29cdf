// An in-process spreadsheet driver behind the platform's ODBC interface: it keeps the sheets of
// every workbook file in memory and records what the connections did, in order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_sql.h"
#include "platform/odbc.h"

namespace util_lib_test {

inline constexpr char kFakeExcelDriver[] = "Microsoft Excel Driver (*.xls)";

class FakeOdbcDriver final : public platform::OdbcDriverManager {
public:
    bool GetInstalledDrivers(char* buffer, std::uint16_t size) override;
    std::unique_ptr<platform::OdbcConnection> CreateConnection() override;

    // The installed drivers, in the installer's order (at first a text driver, then the Excel
    // driver). With the installer missing the list cannot be read.
    void SetInstalledDrivers(std::vector<std::string> names) { m_Drivers = std::move(names); }
    void SetInstallerMissing() { m_InstallerMissing = true; }

    // Every open ("OPEN <connection text>"), close ("CLOSE"), statement and query, in order.
    const std::vector<std::string>& Log() const { return m_Log; }
    // The statements and queries alone.
    std::vector<std::string> Statements() const;
    void ClearLog() { m_Log.clear(); }

    // The sheets of the workbook file a connection text's DBQ names.
    FakeWorkbook& Workbook(const std::string& file) { return m_Workbooks[file]; }

    // The next statement holding `text` fails with the driver's text "Injected failure".
    void FailStatementHolding(std::string text) { m_FailText = std::move(text); }
    // Reading any value of a result set fails.
    void FailReadingValues() { m_FailReading = true; }

private:
    friend class FakeConnection;

    std::vector<std::string> m_Drivers = {"Text Driver", kFakeExcelDriver};
    bool m_InstallerMissing = false;
    std::vector<std::string> m_Log;
    std::map<std::string, FakeWorkbook> m_Workbooks;
    std::string m_FailText;
    bool m_FailReading = false;
};

}  // namespace util_lib_test
