#include "ui/report_tail.h"

#include "platform/file_system.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kReadChars = 254;

// The pieces one 254-character line read gives, each with its line end; an unterminated last
// piece is left out.
std::vector<std::string> CompleteLineReads(const std::string& bytes) {
    std::vector<std::string> reads;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        const std::size_t lineEnd = newline == std::string::npos ? bytes.size() : newline + 1;
        const std::size_t end = std::min(lineEnd, start + kReadChars);
        if (end == bytes.size() && newline == std::string::npos) {
            break;
        }
        reads.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return reads;
}

}  // namespace

std::optional<ReportTailChange> CReportTail::Poll() {
    platform::FileEntry info;
    if (!platform::GetFileInfo(m_Path, info)) {
        return std::nullopt;
    }
    // The size as well: two writes within the clock's resolution share one time.
    if (info.lastWrite == m_LastWrite && info.size == m_LastSize) {
        return std::nullopt;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(m_Path, bytes)) {
        return std::nullopt;
    }
    const std::vector<std::string> reads = CompleteLineReads(bytes);
    std::size_t counted = 0;
    for (const std::string& read : reads) {
        counted += platform::TrimRight(read).empty() ? 0 : 1;
    }
    ReportTailChange change;
    if (counted < m_ShownCounted || reads.size() < m_ShownReads) {
        // Fewer lines than shown: a report written anew. It shows again at its next change.
        change.clear = true;
        m_ShownReads = 0;
        m_ShownCounted = 0;
    } else {
        for (std::size_t index = m_ShownReads; index < reads.size(); ++index) {
            std::string line = platform::TrimRight(reads[index]);
            if (!line.empty() || !m_SkipBlankLines) {
                change.lines.push_back(std::move(line));
            }
        }
        m_ShownReads = reads.size();
        m_ShownCounted = counted;
    }
    m_LastWrite = info.lastWrite;
    m_LastSize = info.size;
    return change;
}
