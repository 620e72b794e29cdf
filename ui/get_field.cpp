/*
 * Walks the text from separator to separator, counting fields, and returns the one asked for with
 * its outer white space removed. In " a, b ,c" field 1 is "b".
 */
#include "ui/get_field.h"

namespace {

std::string TrimWhiteSpace(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kWhiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string GetField(std::string_view text, std::string_view separator, int index) {
    // Without this check a text lacking the separator would come back whole as field 0.
    if (separator.empty() || text.find(separator.front()) == std::string_view::npos) {
        return {};
    }
    const char mark = separator.front();
    std::string_view::size_type start = 0;
    for (int field = 0;; ++field) {
        const auto end = text.find(mark, start);
        // After the last separator the rest is one more field (empty when the text ends with it).
        const std::string_view value =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (field == index) {
            return TrimWhiteSpace(value);
        }
        // The text has run out before the index was reached; a negative index, which matches no
        // field, ends here too.
        if (end == std::string_view::npos) {
            return {};
        }
        start = end + 1;
    }
}
