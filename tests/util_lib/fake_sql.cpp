// A small reader of the workbook statements: bracketed names, quoted literals, words and
// symbols, then one routine per statement kind.
#include "fake_sql.h"

#include <regex>

#include "platform/odbc.h"

namespace util_lib_test {
namespace {

using platform::OdbcError;

// Runs one workbook statement, given as text, against sheets held in memory. The text is first
// split into tokens; a Reader then walks them, and the two entry points at the end pick a routine
// by the leading words. The routines parse and act in one pass, looking up sheets and fields as
// they read, and report syntax errors and unknown names by throwing OdbcError. Keywords are
// matched exactly, in upper case except for the column type.
enum class TokenKind { Word, Name, Literal, Symbol };

// The text is stored without brackets or quotes, so the kind is what tells a field named [SET]
// from the word SET.
struct Token {
    TokenKind kind;
    std::string text;
};

// Splits the whole statement before anything runs, so an unclosed name or literal throws before
// the workbook is touched. An empty statement gives no tokens.
std::vector<Token> Tokenize(const std::string& statement) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < statement.size()) {
        const char c = statement[at];
        if (c == ' ') {
            ++at;
        } else if (c == '[') {
            const std::size_t end = statement.find(']', at);
            if (end == std::string::npos) {
                throw OdbcError("Syntax error: unclosed name");
            }
            // For "[ab]" at position 0, end is 3 and the name is the 3 - 0 - 1 = 2 characters
            // between the brackets. Spaces and symbols inside them belong to the name.
            tokens.push_back({TokenKind::Name, statement.substr(at + 1, end - at - 1)});
            at = end + 1;
        } else if (c == '\'') {
            std::string value;
            for (++at;; ++at) {
                if (at >= statement.size()) {
                    throw OdbcError("Syntax error: unclosed literal");
                }
                if (statement[at] == '\'') {
                    // Two quotes in a row stand for one quote in the value: 'it''s' gives it's.
                    // The extra step skips the second quote, so it isn't taken as the end.
                    if (at + 1 < statement.size() && statement[at + 1] == '\'') {
                        value += '\'';
                        ++at;
                        continue;
                    }
                    break;
                }
                value += statement[at];
            }
            tokens.push_back({TokenKind::Literal, value});
            // The loop left at on the closing quote; this moves past it, or it would open a new
            // literal.
            ++at;
        } else if (c == '(' || c == ')' || c == ',' || c == '=' || c == '*') {
            tokens.push_back({TokenKind::Symbol, std::string(1, c)});
            ++at;
        } else {
            // A word runs up to the next space, symbol, bracket or quote, or to the end of the
            // text. "char(255)" gives the word char, the symbol (, the word 255 and the symbol ).
            const std::size_t end = statement.find_first_of(" ()[],='*", at);
            const std::size_t stop = end == std::string::npos ? statement.size() : end;
            tokens.push_back({TokenKind::Word, statement.substr(at, stop - at)});
            at = stop;
        }
    }
    return tokens;
}

// A cursor over the tokens. Peek only looks, Accept moves on only when the token matches, and Take
// and Expect throw when it doesn't. Optional parts therefore use Accept and required ones the
// other two.
class Reader {
public:
    explicit Reader(const std::string& statement) : m_Tokens(Tokenize(statement)) {}

    bool AtEnd() const { return m_At >= m_Tokens.size(); }
    // Kind and text must both match. At the end it returns false, so loops built on Accept stop
    // there.
    bool Peek(TokenKind kind, const std::string& text) const {
        return !AtEnd() && m_Tokens[m_At].kind == kind && m_Tokens[m_At].text == text;
    }
    std::string Take(TokenKind kind) {
        if (AtEnd() || m_Tokens[m_At].kind != kind) {
            throw OdbcError("Syntax error");
        }
        return m_Tokens[m_At++].text;
    }
    void Expect(TokenKind kind, const std::string& text) {
        if (Take(kind) != text) {
            throw OdbcError("Syntax error: expected " + text);
        }
    }
    bool Accept(TokenKind kind, const std::string& text) {
        if (!Peek(kind, text)) {
            return false;
        }
        ++m_At;
        return true;
    }

private:
    std::vector<Token> m_Tokens;
    std::size_t m_At = 0;
};

// "Sheet1$A1:IV65536" names the sheet Sheet1 through a range; "Sheet1" names it bare.
std::string SheetOf(const std::string& reference) {
    // Compiled once and kept for later calls. The whole reference must match the pattern; a name
    // with some other range after the "$" is returned unchanged and looked up as it stands.
    static const std::regex range(R"((.*)\$A1:IV[0-9]+)");
    std::smatch match;
    return std::regex_match(reference, match, range) ? match[1].str() : reference;
}

// The result refers into the workbook's map, so it is valid only while that sheet stays there. The
// error quotes the reference as the statement wrote it, range included.
const FakeSheet& RequireSheet(const FakeWorkbook& workbook, const std::string& reference) {
    const auto found = workbook.find(SheetOf(reference));
    if (found == workbook.end()) {
        throw OdbcError("The database engine could not find the object '" + reference + "'");
    }
    return found->second;
}

// The check comes first because the map's [] would quietly add an empty sheet under an unknown
// name.
FakeSheet& ExistingSheet(FakeWorkbook& workbook, const std::string& reference) {
    RequireSheet(workbook, reference);
    return workbook[SheetOf(reference)];
}

// Compares names exactly, including case, and gives the first match. An unknown field throws, so
// callers can use the index without checking.
std::size_t FieldIndex(const FakeSheet& sheet, const std::string& field) {
    for (std::size_t i = 0; i < sheet.fields.size(); ++i) {
        if (sheet.fields[i] == field) {
            return i;
        }
    }
    throw OdbcError("Unknown field " + field);
}

// The only column type accepted is char(255), and at least one column is needed. The sheet is
// built aside and stored last, so a syntax error in the column list leaves no half-made table.
void CreateTable(FakeWorkbook& workbook, Reader& reader) {
    const std::string sheet = SheetOf(reader.Take(TokenKind::Name));
    if (workbook.count(sheet) != 0) {
        throw OdbcError("Table '" + sheet + "' already exists");
    }
    FakeSheet created;
    reader.Expect(TokenKind::Symbol, "(");
    do {
        created.fields.push_back(reader.Take(TokenKind::Name));
        reader.Expect(TokenKind::Word, "char");
        reader.Expect(TokenKind::Symbol, "(");
        reader.Expect(TokenKind::Word, "255");
        reader.Expect(TokenKind::Symbol, ")");
    } while (reader.Accept(TokenKind::Symbol, ","));
    reader.Expect(TokenKind::Symbol, ")");
    workbook[sheet] = created;
}

void InsertInto(FakeWorkbook& workbook, Reader& reader) {
    FakeSheet& sheet = ExistingSheet(workbook, reader.Take(TokenKind::Name));
    std::vector<std::string> names;
    reader.Expect(TokenKind::Symbol, "(");
    do {
        names.push_back(reader.Take(TokenKind::Name));
    } while (reader.Accept(TokenKind::Symbol, ","));
    reader.Expect(TokenKind::Symbol, ")");
    reader.Expect(TokenKind::Word, "VALUES");
    reader.Expect(TokenKind::Symbol, "(");
    // Sized to the sheet's fields, so a field the statement leaves out gets an empty string and
    // each row is as wide as the sheet.
    std::vector<std::string> row(sheet.fields.size());
    // The n-th literal goes to the n-th name, in any field order. Two names with one literal fail
    // on the missing ","; one name with two literals fails on the missing ")".
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            reader.Expect(TokenKind::Symbol, ",");
        }
        row[FieldIndex(sheet, names[i])] = reader.Take(TokenKind::Literal);
    }
    reader.Expect(TokenKind::Symbol, ")");
    sheet.rows.push_back(row);
}

// "[field] = 'value'" pairs joined by `joiner` (a symbol or a word).
std::vector<std::pair<std::size_t, std::string>> Pairs(const FakeSheet& sheet, Reader& reader,
                                                       TokenKind joinerKind,
                                                       const std::string& joiner) {
    // Names become field positions while reading, so an unknown field throws before Update changes
    // a row. At least one pair is required.
    std::vector<std::pair<std::size_t, std::string>> pairs;
    do {
        const std::size_t field = FieldIndex(sheet, reader.Take(TokenKind::Name));
        reader.Expect(TokenKind::Symbol, "=");
        pairs.emplace_back(field, reader.Take(TokenKind::Literal));
    } while (reader.Accept(joinerKind, joiner));
    return pairs;
}

void Update(FakeWorkbook& workbook, Reader& reader) {
    FakeSheet& sheet = ExistingSheet(workbook, reader.Take(TokenKind::Name));
    reader.Expect(TokenKind::Word, "SET");
    const auto changes = Pairs(sheet, reader, TokenKind::Symbol, ",");
    reader.Expect(TokenKind::Word, "WHERE");
    const auto conditions = Pairs(sheet, reader, TokenKind::Word, "AND");
    // A row must meet each condition. The match is settled before the first change, so SET [a] =
    // '2' WHERE [a] = '1' works although it alters the field it tests. No matching row isn't an
    // error.
    for (std::vector<std::string>& row : sheet.rows) {
        bool match = true;
        for (const auto& [field, value] : conditions) {
            match = match && row[field] == value;
        }
        for (const auto& [field, value] : changes) {
            if (match) {
                row[field] = value;
            }
        }
    }
}

}  // namespace

void RunFakeStatement(FakeWorkbook& workbook, const std::string& statement) {
    Reader reader(statement);
    if (reader.Accept(TokenKind::Word, "CREATE")) {
        reader.Expect(TokenKind::Word, "TABLE");
        CreateTable(workbook, reader);
    } else if (reader.Accept(TokenKind::Word, "DROP")) {
        reader.Expect(TokenKind::Word, "TABLE");
        const std::string reference = reader.Take(TokenKind::Name);
        // Called for its check alone: erase would ignore a missing sheet without a word, whereas
        // this throws.
        ExistingSheet(workbook, reference);
        workbook.erase(SheetOf(reference));
    } else if (reader.Accept(TokenKind::Word, "INSERT")) {
        reader.Expect(TokenKind::Word, "INTO");
        InsertInto(workbook, reader);
    } else if (reader.Accept(TokenKind::Word, "UPDATE")) {
        Update(workbook, reader);
    } else {
        throw OdbcError("Unknown statement");
    }
    // The routines stop after the last token they need, so leftovers are caught here.
    if (!reader.AtEnd()) {
        throw OdbcError("Syntax error: text after the statement");
    }
}

// Accepts only "SELECT * FROM" and one sheet name, with no WHERE or column list. The sheet is
// returned as a copy, so the caller's rows stay as they were at the time of the query.
FakeSheet RunFakeQuery(const FakeWorkbook& workbook, const std::string& statement) {
    Reader reader(statement);
    reader.Expect(TokenKind::Word, "SELECT");
    reader.Expect(TokenKind::Symbol, "*");
    reader.Expect(TokenKind::Word, "FROM");
    const std::string reference = reader.Take(TokenKind::Name);
    if (!reader.AtEnd()) {
        throw OdbcError("Syntax error: text after the query");
    }
    return RequireSheet(workbook, reference);
}

}  // namespace util_lib_test
