/*
 * Checks how a tester's firmware version is parsed from text, written back and compared. Parsing
 * gives a major and a minor number, and the comparisons then work on those numbers instead of the
 * text. Two rules are kept apart: AtLeast() orders by major first, while EachAtLeast() and
 * HasGenerations() test major and minor separately.
 */
#include "tester_link/tester_firmware_version.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TesterFirmwareVersion, ParsesMajorInDecimalAndMinorInHexadecimal) {
    struct Row {
        const char* text;
        std::uint32_t major, minor;
    };
    // The minor part is hexadecimal, so "1.33" gives 0x33, which is 51. Text that gives no usable
    // major yields 0 without an error, and "-2.05" still keeps its minor.
    const std::vector<Row> rows = {
        {"3.08", 3, 0x08}, {" 3.0A ", 3, 0x0A}, {"10.00", 10, 0}, {"1.33", 1, 0x33},
        {"4", 4, 0},       {"x", 0, 0},         {"", 0, 0},       {"-2.05", 0, 0x05},
    };
    for (const Row& row : rows) {
        const TesterFirmwareVersion version = TesterFirmwareVersion::Parse(row.text);
        EXPECT_EQ(version.major, row.major) << '"' << row.text << '"';
        EXPECT_EQ(version.minor, row.minor) << '"' << row.text << '"';
    }
}

TEST(TesterFirmwareVersion, TextIsTheFormTheStationKeeps) {
    EXPECT_EQ((TesterFirmwareVersion{3, 0x08}.Text()), "3.08");
    EXPECT_EQ((TesterFirmwareVersion{10, 0x3A}.Text()), "10.3a");
    EXPECT_EQ(TesterFirmwareVersion{}.Text(), "0.00");
    EXPECT_EQ(TesterFirmwareVersion::Parse("1.33").Text(), "1.33");
}

// The minimum-version rule: numbers, major first.
TEST(TesterFirmwareVersion, AtLeastComparesAsNumbersMajorFirst) {
    struct Row {
        const char* version;
        const char* minimum;
        bool atLeast;
    };
    // As text, "10.00" would sort before "3.08" because '1' comes before '3'.
    const std::vector<Row> rows = {
        {"3.07", "3.08", false}, {"3.08", "3.08", true},
        {"3.10", "3.08", true},  {"4.00", "3.08", true},
        {"3.ff", "4.00", false}, {"10.00", "3.08", true},  // as text, below
        {" 3.08", "3.08", true}, {"1.32", "1.33", false},
        {"0.00", "1.33", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TesterFirmwareVersion::Parse(row.version)
                      .AtLeast(TesterFirmwareVersion::Parse(row.minimum)),
                  row.atLeast)
            << row.version << " against " << row.minimum;
    }
}

// The tester-generation rule: major and minor each compared on its own.
TEST(TesterFirmwareVersion, GenerationsWhenMajorAndMinorAreEachThreeOrMore) {
    struct Row {
        const char* text;
        bool generations;
    };
    // "4.00" is refused although it is newer than "3.03": its minor 0 is below 3.
    const std::vector<Row> rows = {
        {"3.02", false}, {"2.10", false}, {"0.00", false}, {"x", false},
        {"4.00", false}, {"4.01", false}, {"3.03", true},  {" 3.05 ", true},
        {"3.10", true},  {"5.08", true},  {"10.03", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TesterFirmwareVersion::Parse(row.text).HasGenerations(), row.generations)
            << '"' << row.text << '"';
    }
    EXPECT_TRUE(TesterFirmwareVersion::Parse("4.05").EachAtLeast({4, 0x05}));
    // Major 5 passes but minor 4 is below 5, so the separate test fails; the next line accepts the
    // same pair because major 5 already decides.
    EXPECT_FALSE(TesterFirmwareVersion::Parse("5.04").EachAtLeast({4, 0x05}));
    EXPECT_TRUE(TesterFirmwareVersion::Parse("5.04").AtLeast({4, 0x05}));
}

}  // namespace
