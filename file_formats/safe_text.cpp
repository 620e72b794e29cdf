/*
 * Each function copies its input and overwrites the unwanted bytes in place with '_', so the
 * result always has the input's length; they differ only in which bytes they replace.
 */
#include "file_formats/safe_text.h"

#include <algorithm>

namespace {

bool IsControl(unsigned char c) {
    // The parameter is unsigned so that a byte such as 0xE9 stays 233 and passes; as a negative
    // signed char it would count as below 0x20.
    return c < 0x20 || c == 0x7F;
}

}  // namespace

std::string SafeFileNameText(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '\\':
            case '/':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|':
                ch = '_';
                break;
            default:
                if (IsControl(c))
                    ch = '_';
        }
    }
    // all_of is true for an empty range, hence the test before it. "..." becomes "___", while
    // "a.." keeps its dots.
    if (!out.empty() && std::all_of(out.begin(), out.end(), [](char c) { return c == '.'; })) {
        std::fill(out.begin(), out.end(), '_');
    }
    return out;
}

std::string SafeIniText(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch == '=' || ch == '[' || ch == ']' || IsControl(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return out;
}

std::string SafeIniLineText(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (IsControl(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return out;
}
