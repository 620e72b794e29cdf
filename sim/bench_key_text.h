// Text helpers of the bench-file keys: numbers in decimal or "0x" hexadecimal, splitting a value
// into items and fields, and the table of key setters the topic files add their keys to.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Lower-case key -> a setter that takes the value text and says whether it was valid.
using BenchKeySetters = std::map<std::string, std::function<bool(const std::string&)>>;

// Decimal, or hexadecimal after "0x"; the whole text must be the number.
inline bool ParseNumber(std::string_view text, std::uint64_t maximum, std::uint64_t& out) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           out <= maximum;
}

// Items separated by any of `separators`, empty items dropped.
inline std::vector<std::string> Split(const std::string& text, const char* separators) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find_first_of(separators, from), text.size());
        if (to > from) {
            parts.push_back(text.substr(from, to - from));
        }
        from = to + 1;
    }
    return parts;
}

}  // namespace sim
