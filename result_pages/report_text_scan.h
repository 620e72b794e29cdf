// The text tools the result pages read reports with, as the station always read them: lines as
// the C library's line reader with a fixed buffer cuts them, blanks and key words removed, and
// values cut out with scan formats. Plain text in and out; no input makes them read past it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of `contents` as fgets with a buffer of `maxChars` + 1 reads them: a line longer than
// `maxChars` goes on as the next one; each without its trailing white space.
std::vector<std::string> SplitReportLines(std::string_view contents, std::size_t maxChars);

// `text` without every occurrence of each of `words`, removed in the order given.
std::string RemoveWords(std::string text, std::initializer_list<std::string_view> words);

// sscanf of `format` on `text` for string conversions only: "%[^...]" (at least one character
// outside the set), "%s" (white space skipped, then a run without white space), a white-space
// character (any run of white space, also none), "%%" and "%" before any other character (that
// character), any other character itself. Returns `count` fields; those the scan did not reach
// are empty.
std::vector<std::string> ScanFields(std::string_view text, std::string_view format,
                                    std::size_t count);

// The first word after the first "=" of `text` without its leading white space ("%[^=]=%s").
std::string ValueAfterEquals(std::string_view text);
// The rest of `text` after its first "=", unchanged; empty without "=".
std::string RestAfterEquals(std::string_view text);
// The text after the first "=" up to the next blank; empty without "=".
std::string WordAfterEquals(std::string_view text);
