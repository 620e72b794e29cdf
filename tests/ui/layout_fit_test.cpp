// The smallest page on which a layout rule works, and the Set Param layout for another font.
#include "ui/layout_fit.h"

#include <gtest/gtest.h>

#include "set_param/set_param_ids.h"
#include "set_param/set_param_layout.h"

namespace {

// Two controls side by side in a 30-high frame of the page's width, each half the page wide less
// a gap, and a 100-wide control below at y 40: the rule works once the first half holds its
// caption and the page holds the control below.
std::vector<LaidOutControl> TwoColumns(PageSize size, int captionNeed) {
    const int half = size.width / 2;
    return {
        {{0, 0, size.width, 30}, true},
        {{5, 5, half - 10, 20}, false, captionNeed},
        {{half + 5, 5, half - 10, 20}, false},
        {{0, 40, 100, 20}, false},
    };
}

TEST(LayoutFit, TheSmallestPageHoldsEveryCaptionAndEveryControl) {
    struct Case {
        int captionNeed;
        PageSize from;
        PageSize expected;
    };
    const Case cases[] = {
        {0, {50, 10}, {100, 60}},     // the control below
        {150, {50, 10}, {320, 60}},   // half - 10 >= 150
        {0, {400, 300}, {400, 300}},  // already enough
        {5000, {50, 10}, {100, 60}},  // a caption no width holds is left cut
    };
    for (const Case& c : cases) {
        const PageLayoutRule rule = [&c](PageSize size) { return TwoColumns(size, c.captionNeed); };
        EXPECT_EQ(MinimumLayoutSize(rule, c.from, {2000, 2000}), c.expected) << c.captionNeed;
    }
}

TEST(LayoutFit, OverlapsAreFaultsUnlessInsideAFrameOrPresentAtEverySize) {
    const std::vector<LaidOutControl> overlapping = {{{0, 0, 50, 20}}, {{40, 0, 50, 20}}};
    EXPECT_FALSE(LayoutFits(overlapping, {200, 100}, {}));
    EXPECT_TRUE(LayoutFits(overlapping, {200, 100}, {{0, 1}}));
    const std::vector<LaidOutControl> framed = {{{0, 0, 100, 50}, true}, {{10, 10, 50, 20}}};
    EXPECT_TRUE(LayoutFits(framed, {200, 100}, {}));
    const std::vector<LaidOutControl> onTheBorder = {{{0, 0, 100, 50}, true}, {{10, 40, 50, 20}}};
    EXPECT_FALSE(LayoutFits(onTheBorder, {200, 100}, {}));
    EXPECT_FALSE(LayoutFits(framed, {90, 100}, {})) << "outside the page";
}

TEST(SetParamLayoutForFont, ScalesWithTheFontsBaseUnits) {
    const auto drawn = LayoutSetParamControls(0, 0, 1200, 800);
    const auto same = LayoutSetParamControlsForFont(0, 0, 1200, 800, {6, 13});
    ASSERT_EQ(same.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(same[i].rect, drawn[i].rect) << drawn[i].id;
    }
    // Twice the base units: the layout of a page half as large, twice as large again.
    const auto twice = LayoutSetParamControlsForFont(0, 0, 2400, 1560, {12, 26});
    const auto half = LayoutSetParamControls(0, 0, 1200, 780);
    ASSERT_EQ(twice.size(), half.size());
    for (std::size_t i = 0; i < half.size(); ++i) {
        const ControlRect& r = half[i].rect;
        EXPECT_EQ(twice[i].rect, (ControlRect{2 * r.x, 2 * r.y, 2 * r.width, 2 * r.height}))
            << half[i].id;
    }
}

TEST(SetParamLayoutForFont, TheMinimumSizeGrowsWithTheFont) {
    const auto [width, height] = SetParamMinimumSize({6, 13});
    const auto [largerWidth, largerHeight] = SetParamMinimumSize({7, 17});
    EXPECT_GT(width, 800);
    EXPECT_GT(height, 500);
    EXPECT_GT(largerWidth, width);
    EXPECT_GT(largerHeight, height);
}

TEST(SetParamLayoutForFont, ACaptionWiderThanItsControlGrowsTheMinimumSize) {
    const FontBaseUnits font{7, 14};
    const auto [width, height] = SetParamMinimumSize(font);
    // "Fixed Temperature" grows with the page; the capacity label keeps its width at any size.
    const auto [widerWidth, widerHeight] =
        SetParamMinimumSize(font, {{set_param_ids::kFixedTemperature, 300}});
    EXPECT_GT(widerWidth, width);
    EXPECT_EQ(widerHeight, height);
    const auto fixed = SetParamMinimumSize(font, {{set_param_ids::kCapacityLabel, 300}});
    EXPECT_EQ(fixed, std::make_pair(width, height)) << "a width no page size gives is left aside";
    // Where the layout already gives the caption its room, nothing changes.
    EXPECT_EQ(SetParamMinimumSize(font, {{set_param_ids::kFixedTemperature, 20}}),
              std::make_pair(width, height));
}

}  // namespace
