// Follows a slot's report file while the slot's worker appends to it: each poll tells which new
// lines to add to the shown ones, or that the file was written anew and the shown lines go.
// Lines are read 254 characters at a time (a longer line goes on as the next one) with trailing
// white space removed. A file with fewer lines, or fewer non-empty ones, than were shown was
// written anew. A last line without its line end is still being written and waits for the next
// change, so no line ever shows torn. A tail that skips blank lines hands out none that is empty
// once trimmed.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReportTailChange {
    bool clear = false;              // empty the shown lines first
    std::vector<std::string> lines;  // then add these
};

class CReportTail {
public:
    explicit CReportTail(std::string path, bool skipBlankLines = false)
        : m_Path(std::move(path)), m_SkipBlankLines(skipBlankLines) {}

    // Nothing when the file is missing or unchanged since the last change read.
    std::optional<ReportTailChange> Poll();

private:
    std::string m_Path;
    bool m_SkipBlankLines;
    std::chrono::system_clock::time_point m_LastWrite{};
    std::uint64_t m_LastSize = 0;
    // Since the last clear: the line reads handed out, and how many of them were not empty.
    std::size_t m_ShownReads = 0;
    std::size_t m_ShownCounted = 0;
};
