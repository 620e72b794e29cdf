// The legacy page's slot grid: the shape, the places and the shown slots for every slot count.
#include <gtest/gtest.h>

#include "legacy_page/legacy_grid_layout.h"

namespace {

// Compares the plans of three layout functions with numbers that the tests hold themselves, so a
// changed table value shows up as a failure here. The sweep over the counts 1 to 48 takes its
// expected start, step and shown count from ExpectedShape, while the parameterised suite pins
// whole rectangles for chosen slots. Slots are numbered from 1 and stored from 0, so slot n is
// read at slots[n - 1]. A slot without a place is an empty optional, which is how the tests tell
// hidden slots from placed ones.
struct ShapeCase {
    int slotCount;
    // Can exceed slotCount, because an incomplete column or row is filled up: 17 slots show 20.
    int shown;
    int firstTileX;  // slot 1
    int columnStep;  // x of slot 1 minus x of the first slot of the next column
    // Here 1 means that slot 2 stands in the next column, not that the page has a single row: 5 to
    // 8 slots do take two rows, but they are numbered along the row.
    int rows;
};

// The x0, dx and row count of every slot count 1 to 48, from the parameter tables.
ShapeCase ExpectedShape(int n) {
    struct Four {
        int x0, dx;
    };
    // Indexed by columns - 4, for 4 to 12 columns. The two-row shapes borrow their step from the
    // same entries, so changing a pair can alter the expectation for both shapes.
    static constexpr Four kFour[] = {{665, 200}, {690, 160}, {700, 130}, {735, 115}, {735, 100},
                                     {750, 90},  {745, 78},  {765, 73},  {785, 71}};
    if (n >= 16) {
        // Rounds up to full columns of four: 17 slots give (17 + 3) / 4 = 5 columns, so 20 are
        // shown and slot 1 starts at x 690.
        const int columns = (n + 3) / 4;
        return {n, 4 * columns, kFour[columns - 4].x0, kFour[columns - 4].dx, 4};
    }
    if (n >= 9) {
        const int columns = (n + 1) / 2;
        // Only 15 slots reach eight columns here, since 16 has already returned above. They start
        // at 740 instead of the table's 735 but keep its step of 100, which puts slot 16 at 740 -
        // 7 * 100 = 40.
        const int x0 = columns == 8 ? 740 : kFour[columns - 4].x0;
        return {n, 2 * columns, x0, kFour[columns - 4].dx, 2};
    }
    // Rounds an odd count up to even and shows at least four: 1 gives 4, 5 gives 6 and 7 gives 8.
    const int shown = std::max(4, n + n % 2);
    // The larger counts must be tested first, because 7 and 8 would also pass the test for 5. Four
    // columns from 680 in steps of 210 end at x 50.
    if (n >= 7) {
        return {n, shown, 680, 210, 1};
    }
    // Three columns from 650 in steps of 290 end at 650 - 2 * 290 = 70, the x that the table below
    // gives for slot 3 of 5.
    if (n >= 5) {
        return {n, shown, 650, 290, 1};
    }
    return {n, shown, 665, 200, 1};
}

TEST(LegacyGridLayout, EverySlotCountHasItsShapeAndShownSlots) {
    for (int n = 1; n <= 48; ++n) {
        SCOPED_TRACE(n);
        const ShapeCase expected = ExpectedShape(n);
        const LegacyGridPlan plan = PlanLegacySlotGrid(n);
        EXPECT_EQ(plan.slotCount, n);
        EXPECT_EQ(plan.shown, expected.shown);
        // ASSERT leaves the test at once, so the line below never reads through an empty optional.
        ASSERT_TRUE(plan.slots[0].has_value());
        EXPECT_EQ(plan.slots[0]->tile.x, expected.firstTileX);
        // The next column begins at slot rows + 1 (four and two rows), or at slot 2 in a row.
        const int next = expected.rows == 1 ? 1 : expected.rows;
        ASSERT_TRUE(plan.slots[next].has_value());
        // The step is positive because columns run from right to left: with 24 slots, slot 1 is at
        // 700 and slot 5 at 570, a step of 130.
        EXPECT_EQ(expected.firstTileX - plan.slots[next]->tile.x, expected.columnStep);
        for (int slot = 0; slot < expected.shown; ++slot) {
            EXPECT_TRUE(plan.slots[slot].has_value()) << "slot " << slot + 1;
        }
    }
}

struct TileCase {
    int slotCount;
    int slot;
    ControlRect tile;
    ControlRect progress;
    ControlRect numberBox;
    ControlRect resultButton;
};

// Adds nothing of its own; it ties TileCase to the suite so that the test body can fetch its row
// with GetParam.
class LegacyGridPlaces : public ::testing::TestWithParam<TileCase> {};

TEST_P(LegacyGridPlaces, SlotSitsWhereTheTablesPutIt) {
    const TileCase& c = GetParam();
    const LegacyGridPlan plan = PlanLegacySlotGrid(c.slotCount);
    // The slot may be higher than the configured count, as in the row for 15 slots and slot 16; it
    // only has to be among the shown ones.
    ASSERT_TRUE(plan.slots[c.slot - 1].has_value());
    const LegacySlotPlace& place = *plan.slots[c.slot - 1];
    EXPECT_EQ(place.tile, c.tile);
    EXPECT_EQ(place.progress, c.progress);
    EXPECT_EQ(place.numberBox, c.numberBox);
    EXPECT_EQ(place.resultButton, c.resultButton);
}

// Rectangles are x, y, width and height, written out in full because the offsets are not uniform.
// With 24 slots the number box sits 22 above the tile in rows one, three and four, but 23 above it
// in row two (300 against 277).
INSTANTIATE_TEST_SUITE_P(
    Tables, LegacyGridPlaces,
    ::testing::Values(
        // 24 slots: four rows of six columns.
        TileCase{24,
                 1,
                 {700, 200, 100, 60},
                 {700, 261, 100, 10},
                 {700, 178, 20, 20},
                 {780, 178, 20, 20}},
        TileCase{24,
                 4,
                 {700, 500, 100, 60},
                 {700, 561, 100, 10},
                 {700, 478, 20, 20},
                 {780, 478, 20, 20}},
        TileCase{24,
                 5,
                 {570, 200, 100, 60},
                 {570, 261, 100, 10},
                 {570, 178, 20, 20},
                 {650, 178, 20, 20}},
        TileCase{
            24, 24, {50, 500, 100, 60}, {50, 561, 100, 10}, {50, 478, 20, 20}, {130, 478, 20, 20}},
        TileCase{24,
                 2,
                 {700, 300, 100, 60},
                 {700, 361, 100, 10},
                 {700, 277, 20, 20},
                 {780, 277, 20, 20}},
        TileCase{24,
                 3,
                 {700, 400, 100, 60},
                 {700, 461, 100, 10},
                 {700, 378, 20, 20},
                 {780, 378, 20, 20}},
        // 48 slots: twelve columns; slot 48 in the last column.
        TileCase{48, 48, {4, 500, 70, 60}, {4, 561, 70, 10}, {4, 478, 20, 20}, {44, 478, 20, 20}},
        // 9 slots: two rows of five columns.
        TileCase{9,
                 1,
                 {690, 210, 120, 130},
                 {690, 340, 120, 10},
                 {690, 188, 20, 20},
                 {790, 188, 20, 20}},
        TileCase{9,
                 2,
                 {690, 380, 120, 130},
                 {690, 510, 120, 10},
                 {690, 360, 20, 20},
                 {790, 360, 20, 20}},
        TileCase{9,
                 3,
                 {530, 210, 120, 130},
                 {530, 340, 120, 10},
                 {530, 188, 20, 20},
                 {630, 188, 20, 20}},
        // 15 slots: two rows of eight columns from 740.
        TileCase{
            15, 16, {40, 380, 80, 130}, {40, 510, 80, 10}, {40, 360, 20, 20}, {100, 360, 20, 20}},
        // 5 slots: three a row.
        TileCase{5,
                 1,
                 {650, 210, 140, 140},
                 {650, 350, 140, 10},
                 {650, 188, 20, 20},
                 {770, 188, 20, 20}},
        TileCase{
            5, 3, {70, 210, 140, 140}, {70, 350, 140, 10}, {70, 188, 20, 20}, {190, 188, 20, 20}},
        TileCase{5,
                 4,
                 {650, 390, 140, 140},
                 {650, 530, 140, 10},
                 {650, 370, 20, 20},
                 {770, 370, 20, 20}},
        // 8 slots: four a row.
        TileCase{
            8, 4, {50, 210, 140, 140}, {50, 350, 140, 10}, {50, 188, 20, 20}, {170, 188, 20, 20}},
        TileCase{
            8, 8, {50, 390, 140, 140}, {50, 530, 140, 10}, {50, 370, 20, 20}, {170, 370, 20, 20}},
        // 2 slots: four places in one row.
        TileCase{2,
                 1,
                 {665, 250, 140, 140},
                 {665, 390, 140, 10},
                 {665, 227, 20, 20},
                 {785, 227, 20, 20}},
        TileCase{
            2, 4, {65, 250, 140, 140}, {65, 390, 140, 10}, {65, 227, 20, 20}, {185, 227, 20, 20}}));

TEST(LegacyGridLayout, NoSlotsShowsNothingAndMovesNothing) {
    const LegacyGridPlan plan = PlanLegacySlotGrid(0);
    EXPECT_EQ(plan.shown, 0);
    // Walks the whole array, so a place left over at any index fails the test, not just one among
    // the first slots.
    for (const auto& slot : plan.slots) {
        EXPECT_FALSE(slot.has_value());
    }
}

TEST(LegacyGridLayout, CountsOutsideTheGridAreClamped) {
    struct Case {
        int configured;
        int slotCount;
        int shown;
    };
    // Values below zero become 0 and values above 48 become 48, and the plan reports the clamped
    // count rather than the configured one.
    for (const Case& c : {Case{-5, 0, 0}, Case{49, 48, 48}, Case{1000, 48, 48}}) {
        SCOPED_TRACE(c.configured);
        const LegacyGridPlan plan = PlanLegacySlotGrid(c.configured);
        EXPECT_EQ(plan.slotCount, c.slotCount);
        EXPECT_EQ(plan.shown, c.shown);
    }
}

TEST(LegacyGridLayout, SeventeenSlotsShowTwentyInFiveColumns) {
    const LegacyGridPlan plan = PlanLegacySlotGrid(17);
    EXPECT_EQ(plan.shown, 20);
    // Index 4 is slot 5, the head of the second column, one step of 160 left of slot 1.
    EXPECT_EQ(plan.slots[4]->tile.x, 690 - 160);
}

TEST(LegacyGridLayout, EightSlotsFormTwoRowsOfFourAndPlaceTheServerBoxes) {
    const LegacyGridPlan plan = PlanLegacyEightSlots();
    EXPECT_EQ(plan.slotCount, 8);
    EXPECT_EQ(plan.shown, 8);
    // This layout has numbers of its own: PlanLegacySlotGrid(8) would start at x 680 and use tiles
    // 140 high, not 665 and 130.
    EXPECT_EQ(plan.slots[0]->tile, (ControlRect{665, 190, 140, 130}));
    EXPECT_EQ(plan.slots[0]->numberBox, (ControlRect{665, 168, 20, 20}));
    EXPECT_EQ(plan.slots[7]->tile, (ControlRect{65, 380, 140, 130}));
    EXPECT_EQ(plan.slots[7]->progress, (ControlRect{65, 510, 140, 10}));
    EXPECT_EQ(plan.slots[7]->numberBox, (ControlRect{65, 360, 20, 20}));
    EXPECT_FALSE(plan.slots[8].has_value());
    ASSERT_EQ(plan.others.size(), 8u);
    EXPECT_EQ(plan.others[0].id, 1557);
    // The box starts where the progress bar ends. For slot 8 the bar covers y 510 to 520 and its
    // box begins at 520; ids run from 1557 for slot 1 to 1564 for slot 8.
    EXPECT_EQ(plan.others[0].rect, (ControlRect{665, 330, 140, 20}));
    EXPECT_EQ(plan.others[7].id, 1564);
    EXPECT_EQ(plan.others[7].rect, (ControlRect{65, 520, 140, 20}));
}

TEST(LegacyGridLayout, LeftToRightRunsTheColumnsTheOtherWay) {
    struct Case {
        int slotCount;
        int slot;
        int x;
        int y;
        int shown;
    };
    // The sums spell out start plus steps: slot 48 of 48 is in the twelfth column, so x is 7 + 11
    // * 71 = 788. Slot 16 of 15 lies seven steps of 100 from 40, in the second row at y 380.
    for (const Case& c :
         {Case{24, 1, 55, 200, 24}, Case{24, 5, 185, 200, 24}, Case{48, 48, 7 + 11 * 71, 500, 48},
          Case{16, 5, 60 + 200, 200, 16}, Case{6, 1, 155, 210, 6}, Case{6, 3, 355, 210, 6},
          Case{14, 3, 40 + 115, 210, 14}, Case{15, 16, 40 + 700, 380, 16},
          Case{3, 2, 260, 250, 4}}) {
        SCOPED_TRACE(testing::Message() << c.slotCount << " slots, slot " << c.slot);
        const LegacyGridPlan plan = PlanLegacySlotGridLeftToRight(c.slotCount);
        EXPECT_EQ(plan.shown, c.shown);
        ASSERT_TRUE(plan.slots[c.slot - 1].has_value());
        EXPECT_EQ(plan.slots[c.slot - 1]->tile.x, c.x);
        EXPECT_EQ(plan.slots[c.slot - 1]->tile.y, c.y);
    }
    // Three columns place only six columns of slots.
    EXPECT_FALSE(PlanLegacySlotGridLeftToRight(5).slots[12].has_value());
}

}  // namespace
