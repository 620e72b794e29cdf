/*
 * Checks the main page's layout arithmetic on plain rectangles, with no window opened. The
 * expected places are computed a second time from the page size, or given as numbers, and compared
 * with what LayoutMainPageControls, SlotGridArea and LayoutSlotGrid return. The first two take
 * left, top, width and height, whereas LayoutSlotGrid takes the slot count and then top before
 * left. The divisions are whole-number ones, so the order of dividing and multiplying is part of
 * what is checked.
 */
#include "main_page/main_page_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "main_page/main_page_ids.h"

namespace {

using namespace main_page_ids;

// Keys the controls of a page at the origin by id, so that a test can look one up; an id placed
// twice would keep just its last rectangle.
std::map<int, ControlRect> Placed(int width, int height) {
    std::map<int, ControlRect> placed;
    for (const PlacedControl& control : LayoutMainPageControls(0, 0, width, height)) {
        placed[control.id] = control.rect;
    }
    return placed;
}

struct Page {
    int L, T, W, H;
};

// Every placed control of the page by its rule, written from the layout's tables and not from
// the code: the control's id in the page's dialog template and its place.
std::vector<std::pair<int, ControlRect>> Rules(const Page& page) {
    const auto [L, T, W, H] = page;
    // For 1280 x 700 at the origin these come to A 160, R 140, B 251, X3 650, X6 1135 and G 175.
    const int A = W / 8;
    const int R = H / 5;
    const int B = W / 5 - 5;
    const int X3 = L + 10 + 4 * A;
    const int X6 = L + W - 145;
    // G comes from the height alone and T is not added: the page {7, 3, 1001, 587} has R 117 and G
    // 152.
    const int G = R + 35;
    // The division by 10 comes before the multiplication. With W 1001, A is 125 and 375 / 10 gives
    // 37, so the panel is 37 x 6 - 10 = 212 wide; 18A / 10 would give 215.
    const int panel = (3 * A / 10) * 6 - 10;
    const int maskX = L + 10 + A + (3 * A / 10) * 6;
    const int mask = (3 * A / 10) * 4 - 10;
    return {
        // Top band.
        {1682, {L, T, A, R}},
        {1681, {L + 5 + A, T, 3 * A, R}},
        {1761, {L + 15 + A, T + 20, panel, 20}},
        {1762, {L + 15 + A, T + 40, panel, 20}},
        {1763, {L + 15 + A, T + 60, panel, 20}},
        {1764, {L + 15 + A, T + 80, panel, 20}},
        {1760, {L + 15 + A, T + 100, panel, 20}},
        {1892, {maskX, T + 20, mask, 20}},
        {1888, {maskX, T + 40, mask, 20}},
        {1889, {maskX, T + 60, mask, 20}},
        {1768, {X3, T, L + W - 150 - X3, R}},
        {1559, {X3 + 10, T + 16, B - 60, 20}},
        {1806, {X3 + 10, T + 36, B - 20, 30}},
        {1807, {X3 + B - 40, T + 12, 30, 20}},
        {1560, {X3 + 10, T + 70, B - 60, 20}},
        {1808, {X3 + 10, T + 90, B - 20, 30}},
        {1561, {X3 + B, T + 16, B - 50, 20}},
        {1520, {X3 + B, T + 36, B - 50, 100}},
        {1562, {X3 + B, T + 70, B - 50, 20}},
        {1521, {X3 + B, T + 90, B - 50, 100}},
        // Configuration row and the grid below it.
        {1687, {L, R + 10, 50, 20}},
        {1692, {L + 50, R + 10, W - 300, 120}},
        {1693, {L + W - 240, R + 10, 50, 20}},
        {1824, {L + W - 190, R + 10, 40, 20}},
        {1686, {L, G, W - 150, H - G}},
        // Right column.
        {1695, {X6, T, 145, H}},
        {1528, {X6 + 20, T + 12, 100, 20}},
        {1767, {X6 + 10, T + 36, 55, 13}},
        {1519, {X6 + 65, T + 34, 55, 13}},
        {1680, {X6 + 10, T + 57, 120, 20}},
        {1765, {X6 + 10, T + 79, 130, 20}},
        {1766, {X6 + 10, T + 101, 120, 20}},
        {1769, {X6 + 10, T + 123, 120, 20}},
        {1770, {X6 + 10, T + 145, 120, 20}},
        {1772, {X6 + 10, T + 167, 120, 20}},
        {1522, {X6 + 10, T + 192, 120, 20}},
        {1771, {X6 + 10, T + 225, 50, 20}},
        {1523, {X6 + 65, T + 222, 65, 20}},
        {1529, {X6 + 20, T + 252, 110, 30}},
        {1272, {X6 + 20, T + 292, 110, 70}},
        {1307, {X6 + 20, T + 372, 110, 70}},
        {1809, {X6 + 10, T + 452, 110, 80}},
        {1688, {X6 + 20, H - 70, 110, 50}},
        // Yield area.
        {1683, {L + 10, T + 25, 50, 20}},
        {1684, {L + 10, T + 50, 50, 20}},
        {1685, {L + 10, T + 75, 50, 20}},
        {1689, {L + 60, T + 25, 50, 20}},
        {1690, {L + 60, T + 50, 50, 20}},
        {1691, {L + 60, T + 75, 50, 20}},
        {1504, {L + 60, T + 95, 50, 20}},
    };
}

// Sizes where the integer divisions round differently (3A / 10 x 6 is not 18A / 10), and a page
// that does not start at the origin.
const Page kPages[] = {
    {0, 0, 1280, 700}, {0, 0, 1024, 600}, {7, 3, 1001, 587}, {0, 0, 1921, 1083}, {12, 9, 839, 511},
};

TEST(MainPageLayoutTest, EveryControlFollowsItsLayoutRuleAtAnyPageSize) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(std::to_string(page.W) + " x " + std::to_string(page.H));
        std::map<int, ControlRect> placed;
        for (const PlacedControl& control :
             LayoutMainPageControls(page.L, page.T, page.W, page.H)) {
            placed[control.id] = control.rect;
        }
        const auto rules = Rules(page);
        // Equal sizes, together with the lookup of each rule's id below, leave no room for a
        // control that has no rule.
        EXPECT_EQ(placed.size(), rules.size());
        for (const auto& [id, place] : rules) {
            SCOPED_TRACE(id);
            // at() would throw for an absent id, so the test stops here first.
            ASSERT_EQ(placed.count(id), 1u);
            EXPECT_EQ(placed.at(id), place);
        }
        // The grid area is the grid group's place.
        const int G = page.H / 5 + 35;
        EXPECT_EQ(SlotGridArea(page.L, page.T, page.W, page.H),
                  (ControlRect{page.L, G, page.W - 150, page.H - G}));
    }
}

// The slot grid's rules: 8 columns of width (width - 40) / 8 at x = (left + 5 + w) x column,
// rows advanced by the row count's step, label, progress bar and tile stacked in each cell.
TEST(MainPageLayoutTest, EverySlotFollowsTheGridRules) {
    struct Grid {
        int top, left, width, height;
    };
    for (const Grid g :
         {Grid{175, 0, 1130, 525}, Grid{130, 7, 851, 457}, Grid{251, 3, 1771, 832}}) {
        for (const int count : {8, 16, 24}) {
            SCOPED_TRACE(std::to_string(g.width) + " x " + std::to_string(g.height) + ", " +
                         std::to_string(count) + " slots");
            const int rows = count / 8;
            const int w = (g.width - 40) / 8;
            // One row also takes the last formula, where i / 8 is 0 and the step drops out. For a
            // height of 525, two rows are 525 - 7 - 262 = 256 apart and three rows 525 - 2 - 350 =
            // 173.
            const int step =
                rows == 2 ? g.height - 7 - g.height / 2 : g.height - 2 - 2 * (g.height / 3);
            // A height of 525 gives tiles of 465, 203 and 120 for one, two and three rows.
            const int th = rows == 1   ? g.height - 60
                           : rows == 2 ? g.height - 60 - g.height / 2
                                       : g.height - 55 - 2 * (g.height / 3);
            const SlotGridLayout grid = LayoutSlotGrid(count, g.top, g.left, g.width, g.height);
            // The arrays are read up to count below, so a different number of shown slots ends the
            // test.
            ASSERT_EQ(grid.shown, count);
            for (int i = 0; i < count; ++i) {
                const int x = (g.left + 5 + w) * (i % 8);
                const int y = g.top + 10 + (i / 8) * step;
                // The label ends at y + 30 and the bar runs from y + 31 to y + 41, which leaves
                // two pixels before the tile at y + 43.
                EXPECT_EQ(grid.label[i], (ControlRect{x, y, w, 30})) << i;
                EXPECT_EQ(grid.progress[i], (ControlRect{x, y + 31, w, 10})) << i;
                EXPECT_EQ(grid.tile[i], (ControlRect{x, y + 43, w, th})) << i;
            }
        }
    }
}

TEST(MainPageLayoutTest, EveryControlOfTheTemplateButTheSlotsAndTheHiddenOnesIsPlaced) {
    const auto placed = Placed(1280, 700);
    EXPECT_EQ(placed.size(), 50u);
    EXPECT_EQ(placed.count(kAutoScan), 0u);
    EXPECT_EQ(placed.count(kSetupDetailList), 0u);
    EXPECT_EQ(placed.at(kYieldGroup), (ControlRect{0, 0, 160, 140}));
    // The reset button touches the total box above it, which ends at 75 + 20 = 95.
    EXPECT_EQ(placed.at(kResetCounters), (ControlRect{60, 95, 50, 20}));
    EXPECT_EQ(placed.at(kTotalCount), (ControlRect{60, 75, 50, 20}));
    // Start's x follows from the right column: 1280 - 145 + 20 = 1155.
    EXPECT_EQ(placed.at(kStart), (ControlRect{1155, 372, 110, 70}));
    EXPECT_EQ(placed.at(kCopyButton), (ControlRect{1090, 150, 40, 20}));
}

TEST(MainPageLayoutTest, TwentyFourSlotsInThreeRowsOfTheExamplePage) {
    // The width of 1130 gives columns of 1090 / 8 = 136, set 136 + 5 = 141 apart, so column 7
    // starts at 987. The first row is at 175 + 10 = 185 and each further one 173 lower.
    const SlotGridLayout grid = LayoutSlotGrid(24, 175, 0, 1130, 525);
    ASSERT_EQ(grid.shown, 24);
    EXPECT_EQ(grid.label[0], (ControlRect{0, 185, 136, 30}));
    EXPECT_EQ(grid.label[1].x, 141);
    EXPECT_EQ(grid.label[7].x, 987);
    EXPECT_EQ(grid.label[8].y, 358);
    EXPECT_EQ(grid.label[16].y, 531);
    EXPECT_EQ(grid.progress[16], (ControlRect{0, 562, 136, 10}));
    EXPECT_EQ(grid.tile[23], (ControlRect{987, 574, 136, 120}));
}

// Counts are rounded up to whole rows of eight, 1 to 8 and 12 to 16, while 30 is more than three
// rows hold and shows nothing.
TEST(MainPageLayoutTest, TheSlotCountGivesTheRowsAndTheTileHeights) {
    const struct {
        int count;
        int shown;
        int secondRowY;
        int tileHeight;
    } cases[] = {{8, 8, 0, 465}, {12, 16, 441, 203}, {16, 16, 441, 203},
                 {1, 8, 0, 465}, {24, 24, 358, 120}, {30, 0, 0, 0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.count);
        const SlotGridLayout grid = LayoutSlotGrid(entry.count, 175, 0, 1130, 525);
        EXPECT_EQ(grid.shown, entry.shown);
        // Slot 8 opens the second row; with one row, secondRowY is not read.
        if (entry.shown > 8) {
            EXPECT_EQ(grid.label[8].y, entry.secondRowY);
        }
        if (entry.shown > 0) {
            EXPECT_EQ(grid.tile[0].height, entry.tileHeight);
        }
    }
}

TEST(MainPageLayoutTest, SlotCountsAndWatermarkFonts) {
    EXPECT_EQ(LayoutSlotCount(8), 8);
    EXPECT_EQ(LayoutSlotCount(16), 16);
    // 10 and 12 both become 24 here, whereas LayoutSlotGrid rounds a count of 12 up to 16.
    EXPECT_EQ(LayoutSlotCount(10), 24);
    EXPECT_EQ(LayoutSlotCount(12), 24);
    // The argument is the length of the text: longer text gets smaller type.
    EXPECT_EQ(CustomModeFontHeight(2), 80);
    EXPECT_EQ(CustomModeFontHeight(4), 60);
    EXPECT_EQ(CustomModeFontHeight(6), 40);
}

TEST(MainPageLayoutTest, APageNarrowerThanTheGridMarginsGivesEmptyColumns) {
    // 30 - 40 is negative and -10 / 8 is -1, but the width is held at 0 before the columns are
    // placed: column 3 is at 3 x 5 = 15 and would be at 12 with -1.
    const SlotGridLayout grid = LayoutSlotGrid(8, 0, 0, 30, 100);
    EXPECT_EQ(grid.label[3], (ControlRect{15, 10, 0, 30}));
}

}  // namespace
