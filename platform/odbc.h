// Stand-in for the class library's ODBC classes (a database connection, a forward-only result
// set, the database exception) and the ODBC installer's list of installed drivers: the narrow
// part of ODBC the spreadsheet's workbook kind needs.
//
// SystemOdbc is the machine's ODBC driver manager; tests put a fake behind the same interface.
// Every back end defines SystemOdbc.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// A failing open, statement or read; what() is the driver's error text.
class OdbcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read-only, forward-only result set, positioned on its first record when it opens.
class OdbcResultSet {
public:
    virtual ~OdbcResultSet() = default;
    virtual int ColumnCount() const = 0;
    // The name of column `index` (0-based).
    virtual std::string ColumnName(int index) const = 0;
    // True when no record is current (after the last one, or none at all).
    virtual bool AtEnd() const = 0;
    // The value of column `index` of the current record as text; a NULL value is empty.
    virtual std::string Value(int index) = 0;
    virtual void MoveNext() = 0;
};

// One connection object; it may be opened and closed any number of times.
class OdbcConnection {
public:
    virtual ~OdbcConnection() = default;
    // Opens with a connection text, never with a driver dialog. Throws OdbcError.
    virtual void Open(const std::string& connectText) = 0;
    // Closes an open connection; nothing when closed.
    virtual void Close() = 0;
    // Executes one statement. Throws OdbcError (also when the connection is closed).
    virtual void Execute(const std::string& statement) = 0;
    // Opens a query's result set. Throws OdbcError.
    virtual std::unique_ptr<OdbcResultSet> Query(const std::string& statement) = 0;
};

class OdbcDriverManager {
public:
    virtual ~OdbcDriverManager() = default;
    // The installer's SQLGetInstalledDrivers: the names of the installed drivers, each ended by
    // a zero byte, the list ended by an empty name, cut at `size` bytes. False when the installer
    // or its function is missing or the call fails.
    virtual bool GetInstalledDrivers(char* buffer, std::uint16_t size) = 0;
    // A new connection object, not yet open.
    virtual std::unique_ptr<OdbcConnection> CreateConnection() = 0;
};

// The machine's driver manager (unixODBC on Linux).
OdbcDriverManager& SystemOdbc();

}  // namespace platform
