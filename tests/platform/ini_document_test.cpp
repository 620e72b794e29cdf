// A document of a record file's length, edited as the record writes edit it: what it writes is
// what the same edits give on the lines themselves, whatever the line ends.
#include "platform/ini_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sections "[S0]" ... with keys "k0=v" ...; every seventh line ends with LF alone, the last line
// with nothing.
std::vector<std::string> RecordLines(int sections, int keys) {
    std::vector<std::string> lines = {"; record"};
    for (int s = 0; s < sections; ++s) {
        lines.push_back("[S" + std::to_string(s) + "]");
        for (int k = 0; k < keys; ++k) {
            lines.push_back("k" + std::to_string(k) + "=v" + std::to_string(s));
        }
    }
    return lines;
}

std::string AsRead(const std::vector<std::string>& lines) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes += lines[i];
        if (i + 1 < lines.size()) {
            bytes += i % 7 == 3 ? "\n" : "\r\n";
        }
    }
    return bytes;
}

std::string AsWritten(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// The index of "[name]" among the lines.
std::size_t HeaderAt(const std::vector<std::string>& lines, const std::string& name) {
    std::size_t i = 0;
    while (lines[i] != "[" + name + "]") {
        ++i;
    }
    return i;
}

TEST(IniDocumentTest, ABigDocumentWritesItsEditsAndKeepsEveryOtherLine) {
    // 40,000 lines: the line index leaves the heap for memory of its own and grows there.
    constexpr int kSections = 400;
    constexpr int kKeys = 100;
    std::vector<std::string> lines = RecordLines(kSections, kKeys);
    platform::CIniDocument document(AsRead(lines));
    EXPECT_EQ(document.Serialize(), AsWritten(lines));

    document.Set("S200", "k3", "changed");
    lines[HeaderAt(lines, "S200") + 1 + 3] = "k3=changed";
    document.Set("s399", "added", "x");
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(HeaderAt(lines, "S399") + 1 + kKeys),
                 "added=x");
    document.Set("S0", "first", "y");
    lines.insert(lines.begin() + 2 + kKeys, "first=y");
    EXPECT_TRUE(document.RemoveKey("S10", "k5"));
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(HeaderAt(lines, "S10") + 1 + 5));
    EXPECT_TRUE(document.RemoveSection("S20"));
    const auto s20 = lines.begin() + static_cast<std::ptrdiff_t>(HeaderAt(lines, "S20"));
    lines.erase(s20, s20 + 1 + kKeys);
    document.Set("New", "a", "b");
    lines.insert(lines.end(), {"[New]", "a=b"});

    EXPECT_EQ(document.Serialize(), AsWritten(lines));
    std::string pieces;
    int count = 0;
    document.ForEachPiece([&](std::string_view piece) {
        pieces += piece;
        ++count;
    });
    EXPECT_EQ(pieces, AsWritten(lines));
    EXPECT_LT(count, static_cast<int>(lines.size()) / 2);  // runs of lines, not a line each
    EXPECT_EQ(document.Find("S200", "k3"), "changed");
    EXPECT_EQ(document.Find("S20", "k0"), std::nullopt);
    EXPECT_EQ(document.SectionNames().size(), static_cast<std::size_t>(kSections));
}

}  // namespace
