#include "platform/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kBig5DegreeSign = "\xA2\x58";
const std::string kBig5DownArrow = "\xA1\xF5";
const std::string kUtf8DegreeSign = "\xC2\xB0";       // U+00B0
const std::string kUtf8DownArrow = "\xE2\x86\x93";    // U+2193
const std::string kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

struct TextCase {
    std::string stored;
    std::string shown;
};

TEST(IsUtf8, TellsWellFormedUtf8FromOtherBytes) {
    struct Case {
        std::string text;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"Pass*13107 MB", true},
        {"T(" + kUtf8DegreeSign + "C):40", true},
        {"Pass" + kUtf8DownArrow, true},
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"T(" + kBig5DegreeSign + "C):40", false},
        {"Pass" + kBig5DownArrow, false},
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong '/'
        {"\xED\xA0\x80", false},      // surrogate U+D800
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE2\x86", false},          // cut at the end
        {"\xE2\x41\x93", false},      // not a continuation byte
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsUtf8(c.text), c.utf8) << c.text;
    }
}

TEST(DisplayText, KeepsUtf8AndDecodesCodePage950) {
    const std::vector<TextCase> cases = {
        {"", ""},
        {"Pass*OB+OLB/RB:12+0/0*", "Pass*OB+OLB/RB:12+0/0*"},
        {"T(" + kUtf8DegreeSign + "C):40", "T(" + kUtf8DegreeSign + "C):40"},
        // The station's two Big5 texts.
        {"T(" + kBig5DegreeSign + "C):40*", "T(" + kUtf8DegreeSign + "C):40*"},
        {"Pass" + kBig5DownArrow + "*900(240) MB", "Pass" + kUtf8DownArrow + "*900(240) MB"},
        // Two Chinese characters, as a Big5 language file holds them.
        {"\xB4\xFA\xB8\xD5", "\xE6\xB8\xAC\xE8\xA9\xA6"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(platform::DisplayText(c.stored), c.shown) << c.stored;
    }
}

TEST(DisplayText, BytesThatDoNotDecodeShowAsReplacementCharacters) {
    const std::string r = kReplacementChar;
    const std::vector<TextCase> cases = {
        {"A\xFF" + std::string("B"), "A" + r + "B"},  // never a character
        {"Pass\xA1", "Pass" + r},                     // a lead byte at the end
        {"\xA1" + std::string("0") + kBig5DegreeSign, r + "0" + kUtf8DegreeSign},  // no trail byte
        {"\xFF\xFF" + kBig5DownArrow, r + r + kUtf8DownArrow},  // decoding goes on after them
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(platform::DisplayText(c.stored), c.shown) << c.stored;
    }
    // Every byte value, alone and in pairs, decodes to well-formed UTF-8 without a crash.
    for (int first = 0x80; first <= 0xFF; ++first) {
        std::string pairs(1, static_cast<char>(first));
        for (int second = 0; second <= 0xFF; ++second) {
            pairs += static_cast<char>(first);
            pairs += static_cast<char>(second);
        }
        const std::string shown = platform::DisplayText(pairs);
        EXPECT_TRUE(platform::IsUtf8(shown)) << first;
        EXPECT_FALSE(shown.empty());
    }
}

}  // namespace
