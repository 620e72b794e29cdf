#include "dialogs/error_code_list.h"

#include <cstdio>
#include <memory>

#include "platform/win_path.h"
#include "ui/get_field.h"

namespace {

constexpr int kLineBuffer = 255;  // one read keeps at most 254 characters

}  // namespace

std::vector<ErrorCodeRow> ReadErrorCodeList(const std::string& path) {
    std::vector<ErrorCodeRow> rows;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(platform::ToHostPath(path).c_str(), "rb"), std::fclose);
    if (!file) {
        return rows;
    }
    char line[kLineBuffer];
    while (std::fgets(line, sizeof(line), file.get()) != nullptr) {
        rows.push_back({GetField(line, "\t", 0), GetField(line, "\t", 1), GetField(line, "\t", 2)});
    }
    return rows;
}
