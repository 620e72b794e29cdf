#include "dialogs/error_code_list.h"

#include <algorithm>
#include <string_view>

#include "platform/file_system.h"
#include "ui/get_field.h"

namespace {

constexpr std::size_t kLineChars = 254;  // one read of the list keeps at most 254 characters

}  // namespace

std::vector<ErrorCodeRow> ReadErrorCodeList(const std::string& path) {
    std::vector<ErrorCodeRow> rows;
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        return rows;
    }
    // A read ends after a line break or after 254 characters, so a longer line gives rows of
    // its pieces; a row's text ends at its first NUL.
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const std::size_t lineEnd = rest.find('\n');
        const std::size_t take =
            std::min(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1, kLineChars);
        const std::string piece(rest.substr(0, take));
        rest.remove_prefix(take);
        const char* line = piece.c_str();
        rows.push_back({GetField(line, "\t", 0), GetField(line, "\t", 1), GetField(line, "\t", 2)});
    }
    return rows;
}
