// The fake driver's connections and result sets.
#include "fake_odbc_driver.h"

#include <algorithm>
#include <cstring>

namespace util_lib_test {

using platform::OdbcError;

namespace {

// The value of `key` in a connection text: "{...}" when braced, else up to the next ";".
std::string Attribute(const std::string& connectText, const std::string& key) {
    // A plain text search that respects case and takes the first "key=" it finds. A missing key
    // gives an empty string.
    const std::size_t found = connectText.find(key + "=");
    if (found == std::string::npos) {
        return {};
    }
    const std::size_t start = found + key.size() + 1;
    if (start < connectText.size() && connectText[start] == '{') {
        // In "DRIVER={ab}" start is 7 and the closing brace is at 10, so the value is 10 - 7 - 1 =
        // 2 characters from position 8. A braced value may contain ";".
        return connectText.substr(start + 1, connectText.find('}', start) - start - 1);
    }
    // With no further ";" the length comes out larger than the text, and substr stops at the end.
    return connectText.substr(start, connectText.find(';', start) - start);
}

// Owns its own sheet, so statements run after the query don't change the rows being read. Reading
// starts on the first row, without a MoveNext before it.
class FakeResultSet final : public platform::OdbcResultSet {
public:
    FakeResultSet(FakeSheet sheet, bool failReading)
        : m_Sheet(std::move(sheet)), m_Fail(failReading) {}

    int ColumnCount() const override { return static_cast<int>(m_Sheet.fields.size()); }
    std::string ColumnName(int index) const override { return m_Sheet.fields.at(index); }
    bool AtEnd() const override { return m_Row >= m_Sheet.rows.size(); }
    std::string Value(int index) override {
        if (m_Fail || AtEnd()) {
            throw OdbcError("Injected failure");
        }
        return m_Sheet.rows[m_Row].at(index);
    }
    void MoveNext() override { ++m_Row; }

private:
    FakeSheet m_Sheet;
    bool m_Fail;
    std::size_t m_Row = 0;
};

}  // namespace

// Keeps a reference to the driver, which must outlive it. Workbooks, log and injected failures
// live in the driver, so sheets remain after Close and are shared by its connections.
class FakeConnection final : public platform::OdbcConnection {
public:
    explicit FakeConnection(FakeOdbcDriver& driver) : m_Driver(driver) {}

    void Open(const std::string& connectText) override {
        // Logged before the driver name is checked, so a refused open appears in the log as well.
        m_Driver.m_Log.push_back("OPEN " + connectText);
        const std::string name = Attribute(connectText, "DRIVER");
        const auto& drivers = m_Driver.m_Drivers;
        if (std::find(drivers.begin(), drivers.end(), name) == drivers.end()) {
            throw OdbcError(
                "[unixODBC][Driver Manager]Data source name not found and no default driver "
                "specified");
        }
        m_File = Attribute(connectText, "DBQ");
        m_Open = true;
    }

    void Close() override {
        // Closing a connection that isn't open logs nothing.
        if (m_Open) {
            m_Driver.m_Log.push_back("CLOSE");
        }
        m_Open = false;
    }

    void Execute(const std::string& statement) override {
        Check(statement);
        // The map creates an empty workbook for a file name it doesn't hold yet, so a first CREATE
        // TABLE needs no setup.
        RunFakeStatement(m_Driver.m_Workbooks[m_File], statement);
    }

    std::unique_ptr<platform::OdbcResultSet> Query(const std::string& statement) override {
        Check(statement);
        return std::make_unique<FakeResultSet>(
            RunFakeQuery(m_Driver.m_Workbooks[m_File], statement), m_Driver.m_FailReading);
    }

private:
    void Check(const std::string& statement) {
        // Logged before the checks, so refused statements are recorded too.
        m_Driver.m_Log.push_back(statement);
        if (!m_Open) {
            throw OdbcError("Connection not open");
        }
        std::string& failText = m_Driver.m_FailText;
        if (!failText.empty() && statement.find(failText) != std::string::npos) {
            // Cleared before the throw, so the failure strikes once and a retry of the same
            // statement gets through.
            failText.clear();
            throw OdbcError("Injected failure");
        }
    }

    FakeOdbcDriver& m_Driver;
    std::string m_File;
    bool m_Open = false;
};

bool FakeOdbcDriver::GetInstalledDrivers(char* buffer, std::uint16_t size) {
    if (m_InstallerMissing) {
        return false;
    }
    // Each name ends with a zero byte and one more ends the list, as in "Text Driver\0...\0\0".
    std::string list;
    for (const std::string& name : m_Drivers) {
        list += name;
        list += '\0';
    }
    list += '\0';
    // Clears the unused rest of the caller's buffer; the copy below is limited to size bytes.
    std::memset(buffer, 0, size);
    std::memcpy(buffer, list.data(), std::min<std::size_t>(list.size(), size));
    return true;
}

std::unique_ptr<platform::OdbcConnection> FakeOdbcDriver::CreateConnection() {
    return std::make_unique<FakeConnection>(*this);
}

std::vector<std::string> FakeOdbcDriver::Statements() const {
    std::vector<std::string> statements;
    for (const std::string& entry : m_Log) {
        // Searching backwards from position 0 tests the prefix alone, so a statement with "OPEN "
        // further in is kept.
        if (entry != "CLOSE" && entry.rfind("OPEN ", 0) != 0) {
            statements.push_back(entry);
        }
    }
    return statements;
}

}  // namespace util_lib_test
