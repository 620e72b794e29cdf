#include "platform/ini_document.h"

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
    if (text.empty() || text.front() == ';') {
        return std::nullopt;
    }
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
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

CIniDocument::CIniDocument(std::string_view bytes) {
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
        m_Lines.emplace_back(line);
        begin = next;
    }
}

std::string CIniDocument::Serialize() const {
    std::string bytes;
    for (const std::string& line : m_Lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<CIniDocument::Range> CIniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        const auto name = HeaderName(m_Lines[i]);
        if (!name || !EqualsNoCase(*name, section)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < m_Lines.size() && !HeaderName(m_Lines[end])) {
            ++end;
        }
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> CIniDocument::FindKey(const Range& range, std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = EntryOf(m_Lines[i]);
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
    return std::string(EntryOf(m_Lines[*line])->value);
}

std::vector<std::pair<std::string, std::string>> CIniDocument::Section(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    if (const auto range = FindSection(section)) {
        for (std::size_t i = range->header + 1; i < range->end; ++i) {
            if (const auto entry = EntryOf(m_Lines[i])) {
                entries.emplace_back(entry->key, entry->value);
            }
        }
    }
    return entries;
}

std::vector<std::string> CIniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const std::string& line : m_Lines) {
        if (const auto name = HeaderName(line)) {
            names.emplace_back(*name);
        }
    }
    return names;
}

void CIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto range = FindSection(section);
    if (!range) {
        m_Lines.push_back("[" + std::string(section) + "]");
        m_Lines.push_back(KeyLine(key, value));
        return;
    }
    if (const auto line = FindKey(*range, key)) {
        m_Lines[*line] = KeyLine(EntryOf(m_Lines[*line])->key, value);
        return;
    }
    std::size_t after = range->header;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (EntryOf(m_Lines[i])) {
            after = i;
        }
    }
    m_Lines.insert(m_Lines.begin() + static_cast<std::ptrdiff_t>(after + 1), KeyLine(key, value));
}

bool CIniDocument::RemoveKey(std::string_view section, std::string_view key) {
    auto range = FindSection(section);
    if (!range) {
        return false;
    }
    bool changed = false;
    while (const auto line = FindKey(*range, key)) {
        m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(*line));
        --range->end;
        changed = true;
    }
    return changed;
}

bool CIniDocument::RemoveSection(std::string_view section) {
    bool changed = false;
    while (const auto range = FindSection(section)) {
        m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                      m_Lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        changed = true;
    }
    return changed;
}

}  // namespace platform
