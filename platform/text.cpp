/*
 * Formats, trims, compares and converts short texts for the other platform code. Trimming and the
 * unsigned conversion share one white-space set, and the case-blind comparisons fold letters A to
 * Z only, independent of the locale. Numbers out of range are held at the nearest limit rather
 * than wrapped or reported.
 */
#include "platform/text.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/name_case.h"

namespace platform {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The result is a view into the caller's text, valid only as long as that text is.
std::string_view SkipWhiteSpace(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

// Runs vsnprintf twice, first to measure and then to write. The first run uses up its argument
// list, hence the copy. A formatting error (negative length) gives an empty string.
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The size passed includes the terminating zero, which lands on the string's own
        // terminator.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

std::string TrimLeft(std::string_view text) {
    return std::string(SkipWhiteSpace(text));
}

std::string TrimRight(std::string_view text) {
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return last == std::string_view::npos ? std::string{} : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
    return TrimRight(SkipWhiteSpace(text));
}

std::string ToUpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = FoldUpper(c);
    }
    return result;
}

std::string ToLowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = LowerAscii(c);
    }
    return result;
}

// Gives -1, 0 or 1. Bytes are compared unsigned, so those above 0x7F sort after ASCII. When one
// text begins the other, the shorter comes first: "COM" before "com1".
int CompareNoCase(std::string_view left, std::string_view right) {
    const std::size_t common = left.size() < right.size() ? left.size() : right.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(LowerAscii(left[i]));
        const auto b = static_cast<unsigned char>(LowerAscii(right[i]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    return left.size() < right.size() ? -1 : 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Two upper-case digits per byte with single blanks between: bytes 10 and 255 give "0A FF". A
// count of 0 gives an empty text.
std::string BytesToSpacedHex(const std::uint8_t* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

// Reads the leading decimal number, so "12ab" gives 12 and "ab" gives 0. strtoll stops at its own
// limits for huge numbers, and these still lie beyond int, so the clamps below catch them.
int TextToInt(std::string_view text) {
    const std::string copy(text);
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::uint32_t TextToUnsigned(std::string_view text, int base) {
    // Base 0 lets the prefix decide: "0x1F" gives 31 and "010" gives 8.
    if (base != 0 && (base < 2 || base > 36)) {
        return 0;
    }
    std::string_view rest = SkipWhiteSpace(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // The sign is taken above: a second one ends the number, as in the C library.
    if (rest.empty() || rest.front() == '-' || rest.front() == '+' ||
        kWhiteSpace.find(rest.front()) != std::string_view::npos) {
        return 0;
    }
    const std::string digits(rest);
    // strtoull sets errno only on failure, so an old ERANGE would otherwise be taken for an
    // overflow.
    errno = 0;
    const unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, base);
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull) {
        return 0xFFFFFFFFu;
    }
    const auto value = static_cast<std::uint32_t>(magnitude);
    // A minus sign wraps modulo 2^32, so "-1" gives 0xFFFFFFFF. The range test above looks at the
    // magnitude alone, so "-4294967296" gives the limit too.
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

}  // namespace platform
