/*
 * Checks the pure arithmetic of the RDT limits: bad blocks per plane, early bad blocks, die size,
 * page limits, and the mapping between a CE's index and its position in a CE map. The functions
 * get literal arguments and no drive is started, so a failure points at the formula itself. Mostly
 * the tests walk a table of cases and print the inputs of the row that failed. The CE tests use
 * CeNumbering together with EvaluatesCe, because both read the same mask and dynamic flag.
 */
#include "flash_media/rdt_log_limits.h"
#include "slot_engine/ce_numbering.h"

#include <gtest/gtest.h>

namespace {

TEST(RdtLogLimits, PerPlaneLimit) {
    struct Case {
        std::uint32_t blocks, percent, dies, planes, limit;
    };
    // The percentage is taken first, then divided by dies and planes, rounding down: 1024 x 4 /
    // 100 = 40, over 1 die and 2 planes gives 20.
    const Case cases[] = {
        {2000, 4, 2, 2, 20},       {2000, 3, 2, 2, 15}, {1024, 4, 1, 2, 20},
        {2000, 0, 2, 2, 0},        {2000, 4, 0, 2, 40},  // no die count: one die
        {2000, 4, 2, 0, 40},                             // no plane count: one plane
        {0x80000000u, 4, 1, 1, 0},                       // the product wraps in 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rdtlog::PerPlaneBadLimit(c.blocks, c.percent, c.dies, c.planes), c.limit)
            << c.blocks << " " << c.percent << " " << c.dies << " " << c.planes;
    }
}

TEST(RdtLogLimits, EarlyBadLimit) {
    struct Case {
        const char* countText;
        const char* percent;
        std::uint32_t limit;
    };
    // Of 2000 blocks, 2.5% is 50, which beats the count of 100; 2.7% is 54, so the count of 7
    // wins. An empty text sets no limit of its own, and a number without its percent sign gives
    // none either.
    const Case cases[] = {
        {"", "", 0},        {"100", "", 100}, {"100", "2.5%", 50}, {"", "2%", 40},
        {"", "2%x", 40},    {"", "3.5%", 70}, {"", "3%", 60},      {"", "4%", 80},
        {"100", "5%", 100}, {"-5", "", 0},    {"12abc", "", 12},   {"", "2.5", 0},
        {"", "2.5x", 0},    {"7", "2.7%", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rdtlog::EarlyBadLimit(c.countText, c.percent, 2000), c.limit)
            << "\"" << c.countText << "\" \"" << c.percent << "\"";
    }
}

TEST(RdtLogLimits, DieSize) {
    // The first argument is a power of two shared among the dies: 2^5 / 3 = 10, rounded down. A
    // die count of 0 divides by one.
    EXPECT_EQ(rdtlog::DieSizeGB(4, 1), 16u);
    EXPECT_EQ(rdtlog::DieSizeGB(5, 2), 16u);
    EXPECT_EQ(rdtlog::DieSizeGB(5, 3), 10u);
    EXPECT_EQ(rdtlog::DieSizeGB(3, 0), 8u);
    EXPECT_EQ(rdtlog::DieSizeGB(200, 0x80000000u), 0xFFFFFFFFu);  // 2^63 / 2^31 is beyond 32 bits
}

TEST(RdtLogLimits, PageLimitText) {
    // A percentage is split over dies and planes (60 / 4 = 15), but a plain number such as 12 is
    // already per plane and stays whole.
    EXPECT_EQ(rdtlog::PageLimitPerPlane("3%", 2000, 2, 2), 15u);
    EXPECT_EQ(rdtlog::PageLimitPerPlane("%3%", 2000, 2, 2), 15u);
    EXPECT_EQ(rdtlog::PageLimitPerPlane("12", 2000, 2, 2), 12u);
    EXPECT_EQ(rdtlog::PageLimitPerPlane("abc", 2000, 2, 2), 0u);
    EXPECT_EQ(rdtlog::PageLimitPerPlane("3%", 2000, 0, 0), 60u);
}

TEST(RdtLogLimits, ShownAndEvaluatedCes) {
    struct Case {
        int ce;
        std::uint64_t mask;
        bool dynamic;
        int shown;
        bool evaluated;
    };
    // Mask 1010'0100 has bits 2, 5 and 7 set, so index 0 shows as 2 and index 2 as 7. With dynamic
    // numbering the index is already the position, and a CE whose bit is clear is not evaluated.
    // An empty mask excludes no CE here.
    const Case cases[] = {
        {3, 0, false, 3, true},
        {3, 0, true, 3, true},
        {0, 0b1010'0100, false, 2, true},
        {2, 0b1010'0100, false, 7, true},
        {3, 0b1010'0100, false, 3, true},  // fewer set bits than the index needs
        {1, 1ull << 63 | 1, false, 63, true},
        {2, 0b1010'0100, true, 2, true},
        {3, 0b1010'0100, true, 3, false},
        {31, 1ull << 31, true, 31, true},
    };
    for (const Case& c : cases) {
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ((CeNumbering{c.mask, c.dynamic}.Position(c.ce)), c.shown)
            << c.ce << " " << c.mask;
        EXPECT_EQ(rdtlog::EvaluatesCe(c.ce, c.mask, c.dynamic), c.evaluated)
            << c.ce << " " << c.mask;
    }
}

// Back from a position to the CE index there; no index where no CE sits.
TEST(RdtLogLimits, ThePositionOfEachCEIndexLeadsBackToIt) {
    const CeNumbering sample{0x0303, false};
    const CeNumbering fourChannels{0x0F0F'0F0F, false};
    struct Case {
        CeNumbering ces;
        int position;
        int index;
    };
    // 0x0F0F'0F0F has four set bits in each byte, so position 17 has 4 + 4 + 1 = 9 set bits below
    // it and gets index 9. Without a mask, or with dynamic numbering, index and position are
    // equal.
    const Case cases[] = {
        {sample, 0, 0},        {sample, 1, 1},         {sample, 8, 2},  {sample, 9, 3},
        {sample, 2, -1},       {sample, 64, -1},       {sample, -1, -1}, {fourChannels, 17, 9},
        {fourChannels, 27, 15}, {fourChannels, 12, -1}, {{0, false}, 5, 5}, {{0x0303, true}, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ces.Index(c.position), c.index) << c.position;
        // An index of -1 has no way back, so the round trip is checked only for positions that
        // hold a CE.
        if (c.index >= 0) {
            EXPECT_EQ(c.ces.Position(c.index), c.position) << c.index;
        }
    }
}

}  // namespace
