/*
 * Gathers appended text in memory and writes it to the end of the file once 64 KB have built up,
 * or on closing.
 */
#include "flash_media/rdt_log_file.h"

#include "platform/file_system.h"

namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

bool RdtLogFile::Create(const std::string& path) {
    Close();
    m_Open = platform::WriteWholeFile(path, "");
    m_Path = path;
    return m_Open;
}

bool RdtLogFile::OpenExisting(const std::string& path) {
    Close();
    m_Open = platform::FileExists(path);
    m_Path = path;
    return m_Open;
}

void RdtLogFile::Append(std::string_view text) {
    // Text for a file that is not open is dropped, so callers may append without checking whether
    // the file was created.
    if (!m_Open) {
        return;
    }
    m_Pending.append(text);
    if (m_Pending.size() >= kFlushBytes) {
        Flush();
    }
}

void RdtLogFile::Close() {
    if (m_Open) {
        Flush();
        m_Open = false;
    }
}

void RdtLogFile::Flush() {
    if (!m_Pending.empty()) {
        platform::AppendToFile(m_Path, m_Pending);
        m_Pending.clear();
    }
}
