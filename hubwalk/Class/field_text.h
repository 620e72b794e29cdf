// Copying texts into the fixed text fields of the walk's records and of ROOT_Device: a text
// longer than its field is cut so that the field keeps its terminating NUL; nothing is written
// past the field.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace hubwalk {

template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text) {
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, N - length);
}

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace hubwalk
