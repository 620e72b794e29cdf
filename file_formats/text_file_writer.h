// CTextFileWriter: the slot report's file output. No data; one per slot device context.
#pragma once

#include <cstdint>
#include <string>

class CTextFileWriter {
public:
    // Appends the text's bytes to an existing file; a missing file is not created. 0 written,
    // -1 failed. A written text is also sent to the debugger output.
    std::int32_t AppendTextToFile(std::string path, std::string text);
    // The same with the file created anew (an existing file is emptied first).
    std::int32_t WriteTextToFile(std::string path, std::string text);
};
