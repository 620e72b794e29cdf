#include "dialogs/password_check.h"

#include <cstddef>

#include "platform/file_system.h"

namespace {

constexpr std::size_t kCodeChars = 4;

char ByteAt(std::string_view text, std::size_t index) {
    return index < text.size() ? text[index] : '\0';
}

}  // namespace

bool CheckEditLockCode(std::string_view typed, const std::string& passwordFile) {
    // The code sits in the file's first nine bytes; the file is a few bytes long.
    std::string bytes;
    if (!platform::ReadWholeFile(passwordFile, bytes)) {
        return false;
    }
    for (std::size_t i = 0; i < kCodeChars; ++i) {
        if (ByteAt(typed, i) != ByteAt(bytes, 1 + 2 * i)) {
            return false;
        }
    }
    return true;
}
