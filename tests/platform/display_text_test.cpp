#include "platform/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kReplacementChar = "\xEF\xBF\xBD";

TEST(IsUtf8, TellsWellFormedUtf8FromOtherBytes) {
    struct Case {
        std::string text;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"Pass*13107 MB", true},
        {"T(\xC2\xB0" "C):40", true},          // U+00B0
        {"Pass\xE2\x86\x93", true},            // U+2193
        {"\xF0\x9F\x98\x80", true},            // U+1F600
        {"T(\xA2\x58" "C):40", false},         // code page 950 degree sign
        {"Pass\xA1\xF5", false},               // code page 950 down arrow
        {"\xC0\xAF", false},                   // overlong '/'
        {"\xE0\x80\xAF", false},               // overlong '/'
        {"\xED\xA0\x80", false},               // surrogate U+D800
        {"\xF4\x90\x80\x80", false},           // past U+10FFFF
        {"\xE2\x86", false},                   // cut at the end
        {"\xE2\x41\x93", false},               // not a continuation byte
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsUtf8(c.text), c.utf8) << c.text;
    }
}

TEST(DisplayText, KeepsUtf8AndDecodesCodePage950) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Pass*OB+OLB/RB:12+0/0*", "Pass*OB+OLB/RB:12+0/0*"},
        {"T(\xC2\xB0" "C):40", "T(\xC2\xB0" "C):40"},
        // The station's two Big5 texts: the degree sign A2 58 and the down arrow A1 F5.
        {"T(\xA2\x58" "C):40*", "T(\xC2\xB0" "C):40*"},
        {"Pass\xA1\xF5*900(240) MB", "Pass\xE2\x86\x93*900(240) MB"},
        // Two Chinese characters, as a Big5 language file holds them.
        {"\xB4\xFA\xB8\xD5", "\xE6\xB8\xAC\xE8\xA9\xA6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DisplayText(c.stored), c.shown) << c.stored;
    }
}

TEST(DisplayText, BytesThatDoNotDecodeShowAsReplacementCharacters) {
    const std::string r = kReplacementChar;
    struct Case {
        std::string stored;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"A\xFF" "B", "A" + r + "B"},                     // never a character
        {"Pass\xA1", "Pass" + r},                         // a lead byte at the end
        {"\xA1" "0\xA2\x58", r + "0\xC2\xB0"},            // a lead byte without a trail byte
        {"\xFF\xFF\xA1\xF5", r + r + "\xE2\x86\x93"},     // decoding goes on after them
    };
    for (const Case& c : cases) {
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
