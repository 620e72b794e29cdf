// The ODBC stand-in over unixODBC: the driver manager library for connections and statements,
// and its installer library, bound at run time as on Windows, for the list of drivers.
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/odbc.h"
#include "platform/text.h"

namespace platform {
namespace {

// The driver's messages of a handle, one per line; a fixed text when it has none.
std::string DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::string text;
    // Records are numbered from 1 and read until the call stops succeeding. A message longer than
    // the buffer is cut but still counts as a success, so the loop goes on to the next record.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                           sizeof message, &length);
        if (!SQL_SUCCEEDED(rc)) {
            break;
        }
        if (!text.empty()) {
            text += '\n';
        }
        text += reinterpret_cast<const char*>(message);
    }
    return text.empty() ? std::string("ODBC call failed") : text;
}

// The DRIVER attribute of a connection text ("DRIVER={name};..." or "DRIVER=name;..."), letter
// case of the key ignored; none when the text has no such attribute.
std::optional<std::string> DriverAttribute(const std::string& connectText) {
    // The key is searched in the upper-case copy, while the name is cut from the original at the
    // same positions and so keeps its letter case.
    const std::string upper = ToUpperAscii(connectText);
    for (std::size_t at = 0; at < upper.size();) {
        // The key is tested only at the start of an attribute, so a key that merely ends in DRIVER
        // does not match. In "DSN=a;DRIVER={X Y};" the second attribute starts at 6, the value at
        // 13, and the text from 14 up to the brace at 17 is "X Y".
        if (upper.compare(at, 7, "DRIVER=") == 0) {
            const std::size_t start = at + 7;
            const bool braced = start < connectText.size() && connectText[start] == '{';
            const std::size_t end = connectText.find(braced ? '}' : ';', start);
            const std::size_t from = braced ? start + 1 : start;
            // A value without its closing brace or semicolon runs to the end of the text.
            return Trim(connectText.substr(
                from, end == std::string::npos ? std::string::npos : end - from));
        }
        const std::size_t next = connectText.find(';', at);
        at = next == std::string::npos ? upper.size() : next + 1;
    }
    return std::nullopt;
}

// SQL_SUCCESS_WITH_INFO passes as a success. The handle given is the one that holds the
// diagnostics: for a failed allocation that is the parent, since the new handle does not exist.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
    if (!SQL_SUCCEEDED(rc)) {
        throw OdbcError(DiagnosticText(handleType, handle));
    }
}

// A statement handle, freed with its owner object.
class Statement {
public:
    explicit Statement(SQLHDBC connection) {
        Check(SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_Handle), SQL_HANDLE_DBC, connection);
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, m_Handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void ExecuteDirect(const std::string& text) {
        // The call takes a pointer to non-const characters, hence the copy; SQL_NTS makes the
        // added zero byte the end of the text.
        std::vector<SQLCHAR> bytes(text.begin(), text.end());
        bytes.push_back(0);
        Check(SQLExecDirect(m_Handle, bytes.data(), SQL_NTS), SQL_HANDLE_STMT, m_Handle);
    }
    SQLHSTMT Handle() const { return m_Handle; }

private:
    SQLHSTMT m_Handle = SQL_NULL_HSTMT;
};

// A forward-only reader: the constructor runs the query and fetches the first row, and Value then
// reads from the row last fetched. The statement belongs to the connection, so a result set must
// be destroyed before its connection is closed.
class UnixOdbcResultSet final : public OdbcResultSet {
public:
    UnixOdbcResultSet(SQLHDBC connection, const std::string& query) : m_Statement(connection) {
        SQLHSTMT stmt = m_Statement.Handle();
        // Cursor attributes have to be set before the statement runs. Their results are not
        // checked, so a driver that refuses them does not fail the query.
        SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_CURSOR_FORWARD_ONLY)),
                       0);
        SQLSetStmtAttr(stmt, SQL_ATTR_CONCURRENCY,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_CONCUR_READ_ONLY)), 0);
        m_Statement.ExecuteDirect(query);
        SQLSMALLINT columns = 0;
        Check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt);
        // ODBC numbers columns from 1, while m_Names and the public index start at 0. Names are
        // cut to 255 bytes by the buffer.
        for (SQLUSMALLINT column = 1; column <= columns; ++column) {
            SQLCHAR name[256] = {};
            SQLSMALLINT length = 0;
            Check(SQLColAttribute(stmt, column, SQL_DESC_NAME, name, sizeof name, &length, nullptr),
                  SQL_HANDLE_STMT, stmt);
            m_Names.emplace_back(reinterpret_cast<const char*>(name));
        }
        // Stands on the first row at once; for an empty result AtEnd is true as soon as the object
        // exists.
        MoveNext();
    }

    int ColumnCount() const override { return static_cast<int>(m_Names.size()); }
    std::string ColumnName(int index) const override { return m_Names.at(index); }
    bool AtEnd() const override { return m_AtEnd; }

    std::string Value(int index) override {
        if (m_AtEnd || index < 0 || index >= ColumnCount()) {
            throw OdbcError("No current record or column");
        }
        SQLHSTMT stmt = m_Statement.Handle();
        // SQLGetData uses up a column as it delivers it, so read each column once per row and keep
        // the text.
        const auto column = static_cast<SQLUSMALLINT>(index + 1);
        std::string value;
        // Long values arrive in pieces, each ended by a zero byte.
        for (;;) {
            char piece[512];
            SQLLEN available = 0;
            const SQLRETURN rc =
                SQLGetData(stmt, column, SQL_C_CHAR, piece, sizeof piece, &available);
            if (rc == SQL_NO_DATA) {
                break;
            }
            Check(rc, SQL_HANDLE_STMT, stmt);
            // A NULL value comes back as an empty string, the same as an empty text.
            if (available == SQL_NULL_DATA) {
                break;
            }
            // Plain SQL_SUCCESS marks the last piece, with its length in `available`. A cut piece
            // comes with SQL_SUCCESS_WITH_INFO, where `available` tells what was left before the
            // call or that the total is unknown, so the piece itself is measured. A text of 1000
            // bytes arrives as 511 and then 489.
            const bool whole = rc == SQL_SUCCESS;
            const std::size_t length =
                whole ? std::min(static_cast<std::size_t>(available), sizeof piece - 1)
                      : std::strlen(piece);
            value.append(piece, length);
            if (whole) {
                break;
            }
        }
        return value;
    }

    void MoveNext() override {
        SQLHSTMT stmt = m_Statement.Handle();
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA) {
            m_AtEnd = true;
            return;
        }
        Check(rc, SQL_HANDLE_STMT, stmt);
        m_AtEnd = false;
    }

private:
    Statement m_Statement;
    std::vector<std::string> m_Names;
    bool m_AtEnd = true;
};

// Owns one environment for its whole life and at most one connection handle at a time. m_Open is
// true only after a successful connect, which is what Execute and Query require.
class UnixOdbcConnection final : public OdbcConnection {
public:
    UnixOdbcConnection() {
        // With a null handle there are no diagnostics to read, so a failure here throws the fixed
        // text.
        Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_Environment), SQL_HANDLE_ENV,
              SQL_NULL_HANDLE);
        // The environment needs its ODBC version before a connection handle can be allocated from
        // it.
        SQLSetEnvAttr(m_Environment, SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0);
    }
    ~UnixOdbcConnection() override {
        // The connection handle must be freed before the environment it was allocated from.
        Close();
        SQLFreeHandle(SQL_HANDLE_ENV, m_Environment);
    }
    UnixOdbcConnection(const UnixOdbcConnection&) = delete;
    UnixOdbcConnection& operator=(const UnixOdbcConnection&) = delete;

    void Open(const std::string& connectText) override {
        // An earlier connection is dropped first, so a failed Open leaves the object closed, not
        // on the old connection.
        Close();
        // unixODBC takes an empty driver name for a library path and aborts in its loader; the
        // answer of a driver manager without such a driver is given here instead.
        const std::optional<std::string> driver = DriverAttribute(connectText);
        // For "DRIVER={};" the value is cut from 8 to 8 and is empty. A text with no DRIVER
        // attribute, such as one naming a DSN, goes on to the driver manager.
        if (driver && driver->empty()) {
            throw OdbcError(
                "[unixODBC][Driver Manager]Data source name not found and no default driver "
                "specified");
        }
        Check(SQLAllocHandle(SQL_HANDLE_DBC, m_Environment, &m_Connection), SQL_HANDLE_ENV,
              m_Environment);
        std::vector<SQLCHAR> text(connectText.begin(), connectText.end());
        text.push_back(0);
        SQLCHAR completed[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLDriverConnect(m_Connection, nullptr, text.data(), SQL_NTS, completed,
                             sizeof completed, &length, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            // The messages live in the handle, so they are copied out before it is freed.
            // Resetting the member keeps a later Close from freeing it again.
            const std::string error = DiagnosticText(SQL_HANDLE_DBC, m_Connection);
            SQLFreeHandle(SQL_HANDLE_DBC, m_Connection);
            m_Connection = SQL_NULL_HDBC;
            throw OdbcError(error);
        }
        m_Open = true;
    }

    void Close() override {
        if (m_Connection == SQL_NULL_HDBC) {
            return;
        }
        // A handle must be disconnected before it can be freed, but only if it was connected.
        if (m_Open) {
            SQLDisconnect(m_Connection);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, m_Connection);
        m_Connection = SQL_NULL_HDBC;
        m_Open = false;
    }

    void Execute(const std::string& statement) override {
        RequireOpen();
        // The temporary statement is freed at the end of this line, also when execution throws.
        Statement(m_Connection).ExecuteDirect(statement);
    }

    std::unique_ptr<OdbcResultSet> Query(const std::string& statement) override {
        RequireOpen();
        return std::make_unique<UnixOdbcResultSet>(m_Connection, statement);
    }

private:
    void RequireOpen() const {
        if (!m_Open) {
            throw OdbcError("Connection not open");
        }
    }

    SQLHENV m_Environment = SQL_NULL_HENV;
    SQLHDBC m_Connection = SQL_NULL_HDBC;
    bool m_Open = false;
};

// BOOL SQLGetInstalledDrivers(LPSTR, WORD, WORD*) of the installer library.
using GetInstalledDriversFunction = int (*)(char*, unsigned short, unsigned short*);

// Gives null when either the library or the function is not found. The library is not closed, as
// the returned pointer is valid only while it is loaded.
GetInstalledDriversFunction BindInstalledDrivers() {
    void* installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
    if (installer == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<GetInstalledDriversFunction>(
        dlsym(installer, "SQLGetInstalledDrivers"));
}

class UnixOdbcDriverManager final : public OdbcDriverManager {
public:
    bool GetInstalledDrivers(char* buffer, std::uint16_t size) override {
        // Bound once, the first time it is needed; the installer stays loaded.
        static const GetInstalledDriversFunction function = BindInstalledDrivers();
        // A failed binding is kept as null and not tried again, so each later call also returns
        // false.
        if (function == nullptr || buffer == nullptr || size == 0) {
            return false;
        }
        unsigned short written = 0;
        return function(buffer, size, &written) != 0;
    }

    std::unique_ptr<OdbcConnection> CreateConnection() override {
        return std::make_unique<UnixOdbcConnection>();
    }
};

}  // namespace

// Built on the first call and shared by all callers for the rest of the process.
OdbcDriverManager& SystemOdbc() {
    static UnixOdbcDriverManager manager;
    return manager;
}

}  // namespace platform
