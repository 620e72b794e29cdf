// One INI file in memory, as the Windows profile functions see it: "[Section]" headers, "key=value"
// lines, comments (";" first) and blank lines. Section and key names match without regard to
// letter case; the first section of a name and the first key of a name in it are the ones that
// count. Changes touch only the lines they concern, so comments and unknown lines stay.
//
// The document keeps the file's bytes as they were read and, per line, only where it lies in them
// (and whether it is a section header): a record file of 100,000 lines costs little more than its
// bytes, and a change adds only the lines it writes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/reused_memory.h"

namespace platform {

class CIniDocument {
public:
    // Lines end with LF or CR LF.
    explicit CIniDocument(std::string_view bytes);
    explicit CIniDocument(FileBytes bytes);

    // Every line ends with CR LF.
    std::string Serialize() const;
    // The bytes Serialize gives, in file order and in as few pieces as the lines allow: lines read
    // with CR LF that follow each other come as one piece.
    void ForEachPiece(const std::function<void(std::string_view piece)>& visit) const;
    // Each line in file order, without its line end.
    void ForEachLine(const std::function<void(std::string_view line)>& visit) const;

    // The trimmed value; nullopt when the section or the key is missing. A line of the section
    // without "=" is a key with an empty value.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::vector<std::pair<std::string, std::string>> Section(std::string_view section) const;
    // The entries of Section, in file order, without copying them.
    void ForEachEntry(
        std::string_view section,
        const std::function<void(std::string_view key, std::string_view value)>& visit) const;
    std::vector<std::string> SectionNames() const;

    // Replaces the key's value, or adds the key after the section's last key, or adds the section
    // at the end of the file. Names and value must hold no line break.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Each returns true when the document changed. RemoveSection removes every section of the
    // name with all its lines.
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

private:
    struct Line {
        std::size_t begin;   // offset in the bytes read, or index in m_Added
        std::uint32_t size;  // of a line read
        bool added;          // a line a change wrote
        bool header;         // a "[Section]" line
    };
    // The lines in file order, in ReusedMemory: a record file's index takes megabytes.
    class LineList {
    public:
        std::size_t size() const { return m_Count; }
        Line& operator[](std::size_t i) { return Lines()[i]; }
        const Line& operator[](std::size_t i) const { return Lines()[i]; }
        const Line* begin() const { return Lines(); }
        const Line* end() const { return Lines() + m_Count; }
        void push_back(const Line& line) { Insert(m_Count, line); }
        void Insert(std::size_t at, const Line& line);
        // Removes the lines [from, to).
        void Erase(std::size_t from, std::size_t to);

    private:
        Line* Lines() const { return reinterpret_cast<Line*>(m_Memory.Data()); }
        ReusedMemory m_Memory;
        std::size_t m_Count = 0;
    };
    struct Range {
        std::size_t header;
        std::size_t end;  // one past the section's last line
    };
    void Split();
    std::string_view Text(const Line& line) const;
    Line Add(std::string text);
    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;

    FileBytes m_Bytes;
    LineList m_Lines;
    std::vector<std::string> m_Added;
};

// Blanks (space and tab) removed from both ends.
std::string_view TrimIniBlanks(std::string_view text);

}  // namespace platform
