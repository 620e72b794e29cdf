#include "main_page/main_page_layout.h"

#include <gtest/gtest.h>

#include <map>

#include "main_page/main_page_ids.h"

namespace {

using namespace main_page_ids;

std::map<int, ControlRect> Placed(int width, int height) {
    std::map<int, ControlRect> placed;
    for (const PlacedControl& control : LayoutMainPageControls(0, 0, width, height)) {
        placed[control.id] = control.rect;
    }
    return placed;
}

struct PageCase {
    int width;
    int height;
    ControlRect setupGroup;
    ControlRect iniList;
    ControlRect grid;
    int rightColumnX;
    ControlRect serialNumberBox;
    ControlRect maskBox;
};

TEST(MainPageLayoutTest, TheTopBandTheConfigurationRowTheGridAndTheRightColumnFollowThePageSize) {
    // 1280 x 700: A = 160, R = 140, B = 251, X3 = 650. 1024 x 600: A = 128, R = 120, B = 199,
    // X3 = 522.
    const PageCase cases[] = {
        {1280,
         700,
         {165, 0, 480, 140},
         {50, 150, 980, 120},
         {0, 175, 1130, 525},
         1135,
         {660, 36, 231, 30},
         {458, 40, 182, 20}},
        {1024,
         600,
         {133, 0, 384, 120},
         {50, 130, 724, 120},
         {0, 155, 874, 445},
         879,
         {532, 36, 179, 30},
         {366, 40, 142, 20}},
    };
    for (const PageCase& page : cases) {
        SCOPED_TRACE(page.width);
        const auto placed = Placed(page.width, page.height);
        EXPECT_EQ(placed.at(kSetupGroup), page.setupGroup);
        EXPECT_EQ(placed.at(kParamIniList), page.iniList);
        EXPECT_EQ(placed.at(kGridGroup), page.grid);
        EXPECT_EQ(SlotGridArea(0, 0, page.width, page.height), page.grid);
        EXPECT_EQ(placed.at(kRightGroup).x, page.rightColumnX);
        EXPECT_EQ(placed.at(kStationLabel).y, page.height - 70);
        EXPECT_EQ(placed.at(kSerialNumberBox), page.serialNumberBox);
        EXPECT_EQ(placed.at(kFlashIdMask), page.maskBox);
    }
}

TEST(MainPageLayoutTest, EveryControlOfTheTemplateButTheSlotsAndTheHiddenOnesIsPlaced) {
    const auto placed = Placed(1280, 700);
    EXPECT_EQ(placed.size(), 50u);
    EXPECT_EQ(placed.count(kAutoScan), 0u);
    EXPECT_EQ(placed.count(kSetupDetailList), 0u);
    EXPECT_EQ(placed.at(kYieldGroup), (ControlRect{0, 0, 160, 140}));
    EXPECT_EQ(placed.at(kResetCounters), (ControlRect{60, 95, 50, 20}));
    EXPECT_EQ(placed.at(kTotalCount), (ControlRect{60, 75, 50, 20}));
    EXPECT_EQ(placed.at(kStart), (ControlRect{1155, 372, 110, 70}));
    EXPECT_EQ(placed.at(kCopyButton), (ControlRect{1090, 150, 40, 20}));
}

TEST(MainPageLayoutTest, TwentyFourSlotsInThreeRowsOfTheExamplePage) {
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
    EXPECT_EQ(LayoutSlotCount(10), 24);
    EXPECT_EQ(LayoutSlotCount(12), 24);
    EXPECT_EQ(CustomModeFontHeight(2), 80);
    EXPECT_EQ(CustomModeFontHeight(4), 60);
    EXPECT_EQ(CustomModeFontHeight(6), 40);
}

TEST(MainPageLayoutTest, APageNarrowerThanTheGridMarginsGivesEmptyColumns) {
    const SlotGridLayout grid = LayoutSlotGrid(8, 0, 0, 30, 100);
    EXPECT_EQ(grid.label[3], (ControlRect{15, 10, 0, 30}));
}

}  // namespace
