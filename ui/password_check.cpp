/*
 * Compares the first four typed characters with the bytes at offsets 1, 3, 5 and 7 among a file's
 * first nine; a file that cannot be opened or read gives false.
 */
#include "ui/password_check.h"

#include <cstddef>

#include "platform/file_system.h"

namespace {

constexpr std::size_t kCodeChars = 4;
constexpr std::size_t kFileBytesRead = 9;

char ByteAt(std::string_view text, std::size_t index) {
    return index < text.size() ? text[index] : '\0';
}

}  // namespace

bool CheckEditLockCode(std::string_view typed, const std::string& passwordFile) {
    platform::ReadOnlyFile file;
    if (!file.Open(passwordFile)) {
        return false;
    }
    std::string head(kFileBytesRead, '\0');
    std::size_t total = 0;
    // A read that gives fewer bytes than asked is continued at the offset reached; one that gives
    // none ends the loop.
    while (total < head.size()) {
        std::size_t got = 0;
        if (!file.Read(head.data() + total, head.size() - total, got)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    head.resize(total);
    for (std::size_t i = 0; i < kCodeChars; ++i) {
        if (ByteAt(typed, i) != ByteAt(head, 1 + 2 * i)) {
            return false;
        }
    }
    return true;
}
