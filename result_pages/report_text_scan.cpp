/*
 * Cuts report text into lines and pulls string values out of them without reading past the input.
 * ScanFields walks a format and the text side by side and stops at the first mismatch, leaving the
 * remaining fields empty. The three functions for text after an equals sign differ in how they
 * treat blanks, so they are not interchangeable.
 */
#include "result_pages/report_text_scan.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace {

// The cast matters because isspace is undefined for negative values, which a signed char yields
// for bytes above 127.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// With maxChars 4, "abcdef" gives "abcd" and "ef". The newline counts towards the limit before it
// is trimmed, an empty line gives an empty string, and a final newline adds no further line.
std::vector<std::string> SplitReportLines(std::string_view contents, std::size_t maxChars) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < contents.size() && maxChars > 0) {
        const std::size_t end = contents.find('\n', from);
        const std::size_t lineEnd = end == std::string_view::npos ? contents.size() : end + 1;
        const std::size_t take = std::min(lineEnd - from, maxChars);
        lines.push_back(platform::TrimRight(contents.substr(from, take)));
        from += take;
    }
    return lines;
}

std::string RemoveWords(std::string text, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (word.empty()) {
            continue;
        }
        std::size_t at = 0;
        // The search goes on where the word was cut, so a word formed across the cut stays:
        // removing "ab" from "aabb" leaves "ab".
        while ((at = text.find(word, at)) != std::string::npos) {
            text.erase(at, word.size());
        }
    }
    return text;
}

std::vector<std::string> ScanFields(std::string_view text, std::string_view format,
                                    std::size_t count) {
    std::vector<std::string> fields(count);
    std::size_t field = 0;
    std::size_t at = 0;
    std::size_t f = 0;
    while (f < format.size()) {
        const char c = format[f];
        if (IsSpace(c)) {
            while (at < text.size() && IsSpace(text[at])) {
                ++at;
            }
            ++f;
            continue;
        }
        // A lone "%" at the end of the format is matched as an ordinary character.
        if (c != '%' || f + 1 >= format.size()) {
            if (at >= text.size() || text[at] != c) {
                break;
            }
            ++at;
            ++f;
            continue;
        }
        const char kind = format[f + 1];
        if (kind == 's') {
            while (at < text.size() && IsSpace(text[at])) {
                ++at;
            }
            const std::size_t start = at;
            while (at < text.size() && !IsSpace(text[at])) {
                ++at;
            }
            if (at == start) {
                break;
            }
            // Conversions beyond count still consume text, but their values are dropped.
            if (field < count) {
                fields[field] = std::string(text.substr(start, at - start));
            }
            ++field;
            f += 2;
            continue;
        }
        if (kind == '[' && f + 2 < format.size() && format[f + 2] == '^') {
            // The set runs to the next "]"; a "]" right after "^" belongs to it.
            std::size_t close = format.find(']', f + 4);
            if (close == std::string_view::npos) {
                break;
            }
            const std::string_view excluded = format.substr(f + 3, close - (f + 3));
            const std::size_t start = at;
            while (at < text.size() && excluded.find(text[at]) == std::string_view::npos) {
                ++at;
            }
            if (at == start) {
                break;
            }
            if (field < count) {
                fields[field] = std::string(text.substr(start, at - start));
            }
            ++field;
            f = close + 1;
            continue;
        }
        // "%%" and "%" before a character that is no conversion match that character.
        if (at >= text.size() || text[at] != kind) {
            break;
        }
        ++at;
        f += 2;
    }
    return fields;
}

// For "Key = 5" the set takes "Key ", and %s skips the blank and returns "5". Text starting with
// "=" gives an empty result, since the set needs at least one character.
std::string ValueAfterEquals(std::string_view text) {
    return ScanFields(platform::TrimLeft(text), "%[^=]=%s", 2)[1];
}

std::string RestAfterEquals(std::string_view text) {
    const std::size_t equals = text.find('=');
    return equals == std::string_view::npos ? std::string() : std::string(text.substr(equals + 1));
}

// A blank right after the equals sign ends the word at once: "A= 5" gives an empty string, where
// ValueAfterEquals gives "5".
std::string WordAfterEquals(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = text.substr(equals + 1);
    return std::string(rest.substr(0, rest.find(' ')));
}
