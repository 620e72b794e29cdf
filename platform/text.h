// Text helpers: the stand-in for CString::Format and the small string operations the Parts
// use. Text is single-byte; no function transcodes bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// printf-style formatting with the C library's exact output, of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
