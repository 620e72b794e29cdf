// The legacy page's text and file utilities: Base64 on the RFC 4648 vectors and at its bounds,
// the field splitter, the line-by-line file encoder and the directory test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy_page/legacy_text_utils.h"
#include "support/station_folder_fixture.h"
#include "ui/get_field.h"

namespace {

// Fills the space behind the text with 0xCC, so that a zero found there later must come from the
// encoder. A room smaller than the text does not shorten the buffer.
std::vector<std::uint8_t> Bytes(const std::string& text, std::size_t room) {
    std::vector<std::uint8_t> buffer(text.begin(), text.end());
    buffer.resize(std::max(room, text.size()), 0xCC);
    return buffer;
}

struct Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
constexpr Vector kRfcVectors[] = {{"", ""},
                                  {"f", "Zg=="},
                                  {"fo", "Zm8="},
                                  {"foo", "Zm9v"},
                                  {"foob", "Zm9vYg=="},
                                  {"fooba", "Zm9vYmE="},
                                  {"foobar", "Zm9vYmFy"}};

// One buffer serves both directions, so it needs room for the longer, encoded text and its closing
// zero: "foob" has 4 bytes but takes 8 + 1. Base64Decode receives the text length in `length` and
// replaces it with the decoded length.
TEST(LegacyBase64, EncodesAndDecodesTheRfcVectorsInPlace) {
    for (const Vector& v : kRfcVectors) {
        SCOPED_TRACE(v.plain);
        const std::string plain = v.plain;
        const std::string encoded = v.encoded;
        std::vector<std::uint8_t> buffer = Bytes(plain, encoded.size() + 1);
        ASSERT_TRUE(Base64Encode(buffer, plain.size()));
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + encoded.size()), encoded);
        EXPECT_EQ(buffer[encoded.size()], 0);

        std::size_t length = encoded.size();
        ASSERT_TRUE(Base64Decode(buffer, length));
        EXPECT_EQ(length, plain.size());
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + length), plain);
    }
}

TEST(LegacyBase64, EveryByteValueRoundTrips) {
    std::string plain;
    for (int value = 0; value < 256; ++value) {
        plain += static_cast<char>(value);
    }
    std::vector<std::uint8_t> buffer = Bytes(plain, 400);
    ASSERT_TRUE(Base64Encode(buffer, plain.size()));
    // The string ends at the encoder's zero, as Base64 text itself holds no zero byte. 256 bytes
    // make 86 groups of three, the last one padded, and 86 * 4 is 344.
    std::size_t length = std::string(reinterpret_cast<const char*>(buffer.data())).size();
    EXPECT_EQ(length, 344u);
    ASSERT_TRUE(Base64Decode(buffer, length));
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + length), plain);
}

TEST(LegacyBase64, EncoderRefusesWhatDoesNotFitAndLeavesTheBufferAlone) {
    // "foo" needs four characters and a zero byte.
    std::vector<std::uint8_t> small = Bytes("foo", 4);
    EXPECT_FALSE(Base64Encode(small, 3));
    EXPECT_EQ(small, Bytes("foo", 4));
    EXPECT_FALSE(Base64Encode(small, 5));  // longer than the buffer

    // The work areas hold the text of 153597 bytes, not one byte more.
    std::vector<std::uint8_t> large(kBase64WorkArea + 8, 'a');
    EXPECT_TRUE(Base64Encode(large, kBase64MaxInput));
    EXPECT_EQ(large[kBase64MaxInput / 3 * 4], 0);  // 204796 characters, then the zero
    // The buffer is larger than the work area, so it is the work area's limit that refuses the
    // extra byte, which would start another group of four characters.
    std::vector<std::uint8_t> tooLarge(kBase64WorkArea + 8, 'a');
    EXPECT_FALSE(Base64Encode(tooLarge, kBase64MaxInput + 1));
    EXPECT_EQ(tooLarge[0], 'a');
}

// The cases are a foreign character, a pad inside a group, three pads, a length that is no
// multiple of four, and a line break. A refusal must leave both length and buffer as they were.
TEST(LegacyBase64, DecoderRefusesTextOutsideTheAlphabet) {
    for (const char* text : {"Zm9v!", "Zm=v", "Z===", "Zm9vY", "Zg\n=="}) {
        SCOPED_TRACE(text);
        std::vector<std::uint8_t> buffer = Bytes(text, 8);
        const std::vector<std::uint8_t> before = buffer;
        std::size_t length = std::string(text).size();
        EXPECT_FALSE(Base64Decode(buffer, length));
        EXPECT_EQ(length, std::string(text).size());
        EXPECT_EQ(buffer, before);
    }
    std::vector<std::uint8_t> buffer = Bytes("Zm9v", 4);
    std::size_t length = 5;  // more than the buffer holds
    EXPECT_FALSE(Base64Decode(buffer, length));
}

TEST(LegacyBase64, OneGroupWithTwoPadsGivesOneByte) {
    std::vector<std::uint8_t> buffer = Bytes("QQ==", 4);
    std::size_t length = 4;
    ASSERT_TRUE(Base64Decode(buffer, length));
    // Q stands for 16: the first gives the upper six bits, 16 * 4 = 64, the top two bits of the
    // second add 1, and 65 is 'A'.
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(buffer[0], 'A');
}

// Neighbouring separators enclose an empty field, and an index past the last field gives an empty
// text too. A line without the separator has no field at all: "abc" at index 0 gives "", not
// "abc".
TEST(LegacyGetField, SplitsAtTheSeparatorAndTrims) {
    struct Case {
        const char* line;
        const char* separator;
        int index;
        const char* field;
    };
    for (const Case& c :
         {Case{"a,b,,c", ",", 0, "a"}, Case{"a,b,,c", ",", 1, "b"}, Case{"a,b,,c", ",", 2, ""},
          Case{"a,b,,c", ",", 3, "c"}, Case{"a,b,,c", ",", 4, ""}, Case{"abc", ",", 0, ""},
          Case{" x ;y", ";", 0, "x"}, Case{"a;b;", ";", 2, ""}}) {
        SCOPED_TRACE(testing::Message() << c.line << " #" << c.index);
        EXPECT_EQ(GetField(c.line, c.separator, c.index), c.field);
    }
}

class LegacyFileUtils : public oxbend_test::StationFolderTest {};

// The blank line leaves no trace in the target, whose old contents are replaced. lastLine receives
// the plain, trimmed text of the last encoded line, not its Base64 form.
TEST_F(LegacyFileUtils, EncodesEachNonEmptyTrimmedLine) {
    WriteFile("source.txt", "abc\r\n\r\n de \r\n");
    WriteFile("target.txt", "old contents");
    std::string lastLine;
    ASSERT_TRUE(EncodeFileLines(".\\source.txt", ".\\target.txt", lastLine));
    EXPECT_EQ(ReadFile("target.txt"), "YWJj\r\nZGU=\r\n");
    EXPECT_EQ(lastLine, "de");
}

// The 1030 characters split into 1023 and 7. The first piece is 341 full groups, so its line has
// 341 * 4 = 1364 characters and no padding.
TEST_F(LegacyFileUtils, ReadsLongLinesInPiecesOf1023Characters) {
    WriteFile("source.txt", std::string(1030, 'A') + "\n");
    std::string lastLine;
    ASSERT_TRUE(EncodeFileLines(".\\source.txt", ".\\target.txt", lastLine));
    const std::string target = ReadFile("target.txt");
    const auto firstEnd = target.find("\r\n");
    EXPECT_EQ(firstEnd, 1364u);  // 1023 bytes
    EXPECT_EQ(lastLine, std::string(7, 'A'));
}

// A source that is blank or cannot be found must not even create the target, and lastLine keeps
// its earlier value.
TEST_F(LegacyFileUtils, AnEmptyOrMissingSourceWritesNothing) {
    std::string lastLine = "kept";
    EXPECT_FALSE(EncodeFileLines("  ", ".\\target.txt", lastLine));
    EXPECT_FALSE(EncodeFileLines(".\\missing.txt", ".\\target.txt", lastLine));
    EXPECT_FALSE(Exists("target.txt"));
    EXPECT_EQ(lastLine, "kept");
}

// The relative path and the drive path lead to the same station folder, so both forms must find
// it.
TEST_F(LegacyFileUtils, DirectoryTestSeesFoldersOnly) {
    WriteFile("logs/a.txt", "x");
    EXPECT_TRUE(IsDirectoryPath(".\\logs"));
    EXPECT_TRUE(IsDirectoryPath("C:\\logs"));
    EXPECT_FALSE(IsDirectoryPath(".\\logs\\a.txt"));
    EXPECT_FALSE(IsDirectoryPath(".\\missing"));
    // A network path that cannot be reached.
    EXPECT_FALSE(IsDirectoryPath("\\\\server\\share"));
}

}  // namespace
