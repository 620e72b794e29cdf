/*
 * Compares three text cleaners with expected results, from the strictest for file names to one
 * that replaces just line breaks.
 */
#include "file_formats/safe_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each replaced character becomes one underscore. Dots are kept unless the whole text is "." or
// "..".
TEST(SafeTextTest, FileNameComponentsCannotLeaveTheirFolder) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"OXB0000000001", "OXB0000000001"},
        {"SN 12-34_.x", "SN 12-34_.x"},
        {"..\\..\\Windows", ".._.._Windows"},
        {"a/b", "a_b"},
        {"C:x", "C_x"},
        {"*?\"<>|", "______"},
        {std::string("a\rb\nc\td\x7f", 8), "a_b_c_d_"},
        {"..", "__"},
        {".", "_"},
        {"", ""},
    };
    for (const auto& [text, safe] : rows)
        EXPECT_EQ(SafeFileNameText(text), safe) << text;
}

TEST(SafeTextTest, IniTextsCannotForgeEntries) {
    EXPECT_EQ(SafeIniText("SN0001"), "SN0001");
    EXPECT_EQ(SafeIniText("A=B[C]\r\n[D]"), "A_B_C____D_");
    // A whole line may keep its equals sign and brackets.
    EXPECT_EQ(SafeIniLineText("Status=0x51 [F1]"), "Status=0x51 [F1]");
    EXPECT_EQ(SafeIniLineText("x\r\n[Results List]"), "x__[Results List]");
}

}  // namespace
