#include "file_formats/text_file_writer.h"

#include "platform/debug_output.h"
#include "platform/file_system.h"

std::int32_t CTextFileWriter::AppendTextToFile(std::string path, std::string text) {
    // Appending never creates the report: a card whose header could not be written keeps no
    // stray lines.
    if (!platform::AppendToExistingFile(path, text))
        return -1;
    platform::WriteDebugOutput(text);
    return 0;
}

std::int32_t CTextFileWriter::WriteTextToFile(std::string path, std::string text) {
    if (!platform::WriteWholeFile(path, text))
        return -1;
    platform::WriteDebugOutput(text);
    return 0;
}
