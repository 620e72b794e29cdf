/*
 * Pins the results of the platform text helpers: printf-style formatting, trimming, ASCII case
 * handling, hex dumps and number parsing. Most tests run a table of literal inputs through one
 * function and compare with hand-written results. The tests share no state, so their order does
 * not matter. The parsing tables also fix the answers for malformed and out-of-range text, which
 * callers receive as plain numbers with no error signal.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Format, ReproducesPrintfOutput) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // The calls run while the table is built. Widths are minimums, so 0x1234 keeps four digits
    // under "%03X", and the sign counts, so -3 already fills "%02d". The "%.3f" rows round the
    // stored binary value: 1.2345 is held slightly below the tie and gives 1.234, while 0.0005 is
    // held slightly above it and gives 0.001.
    const std::vector<Case> cases = {
        {platform::Format("0x%03X", 0x17), "0x017"},
        {platform::Format("0x%03X", 0xFFF), "0xFFF"},
        {platform::Format("0x%03X", 0x1234), "0x1234"},
        {platform::Format("%s_%d_Report.txt", "AABBCC", 3), "AABBCC_3_Report.txt"},
        {platform::Format("%2d:%02d", 7, 5), " 7:05"},
        {platform::Format("%2d|%02d", 123, 123), "123|123"},
        {platform::Format("%02d", -3), "-3"},
        {platform::Format("[%-8s]", "Pass"), "[Pass    ]"},
        {platform::Format("[%-8s]", "LongerThan8"), "[LongerThan8]"},
        {platform::Format("Total take %.3f sec.", 1.2345), "Total take 1.234 sec."},
        {platform::Format("%.3f", 2.0), "2.000"},
        {platform::Format("%.3f", 0.0005), "0.001"},
        {platform::Format("%c%c", 'A', 0x7E), "A~"},
        {platform::Format("[%x]-[%x]", 0x08, 0xF2), "[8]-[f2]"},
        {platform::Format("%04x", 0xBEEF), "beef"},
        {platform::Format("V%d.%02x", 2, 4), "V2.04"},
        {platform::Format("%s", ""), ""},
        {platform::Format("%%"), "%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(Format, HandlesTextsLongerThanAnyFixedBuffer) {
    const std::string big(5000, 'x');
    EXPECT_EQ(platform::Format("[%s]", big.c_str()), "[" + big + "]");
}

TEST(Format, KeepsBytesAboveAsciiUnchanged) {
    // These bytes are not valid UTF-8, since 0xA4 is a continuation byte with no lead byte before
    // it. A formatter that checked or converted the encoding would change them.
    const std::string bytes = "\xA4\xA4\xA4\xE5\xFF";
    EXPECT_EQ(platform::Format("<%s>", bytes.c_str()), "<" + bytes + ">");
}

TEST(Trim, RemovesWhiteSpaceAtTheChosenEnds) {
    struct Case {
        std::string text, left, right, both;
    };
    // The row with tab, CR, LF, VT, FF and blank covers the six white-space characters of the C
    // locale. 0xA0 is a no-break space in Latin-1 but must stay, because it can be part of a
    // multi-byte character.
    const std::vector<Case> cases = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"abc", "abc", "abc", "abc"},
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"\t\r\nx\v\f ", "x\v\f ", "\t\r\nx", "x"},
        {"12 *  ", "12 *  ", "12 *", "12 *"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const auto& c : cases) {
        // The quotes in the message make blanks at the ends of a failing text visible.
        EXPECT_EQ(platform::TrimLeft(c.text), c.left) << '"' << c.text << '"';
        EXPECT_EQ(platform::TrimRight(c.text), c.right) << '"' << c.text << '"';
        EXPECT_EQ(platform::Trim(c.text), c.both) << '"' << c.text << '"';
    }
}

TEST(LetterCase, ChangesAsciiLettersOnly) {
    EXPECT_EQ(platform::ToUpperAscii("br6120-x_y \xE4\xB8z"), "BR6120-X_Y \xE4\xB8Z");
    // '@' and '[' are the direct neighbours of 'A' and 'Z', so a range check that is off by one
    // would change them.
    EXPECT_EQ(platform::ToLowerAscii("BGA_NAND_uSSD \xC4@[Z"), "bga_nand_ussd \xC4@[z");
}

TEST(LetterCase, ComparesIgnoringAsciiCase) {
    struct Case {
        std::string left, right;
        int sign;
    };
    // _stricmp folds to lower case: '_' (0x5F) sorts before 'a'. Bytes above ASCII compare
    // unsigned and keep their case.
    const std::vector<Case> cases = {
        {"BR6120", "br6120", 0}, {"", "", 0},      {"abc", "abd", -1}, {"ABD", "abc", 1},
        {"ab", "abc", -1},       {"abc", "AB", 1}, {"_", "a", -1},     {"\xE4", "\xC4", 1},
    };
    for (const auto& c : cases) {
        const int result = platform::CompareNoCase(c.left, c.right);
        // Only the sign of the result is fixed, not its size: a result of -32 becomes 0 - 1 = -1.
        // In the "_" row, folding to upper case would compare 0x5F with 0x41 and turn the sign
        // around.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
    }
}

TEST(LetterCase, TestsPrefixIgnoringCase) {
    EXPECT_TRUE(platform::StartsWithNoCase("BR6120A", "br6120"));
    EXPECT_TRUE(platform::StartsWithNoCase("rdtTest", "RDT"));
    EXPECT_TRUE(platform::StartsWithNoCase("anything", ""));
    // A text shorter than the prefix must fail even though all its characters match.
    EXPECT_FALSE(platform::StartsWithNoCase("BR61", "br6120"));
    EXPECT_FALSE(platform::StartsWithNoCase(" mSATA", "msata"));
}

TEST(SpacedHex, WritesUpperCasePairsSeparatedByOneBlank) {
    const std::uint8_t bytes[] = {0x08, 0xF2, 0x71, 0x00, 0xAB, 0x5C};
    // Six bytes give 6 * 2 digits and 5 blanks, 17 characters, with no blank at the end.
    EXPECT_EQ(platform::BytesToSpacedHex(bytes, sizeof bytes), "08 F2 71 00 AB 5C");
    EXPECT_EQ(platform::BytesToSpacedHex(bytes, 1), "08");
    EXPECT_EQ(platform::BytesToSpacedHex(bytes, 0), "");
}

TEST(NumberParsing, TextToIntHasAtoiSemantics) {
    struct Case {
        std::string text;
        int value;
    };
    // Parsing skips leading white space, takes at most one sign and stops at the first non-digit,
    // so "0x1F" gives the 0 before the 'x'. Out-of-range text clamps to INT_MAX or INT_MIN; the C
    // standard leaves that case undefined for atoi, so a plain call is not enough.
    const std::vector<Case> cases = {
        {"0", 0},
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"", 0},
        {"abc", 0},
        {"0x1F", 0},
        {"12 34", 12},
        {"--5", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::TextToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(NumberParsing, TextToUnsignedHasWindowsStrtoulSemantics) {
    struct Case {
        std::string text;
        int base;
        std::uint32_t value;
    };
    // The limit is 32 bits, as unsigned long is on Windows. Where that type has 64 bits, strtoul
    // alone would return 0x100000000 for "100000000" instead of the clamped 0xFFFFFFFF. A minus
    // sign negates modulo 2^32, so "-2" gives 0xFFFFFFFE. Base 0 takes the base from the prefix,
    // and bases 1 and 37 lie outside 2 to 36 and give 0.
    const std::vector<Case> cases = {
        {"1F", 16, 0x1F},
        {"0x1f", 16, 0x1F},
        {"0X0B", 16, 0x0B},
        {"  ff zz", 16, 0xFF},
        {"fg", 16, 0x0F},
        {"g", 16, 0},
        {"", 16, 0},
        {"0x", 16, 0},
        {"123", 10, 123},
        {"0x10", 0, 16},
        {"010", 0, 8},
        {"10", 0, 10},
        {"101", 2, 5},
        {"FFFFFFFF", 16, 0xFFFFFFFFu},
        {"100000000", 16, 0xFFFFFFFFu},
        {"99999999999999999999999", 10, 0xFFFFFFFFu},
        {"-1", 10, 0xFFFFFFFFu},
        {"-2", 10, 0xFFFFFFFEu},
        {"+7", 10, 7},
        {"- 7", 10, 0},
        {"+-7", 10, 0},
        {"12", 1, 0},
        {"12", 37, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::TextToUnsigned(c.text, c.base), c.value)
            << '"' << c.text << "\" base " << c.base;
    }
}

TEST(NumberParsing, TextToDoubleHasAtofSemantics) {
    struct Case {
        std::string text;
        double value;
    };
    // The decimal separator is the point, so "1,5" stops at the comma and gives 1.0. Hexadecimal
    // text is accepted, unlike in TextToInt: "0x10" is 16 here and 0 there.
    const std::vector<Case> cases = {
        {"1.5", 1.5}, {"  75.25%", 75.25}, {"-0.5e2", -50.0}, {"100", 100.0}, {"", 0.0},
        {"abc", 0.0}, {".5", 0.5},         {"1,5", 1.0},      {"0x10", 16.0}, {"3.", 3.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(platform::TextToDouble(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
