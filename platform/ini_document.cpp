/*
 * Indexes the lines of an INI file and answers lookups and changes through that index. Split
 * records where each line lies, Text turns an index entry back into characters, and the searches
 * parse those characters again when asked. Changes add, replace or drop index entries and leave
 * the bytes read untouched, with new text kept apart in m_Added. ForEachPiece joins both sources
 * into the file to be written. Views passed to visitors point into the document, so a visitor must
 * not change it.
 */
#include "platform/ini_document.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/name_case.h"

namespace platform {
namespace {

// The name of a "[Name]" line (a missing "]" takes the rest of the line).
std::optional<std::string_view> HeaderName(std::string_view line) {
    const std::string_view text = TrimIniBlanks(line);
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    const std::string_view inside = text.substr(1);
    // "[2018-05-03 10:05:07]   SlotNo:03=..." is an entry whose key begins with "[" (the
    // station's logs and results list use such keys): "=" after the closing "]" marks it.
    const auto close = inside.find(']');
    // Only an "=" after the bracket counts: "[A=B]" stays a header named "A=B", while "[A] x=1" is
    // an entry with the key "[A] x".
    if (close != std::string_view::npos && inside.find('=', close + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return TrimIniBlanks(inside.substr(0, close));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The key and value of a line inside a section; nullopt for blank and comment lines.
std::optional<Entry> EntryOf(std::string_view line) {
    const std::string_view text = TrimIniBlanks(line);
    // A ";" starts a comment only as the first character after blanks; in "a=1 ; x" the value is
    // "1 ; x".
    if (text.empty() || text.front() == ';') {
        return std::nullopt;
    }
    // The first "=" divides the line, so "a = b=c" gives the key "a" and the value "b=c".
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return Entry{text, {}};
    }
    return Entry{TrimIniBlanks(text.substr(0, equals)), TrimIniBlanks(text.substr(equals + 1))};
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

}  // namespace

std::string_view TrimIniBlanks(std::string_view text) {
    // By hand: every line of a record file is trimmed on each write.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first])) {
        ++first;
    }
    while (last > first && blank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// `at` may be at most m_Count, which appends. `line` must not refer to an element of this list,
// since growing or shifting the list could change it before it is copied.
void CIniDocument::LineList::Insert(std::size_t at, const Line& line) {
    static_assert(std::is_trivially_copyable_v<Line>);
    // Room grows by doubling, with 16 lines as the least: an empty list asks for 16, a full one of
    // 16 asks for 32. Appending line by line while splitting a big file thus seldom has to grow.
    if ((m_Count + 1) * sizeof(Line) > m_Memory.Capacity() &&
        !m_Memory.Reserve(std::max<std::size_t>(m_Count * 2, 16) * sizeof(Line),
                          m_Count * sizeof(Line))) {
        throw std::bad_alloc();
    }
    std::memmove(Lines() + at + 1, Lines() + at, (m_Count - at) * sizeof(Line));
    std::memcpy(Lines() + at, &line, sizeof(Line));
    ++m_Count;
}

// Needs from <= to <= m_Count. Erasing [1, 3) of five lines moves the last two down and leaves
// three; the memory is kept for later inserts.
void CIniDocument::LineList::Erase(std::size_t from, std::size_t to) {
    std::memmove(Lines() + from, Lines() + to, (m_Count - to) * sizeof(Line));
    m_Count -= to - from;
}

CIniDocument::CIniDocument(std::string_view bytes) {
    m_Bytes.Assign(bytes);
    Split();
}

CIniDocument::CIniDocument(FileBytes bytes) : m_Bytes(std::move(bytes)) {
    Split();
}

// "a\r\nb" gives lines at offsets 0 and 3, each of size 1. A last line without a line end still
// counts, while a line end at the very end of the file adds no empty line after it.
void CIniDocument::Split() {
    const std::string_view bytes = m_Bytes.View();
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The header mark is stored here, so that a section search parses only header lines.
        m_Lines.push_back(
            {begin, static_cast<std::uint32_t>(line.size()), false, HeaderName(line).has_value()});
        begin = next;
    }
}

// A view of an added line holds only until the next Add, which may move the strings of m_Added. A
// view of a line read does not depend on m_Added.
std::string_view CIniDocument::Text(const Line& line) const {
    return line.added ? std::string_view(m_Added[line.begin])
                      : m_Bytes.View().substr(line.begin, line.size);
}

// Stores the text but gives it no place in the file; the caller puts the returned Line into
// m_Lines. Texts of lines later replaced or erased stay in m_Added, because removing one would
// shift the indexes other lines hold.
CIniDocument::Line CIniDocument::Add(std::string text) {
    const bool header = HeaderName(text).has_value();
    m_Added.push_back(std::move(text));
    return {m_Added.size() - 1, 0, true, header};
}

void CIniDocument::ForEachLine(const std::function<void(std::string_view line)>& visit) const {
    for (const Line& line : m_Lines) {
        visit(Text(line));
    }
}

// With "a\r\nb\r\nc\n" the first two lines form the run [0, 6) and come as one piece; "c" lacks CR
// LF, so it comes alone, followed by a separate "\r\n".
void CIniDocument::ForEachPiece(const std::function<void(std::string_view piece)>& visit) const {
    const std::string_view bytes = m_Bytes.View();
    std::size_t runBegin = 0;
    std::size_t runEnd = 0;  // the run of read lines not yet visited: [runBegin, runEnd)
    const auto visitRun = [&] {
        if (runEnd > runBegin) {
            visit(bytes.substr(runBegin, runEnd - runBegin));
        }
        runBegin = runEnd = 0;
    };
    for (const Line& line : m_Lines) {
        const std::size_t end = line.begin + line.size;
        // `added` must be tested first: for an added line `begin` is an index into m_Added, so
        // `end` is no offset in the bytes read.
        if (!line.added && bytes.substr(end, 2) == "\r\n") {
            // A gap means that lines between were erased or replaced, or that the run was just
            // visited; a new run starts here so that dropped bytes are not written again.
            if (line.begin != runEnd) {
                visitRun();
                runBegin = line.begin;
            }
            runEnd = end + 2;
            continue;
        }
        visitRun();
        visit(Text(line));
        visit("\r\n");
    }
    visitRun();
}

std::string CIniDocument::Serialize() const {
    std::string bytes;
    ForEachPiece([&](std::string_view piece) { bytes += piece; });
    return bytes;
}

// The range runs from the header to the next header of whatever name, or to the end of the file:
// "[A]", "x=1", "[B]" gives {0, 2} for "A". It is out of date once lines are inserted or erased.
std::optional<CIniDocument::Range> CIniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        if (!m_Lines[i].header || !EqualsNoCase(*HeaderName(Text(m_Lines[i])), section)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < m_Lines.size() && !m_Lines[end].header) {
            ++end;
        }
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> CIniDocument::FindKey(const Range& range, std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = EntryOf(Text(m_Lines[i]));
        if (entry && EqualsNoCase(entry->key, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CIniDocument::Find(std::string_view section,
                                              std::string_view key) const {
    const auto range = FindSection(section);
    const auto line = range ? FindKey(*range, key) : std::nullopt;
    if (!line) {
        return std::nullopt;
    }
    return std::string(EntryOf(Text(m_Lines[*line]))->value);
}

// Repeated keys are all visited, unlike Find, which stops at the first. Later sections of the same
// name are not visited.
void CIniDocument::ForEachEntry(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) const {
    if (const auto range = FindSection(section)) {
        for (std::size_t i = range->header + 1; i < range->end; ++i) {
            if (const auto entry = EntryOf(Text(m_Lines[i]))) {
                visit(entry->key, entry->value);
            }
        }
    }
}

std::vector<std::pair<std::string, std::string>> CIniDocument::Section(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    ForEachEntry(section, [&](std::string_view key, std::string_view value) {
        entries.emplace_back(key, value);
    });
    return entries;
}

// A name that heads several sections is listed once for each of them.
std::vector<std::string> CIniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : m_Lines) {
        if (line.header) {
            names.emplace_back(*HeaderName(Text(line)));
        }
    }
    return names;
}

void CIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto range = FindSection(section);
    if (!range) {
        m_Lines.push_back(Add("[" + std::string(section) + "]"));
        m_Lines.push_back(Add(KeyLine(key, value)));
        return;
    }
    // One walk of the section finds the key, or the last key to add it after.
    std::size_t after = range->header;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const auto entry = EntryOf(Text(m_Lines[i]));
        if (!entry) {
            continue;
        }
        if (EqualsNoCase(entry->key, key)) {
            // The key keeps the file's spelling, but blanks around it and the value go: setting
            // "baud" to 19 turns " Baud = 96" into "Baud=19". KeyLine copies the key before Add
            // can move the text it points into.
            m_Lines[i] = Add(KeyLine(entry->key, value));
            return;
        }
        // Blank and comment lines do not advance this, so the blank lines that part the section
        // from the next stay below a new key.
        after = i;
    }
    // For "[A]", "x=1", "", "[B]" the new key goes in at index 2, right after "x=1". In a section
    // without keys `after` is still the header, so the key follows it directly.
    m_Lines.Insert(after + 1, Add(KeyLine(key, value)));
}

bool CIniDocument::RemoveKey(std::string_view section, std::string_view key) {
    auto range = FindSection(section);
    if (!range) {
        return false;
    }
    bool changed = false;
    // Repeated keys all go; were one left, it would become the first and Find would return its old
    // value.
    while (const auto line = FindKey(*range, key)) {
        m_Lines.Erase(*line, *line + 1);
        // The erase moved the section's end up by one line; with the old end the search would run
        // into the next section.
        --range->end;
        changed = true;
    }
    return changed;
}

bool CIniDocument::RemoveSection(std::string_view section) {
    bool changed = false;
    // Searched afresh after each erase, as the positions have shifted. Each pass removes a header,
    // so the loop ends.
    while (const auto range = FindSection(section)) {
        m_Lines.Erase(range->header, range->end);
        changed = true;
    }
    return changed;
}

}  // namespace platform
