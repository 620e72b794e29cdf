// The scan-window log: one text file per run and drive in "_ScanWindowLog" of the working folder,
// named by the drive's serial number and created anew by every scan; lines end with CR LF. A log
// that cannot be created leaves the scan running without it.
#pragma once

#include <string>

namespace sdll {

class CScanWindowLog {
public:
    CScanWindowLog() = default;
    CScanWindowLog(const CScanWindowLog&) = delete;
    CScanWindowLog& operator=(const CScanWindowLog&) = delete;
    ~CScanWindowLog() { Close(); }

    // `workFolder` ends with a backslash. The folder is created when it is missing (or holds no
    // bytes yet). False when the file could not be created; the log then stays closed.
    bool Open(const std::string& workFolder, const std::string& serialNumber);
    // Appends the text and CR LF while the log is open.
    void Line(const std::string& text);
    void Close() { m_Open = false; }

    bool IsOpen() const { return m_Open; }
    const std::string& Path() const { return m_Path; }

    // The file name for a serial number: made safe for a file name; an empty one is "NoSN".
    static std::string FileName(const std::string& serialNumber);

private:
    std::string m_Path;
    bool m_Open = false;
};

}  // namespace sdll
