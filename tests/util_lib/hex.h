// Hexadecimal texts for the published test vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace util_lib_test {

using Bytes = std::vector<std::uint8_t>;

// Pairs of hexadecimal digits; spaces between them are ignored.
inline Bytes FromHex(std::string_view text) {
    // Expects a hexadecimal digit and does no checking: a character outside 0-9 and a-f is
    // computed as if it were an upper-case A-F.
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return c - 'A' + 10;
    };
    Bytes bytes;
    // Holds the first digit of a pair until its partner arrives. The empty state is -1 because 0
    // is a valid digit: in "0b" the waiting 0 still counts, and the pair gives 0 << 4 | 11 = 11.
    int high = -1;
    for (char c : text) {
        if (c == ' ') {
            continue;
        }
        if (high < 0) {
            high = digit(c);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit(c)));
            high = -1;
        }
    }
    return bytes;
}

inline std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, so 0xab becomes "ab", the order FromHex reads back.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline std::string ToHex(const Bytes& bytes) {
    return ToHex(bytes.data(), bytes.size());
}

inline Bytes FromText(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace util_lib_test
