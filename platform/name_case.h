// Letter case of Windows names (INI sections and keys, file and folder names). Windows compares
// them without regard to case and sorts folder listings by their upper-case form. Text is
// single-byte: only the ASCII letters fold, every other byte compares as itself.
#pragma once

#include <algorithm>
#include <string_view>

namespace platform {

constexpr char FoldUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldUpper(x) == FoldUpper(y);
           });
}

// Order of names in a folder listing: by upper-case form, then by the bytes themselves so that
// names differing only in case keep a fixed order.
inline bool LessNoCase(std::string_view a, std::string_view b) {
    const auto folded = [](char x, char y) {
        return static_cast<unsigned char>(FoldUpper(x)) < static_cast<unsigned char>(FoldUpper(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) {
        return true;
    }
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) {
        return false;
    }
    return a < b;
}

}  // namespace platform
