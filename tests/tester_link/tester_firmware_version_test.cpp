#include "tester_link/tester_firmware_version.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TesterFirmwareVersion, ParsesMajorInDecimalAndMinorInHexadecimal) {
    struct Row {
        const char* text;
        std::uint32_t major, minor;
    };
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

TEST(TesterFirmwareVersion, ComparesAsNumbersMajorFirst) {
    const auto v = [](const char* text) { return TesterFirmwareVersion::Parse(text); };
    EXPECT_LT(v("3.07"), v("3.08"));
    EXPECT_LT(v("3.08"), v("3.10"));
    EXPECT_LT(v("3.ff"), v("4.00"));
    EXPECT_LT(v("3.08"), v("10.00"));  // as text, "10.00" sorts first
    EXPECT_EQ(v(" 3.08"), v("3.08"));
}

TEST(TesterFirmwareVersion, GenerationsFromVersionThreeZeroThreeOn) {
    struct Row {
        const char* text;
        bool generations;
    };
    const std::vector<Row> rows = {
        {"3.02", false},  {"2.10", false}, {"0.00", false}, {"x", false},   {"3.03", true},
        {" 3.05 ", true}, {"3.10", true},  {"4.00", true},  {"4.01", true}, {"10.00", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TesterFirmwareVersion::Parse(row.text).HasGenerations(), row.generations)
            << '"' << row.text << '"';
    }
}

}  // namespace
