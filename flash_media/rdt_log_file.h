// An output file of the RDT log read-out (a CSV file, or the slot report while a special-test
// table is appended): rows are gathered and written at the file's end in blocks, so a table of
// thousands of rows costs a few writes instead of one open per row.
#pragma once

#include <string>
#include <string_view>

class RdtLogFile {
public:
    RdtLogFile() = default;
    RdtLogFile(const RdtLogFile&) = delete;
    RdtLogFile& operator=(const RdtLogFile&) = delete;
    ~RdtLogFile() { Close(); }

    // Creates the file anew (an existing one is emptied); false when it cannot be written.
    bool Create(const std::string& path);
    // Opens an existing file to append to; false when there is none.
    bool OpenExisting(const std::string& path);
    bool IsOpen() const { return m_Open; }

    void Append(std::string_view text);
    // Writes what is gathered and closes the file; closing a closed file does nothing.
    void Close();

private:
    void Flush();

    std::string m_Path;
    std::string m_Pending;
    bool m_Open = false;
};
