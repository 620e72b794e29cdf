/*
 * Checks the placement of the main page's controls and slot grid by computing every rectangle a
 * second time and comparing. The layout functions take numbers and return rectangles, so no window
 * is opened. Each entry of the rule table turns a page's position and size into one control's
 * rectangle, and the test runs the table over several pages, while the grid test recomputes its
 * formulas for three grids. The later tests hold literal results for a 1280 x 700 page and edge
 * cases. A deliberate layout change therefore has to be made in the rules and in the literals.
 */
#include "main_page/main_page_layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

#include "main_page/main_page_ids.h"

namespace {

using namespace main_page_ids;

// Lays out a page at the origin and indexes the result by control id. A repeated id would
// overwrite the earlier entry, so the map's size counts distinct controls.
std::map<int, ControlRect> Placed(int width, int height) {
    std::map<int, ControlRect> placed;
    for (const PlacedControl& control : LayoutMainPageControls(0, 0, width, height)) {
        placed[control.id] = control.rect;
    }
    return placed;
}

// The page's quantities, as the layout rules name them.
struct Page {
    // On the page 0, 0, 1280 x 700 the derived values are A 160, R 140, B 251, X3 650, X6 1135 and
    // G 175.
    int L, T, W, H;
    int A() const { return W / 8; }
    int R() const { return H / 5; }
    int B() const { return W / 5 - 5; }
    int X3() const { return L + 10 + 4 * A(); }
    int X6() const { return L + W - 145; }
    // Measured from zero and not from T: the page at top 3 with height 587 gives 117 + 35 = 152.
    // The configuration row likewise starts at R + 10.
    int G() const { return R() + 35; }
    // The division comes before the multiplication, and the order matters. At width 1001, A is 125
    // and 375 / 10 is 37, so the width is 37 x 6 - 10 = 212, where 18 x 125 / 10 - 10 would give
    // 215.
    int PanelWidth() const { return (3 * A() / 10) * 6 - 10; }
    // Starts 5 pixels after the panel texts end. At width 1280 those run from 175 to 453 and this
    // column begins at 10 + 160 + 288 = 458.
    int MaskX() const { return L + 10 + A() + (3 * A() / 10) * 6; }
    int MaskWidth() const { return (3 * A() / 10) * 4 - 10; }
};

struct Rule {
    int id;  // the control's id in the page's dialog template
    // A plain function pointer takes only lambdas without captures, so a rule can depend on
    // nothing but the page it is given.
    ControlRect (*place)(const Page&);
};

// Every placed control by its rule, written from the layout's tables and not from the code.
const Rule kRules[] = {
    // Top band.
    {1682, [](const Page& p) { return ControlRect{p.L, p.T, p.A(), p.R()}; }},
    {1681, [](const Page& p) { return ControlRect{p.L + 5 + p.A(), p.T, 3 * p.A(), p.R()}; }},
    {1761, [](const Page& p) { return ControlRect{p.L + 15 + p.A(), p.T + 20, p.PanelWidth(), 20}; }},
    {1762, [](const Page& p) { return ControlRect{p.L + 15 + p.A(), p.T + 40, p.PanelWidth(), 20}; }},
    {1763, [](const Page& p) { return ControlRect{p.L + 15 + p.A(), p.T + 60, p.PanelWidth(), 20}; }},
    {1764, [](const Page& p) { return ControlRect{p.L + 15 + p.A(), p.T + 80, p.PanelWidth(), 20}; }},
    {1760, [](const Page& p) { return ControlRect{p.L + 15 + p.A(), p.T + 100, p.PanelWidth(), 20}; }},
    {1892, [](const Page& p) { return ControlRect{p.MaskX(), p.T + 20, p.MaskWidth(), 20}; }},
    {1888, [](const Page& p) { return ControlRect{p.MaskX(), p.T + 40, p.MaskWidth(), 20}; }},
    {1889, [](const Page& p) { return ControlRect{p.MaskX(), p.T + 60, p.MaskWidth(), 20}; }},
    {1768, [](const Page& p) { return ControlRect{p.X3(), p.T, p.L + p.W - 150 - p.X3(), p.R()}; }},
    {1559, [](const Page& p) { return ControlRect{p.X3() + 10, p.T + 16, p.B() - 60, 20}; }},
    {1806, [](const Page& p) { return ControlRect{p.X3() + 10, p.T + 36, p.B() - 20, 30}; }},
    {1807, [](const Page& p) { return ControlRect{p.X3() + p.B() - 40, p.T + 12, 30, 20}; }},
    {1560, [](const Page& p) { return ControlRect{p.X3() + 10, p.T + 70, p.B() - 60, 20}; }},
    {1808, [](const Page& p) { return ControlRect{p.X3() + 10, p.T + 90, p.B() - 20, 30}; }},
    {1561, [](const Page& p) { return ControlRect{p.X3() + p.B(), p.T + 16, p.B() - 50, 20}; }},
    {1520, [](const Page& p) { return ControlRect{p.X3() + p.B(), p.T + 36, p.B() - 50, 100}; }},
    {1562, [](const Page& p) { return ControlRect{p.X3() + p.B(), p.T + 70, p.B() - 50, 20}; }},
    {1521, [](const Page& p) { return ControlRect{p.X3() + p.B(), p.T + 90, p.B() - 50, 100}; }},
    // Configuration row and the grid below it.
    {1687, [](const Page& p) { return ControlRect{p.L, p.R() + 10, 50, 20}; }},
    {1692, [](const Page& p) { return ControlRect{p.L + 50, p.R() + 10, p.W - 300, 120}; }},
    {1693, [](const Page& p) { return ControlRect{p.L + p.W - 240, p.R() + 10, 50, 20}; }},
    {1824, [](const Page& p) { return ControlRect{p.L + p.W - 190, p.R() + 10, 40, 20}; }},
    {1686, [](const Page& p) { return ControlRect{p.L, p.G(), p.W - 150, p.H - p.G()}; }},
    // Right column.
    {1695, [](const Page& p) { return ControlRect{p.X6(), p.T, 145, p.H}; }},
    {1528, [](const Page& p) { return ControlRect{p.X6() + 20, p.T + 12, 100, 20}; }},
    {1767, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 36, 55, 13}; }},
    {1519, [](const Page& p) { return ControlRect{p.X6() + 65, p.T + 34, 55, 13}; }},
    {1680, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 57, 120, 20}; }},
    {1765, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 79, 130, 20}; }},
    {1766, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 101, 120, 20}; }},
    {1769, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 123, 120, 20}; }},
    {1770, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 145, 120, 20}; }},
    {1772, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 167, 120, 20}; }},
    {1522, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 192, 120, 20}; }},
    {1771, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 225, 50, 20}; }},
    {1523, [](const Page& p) { return ControlRect{p.X6() + 65, p.T + 222, 65, 20}; }},
    {1529, [](const Page& p) { return ControlRect{p.X6() + 20, p.T + 252, 110, 30}; }},
    {1272, [](const Page& p) { return ControlRect{p.X6() + 20, p.T + 292, 110, 70}; }},
    {1307, [](const Page& p) { return ControlRect{p.X6() + 20, p.T + 372, 110, 70}; }},
    {1809, [](const Page& p) { return ControlRect{p.X6() + 10, p.T + 452, 110, 80}; }},
    {1688, [](const Page& p) { return ControlRect{p.X6() + 20, p.H - 70, 110, 50}; }},
    // Yield area.
    {1683, [](const Page& p) { return ControlRect{p.L + 10, p.T + 25, 50, 20}; }},
    {1684, [](const Page& p) { return ControlRect{p.L + 10, p.T + 50, 50, 20}; }},
    {1685, [](const Page& p) { return ControlRect{p.L + 10, p.T + 75, 50, 20}; }},
    {1689, [](const Page& p) { return ControlRect{p.L + 60, p.T + 25, 50, 20}; }},
    {1690, [](const Page& p) { return ControlRect{p.L + 60, p.T + 50, 50, 20}; }},
    {1691, [](const Page& p) { return ControlRect{p.L + 60, p.T + 75, 50, 20}; }},
    {1504, [](const Page& p) { return ControlRect{p.L + 60, p.T + 95, 50, 20}; }},
};

// Sizes where the integer divisions round differently (3A / 10 x 6 is not 18A / 10), and a page
// that does not start at the origin.
const Page kPages[] = {
    {0, 0, 1280, 700}, {0, 0, 1024, 600}, {7, 3, 1001, 587}, {0, 0, 1921, 1083}, {12, 9, 839, 511},
};

// Equal counts together with every rule's id being found mean that the two sets of ids match: a
// control missing from the layout fails, and so does one added without a rule.
TEST(MainPageLayoutTest, EveryControlFollowsItsLayoutRuleAtAnyPageSize) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(std::to_string(page.W) + " x " + std::to_string(page.H));
        std::map<int, ControlRect> placed;
        // Placed() always starts at the origin, so the layout is called directly here to pass the
        // page's own left and top.
        for (const PlacedControl& control : LayoutMainPageControls(page.L, page.T, page.W, page.H)) {
            placed[control.id] = control.rect;
        }
        EXPECT_EQ(placed.size(), std::size(kRules));
        for (const Rule& rule : kRules) {
            SCOPED_TRACE(rule.id);
            // Stops the test before at() would throw for an id that was not placed.
            ASSERT_EQ(placed.count(rule.id), 1u);
            EXPECT_EQ(placed.at(rule.id), rule.place(page));
        }
        // The grid area is the grid group's place.
        EXPECT_EQ(SlotGridArea(page.L, page.T, page.W, page.H),
                  (ControlRect{page.L, page.G(), page.W - 150, page.H - page.G()}));
    }
}

// The slot grid's rules: 8 columns of width (width - 40) / 8 at x = (left + 5 + w) x column,
// rows advanced by the row count's step, label, progress bar and tile stacked in each cell.
TEST(MainPageLayoutTest, EverySlotFollowsTheGridRules) {
    struct Grid {
        // Top comes before left, in the order LayoutSlotGrid takes them and unlike Page, which
        // starts with left.
        int top, left, width, height;
    };
    // The first grid is the one a 1280 x 700 page gives: top 140 + 35 = 175, width 1280 - 150 =
    // 1130, height 700 - 175 = 525.
    for (const Grid g : {Grid{175, 0, 1130, 525}, Grid{130, 7, 851, 457}, Grid{251, 3, 1771, 832}}) {
        for (const int count : {8, 16, 24}) {
            SCOPED_TRACE(std::to_string(g.width) + " x " + std::to_string(g.height) + ", " +
                         std::to_string(count) + " slots");
            const int rows = count / 8;
            // For the width 1130 this is 1090 / 8 = 136, with the remainder dropped.
            const int w = (g.width - 40) / 8;
            // At height 525 two rows advance by 525 - 7 - 262 = 256 and three rows by 525 - 2 -
            // 350 = 173. A single row also takes the last formula, but its row index is 0, so the
            // step has no effect.
            const int step = rows == 2 ? g.height - 7 - g.height / 2 : g.height - 2 - 2 * (g.height / 3);
            // At height 525 the tiles are 465, 203 or 120 high for one, two or three rows.
            const int th = rows == 1   ? g.height - 60
                           : rows == 2 ? g.height - 60 - g.height / 2
                                       : g.height - 55 - 2 * (g.height / 3);
            const SlotGridLayout grid = LayoutSlotGrid(count, g.top, g.left, g.width, g.height);
            ASSERT_EQ(grid.shown, count);
            for (int i = 0; i < count; ++i) {
                // The left edge is multiplied along with the column, so column 0 stands at 0 for
                // any left. With left 7 and width 851, w is 101 and columns 1 and 2 stand at 113
                // and 226.
                const int x = (g.left + 5 + w) * (i % 8);
                const int y = g.top + 10 + (i / 8) * step;
                // The label takes 30 pixels, the bar starts 1 pixel below it and is 10 high, and
                // the tile follows 2 pixels lower, at 43.
                EXPECT_EQ(grid.label[i], (ControlRect{x, y, w, 30})) << i;
                EXPECT_EQ(grid.progress[i], (ControlRect{x, y + 31, w, 10})) << i;
                EXPECT_EQ(grid.tile[i], (ControlRect{x, y + 43, w, th})) << i;
            }
        }
    }
}

TEST(MainPageLayoutTest, EveryControlOfTheTemplateButTheSlotsAndTheHiddenOnesIsPlaced) {
    const auto placed = Placed(1280, 700);
    // The same number as the rule table has entries.
    EXPECT_EQ(placed.size(), 50u);
    EXPECT_EQ(placed.count(kAutoScan), 0u);
    EXPECT_EQ(placed.count(kSetupDetailList), 0u);
    // 1280 / 8 by 700 / 5, the first pair of derived quantities.
    EXPECT_EQ(placed.at(kYieldGroup), (ControlRect{0, 0, 160, 140}));
    EXPECT_EQ(placed.at(kResetCounters), (ControlRect{60, 95, 50, 20}));
    EXPECT_EQ(placed.at(kTotalCount), (ControlRect{60, 75, 50, 20}));
    // The right column begins at 1280 - 145 = 1135, and the button is set in by 20.
    EXPECT_EQ(placed.at(kStart), (ControlRect{1155, 372, 110, 70}));
    // x is 1280 - 190, and y is 700 / 5 + 10.
    EXPECT_EQ(placed.at(kCopyButton), (ControlRect{1090, 150, 40, 20}));
}

TEST(MainPageLayoutTest, TwentyFourSlotsInThreeRowsOfTheExamplePage) {
    const SlotGridLayout grid = LayoutSlotGrid(24, 175, 0, 1130, 525);
    ASSERT_EQ(grid.shown, 24);
    EXPECT_EQ(grid.label[0], (ControlRect{0, 185, 136, 30}));
    // One column is 0 + 5 + 136 = 141 wide including its gap, so the eighth starts at 7 x 141 =
    // 987.
    EXPECT_EQ(grid.label[1].x, 141);
    EXPECT_EQ(grid.label[7].x, 987);
    EXPECT_EQ(grid.label[8].y, 358);
    EXPECT_EQ(grid.label[16].y, 531);
    // The third row starts at 185 + 2 x 173 = 531, and the bar lies 31 below that.
    EXPECT_EQ(grid.progress[16], (ControlRect{0, 562, 136, 10}));
    // The last tile ends at 574 + 120 = 694, within the grid's bottom edge at 175 + 525 = 700.
    EXPECT_EQ(grid.tile[23], (ControlRect{987, 574, 136, 120}));
}

// A count that does not fill its rows is raised to whole rows, so 1 shows 8 slots and 12 shows 16.
// The count 30, more than three rows hold, shows none.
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
        // With a single row there is no second row to look at, so the 0 in those cases is only a
        // filler.
        if (entry.shown > 8) {
            EXPECT_EQ(grid.label[8].y, entry.secondRowY);
        }
        if (entry.shown > 0) {
            EXPECT_EQ(grid.tile[0].height, entry.tileHeight);
        }
    }
}

// LayoutSlotCount does not round as the grid does: it turns 12 into 24, while LayoutSlotGrid shows
// 16 slots for the same 12. One cannot stand in for the other.
TEST(MainPageLayoutTest, SlotCountsAndWatermarkFonts) {
    EXPECT_EQ(LayoutSlotCount(8), 8);
    EXPECT_EQ(LayoutSlotCount(16), 16);
    EXPECT_EQ(LayoutSlotCount(10), 24);
    EXPECT_EQ(LayoutSlotCount(12), 24);
    EXPECT_EQ(CustomModeFontHeight(2), 80);
    EXPECT_EQ(CustomModeFontHeight(4), 60);
    EXPECT_EQ(CustomModeFontHeight(6), 40);
}

// The column width (30 - 40) / 8 would be negative and is raised to 0 before the positions are
// computed. Column 3 then stands at 3 x 5 = 15; a width of -1 would have put it at 12.
TEST(MainPageLayoutTest, APageNarrowerThanTheGridMarginsGivesEmptyColumns) {
    const SlotGridLayout grid = LayoutSlotGrid(8, 0, 0, 30, 100);
    EXPECT_EQ(grid.label[3], (ControlRect{15, 10, 0, 30}));
}

}  // namespace
