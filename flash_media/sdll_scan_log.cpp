/*
 * Keeps the log as a path and an open flag, with no file handle held between lines.
 */
#include "flash_media/sdll_scan_log.h"

#include "platform/file_system.h"
#include "platform/text.h"
#include "file_formats/safe_text.h"
#include "slot_engine/station_utils.h"

namespace sdll {

std::string CScanWindowLog::FileName(const std::string& serialNumber) {
    // Trimmed before the empty test, so a serial number of blanks also becomes "NoSN".
    const std::string name = platform::Trim(serialNumber);
    return platform::Format("%s.txt", name.empty() ? "NoSN" : SafeFileNameText(name).c_str());
}

bool CScanWindowLog::Open(const std::string& workFolder, const std::string& serialNumber) {
    Close();
    const std::string folder = platform::Format("%s_ScanWindowLog\\", workFolder.c_str());
    if (GetFolderSize(folder) == 0) {
        // Several slots may create it at once: an existing folder counts as made.
        CreateFolderPath(folder);
    }
    m_Path = folder + FileName(serialNumber);
    // Writing empty text clears what an earlier scan left under the same name; the result alone
    // decides whether Line writes anything.
    m_Open = platform::WriteWholeFile(m_Path, "");
    return m_Open;
}

void CScanWindowLog::Line(const std::string& text) {
    if (m_Open) {
        platform::AppendToFile(m_Path, text + "\r\n");
    }
}

}  // namespace sdll
