// The Set Param page's geometry at the sizes of the layout's rules.
#include "set_param/set_param_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "set_param/set_param_catalogue.h"
#include "set_param/set_param_ids.h"

namespace {

using namespace set_param_ids;

// A missing id is reported by the EXPECT with its number, and the test then goes on with an empty
// placement. The second look at end() is needed because EXPECT does not stop the test, and reading
// through end() would be undefined.
SetParamPlacement Find(const std::vector<SetParamPlacement>& placed, int id) {
    const auto found = std::find_if(placed.begin(), placed.end(),
                                    [id](const SetParamPlacement& p) { return p.id == id; });
    EXPECT_NE(found, placed.end()) << id;
    return found == placed.end() ? SetParamPlacement{} : *found;
}

TEST(SetParamLayout, APageOf1200By800) {
    const auto placed = LayoutSetParamControls(0, 0, 1200, 800);
    struct Expected {
        int id;
        ControlRect rect;
    };
    // The numbers follow from the page size by integer division. The left side takes 800 of the
    // 1200 and the standard group 800/3 = 266 of the height. With C = 261 the option columns start
    // at 10, 271 and 532. M = 399 puts the controller list at 399 + 90 = 489 and the DEVSLP box at
    // 399 + 199 = 598. The flash interface list starts at 10 + 783 - 130 = 663.
    const std::vector<Expected> expected = {
        {kStandardGroup, {0, 0, 800, 266}},
        {kFlashList, {100, 170, 360, 20}},
        {kOtherGroup, {0, 368, 800, 422}},
        {kUseSameSerialNum, {271, 383, 261, 20}},  // column 2: L+10+C
        {kIndustrialCheck, {532, 383, 261, 20}},
        {kControllerList, {489, 70, 180, 20}},  // M+90, M = 399
        {kDevslpControl, {598, 145, 199, 20}},  // M + M/2
        {kMpBin, {60, 287, 680, 20}},
        {kMpBinLoad, {745, 287, 50, 20}},
        {kCreateIni, {810, 0, 40, 35}},
        {kEdit, {865, 70, 50, 25}},
        {kRdtGroup, {810, 271, 380, 120}},
        {kCh1Group, {820, 491, 360, 60}},
        {kCh1FirstCe + 7, {955, 526, 40, 20}},
        {kMaxBadList, {186, 483, 77, 20}},          // (C/3)*2 + 2, C/3 - 10
        {kFlashInterfaceList, {663, 423, 87, 20}},  // L+10+3C-C/2
        {kDetectId, {810, 170, 90, 20}},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(Find(placed, e.id).rect, e.rect) << e.id;
    }
    // A control can have a placement and still be hidden: its rectangle is ready for when it is
    // shown.
    EXPECT_TRUE(Find(placed, kDetectId).hidden);
    EXPECT_TRUE(Find(placed, kAnimation).hidden);
    EXPECT_FALSE(Find(placed, kFlashList).hidden);
    EXPECT_TRUE(Find(placed, kSataSpeedList).ownFont);
    EXPECT_TRUE(Find(placed, kSerialNumButton).ownFont);
    EXPECT_FALSE(Find(placed, kFlashList).ownFont);
}

// The labels of a row of the standard settings sit level with each other, two pixels below the
// row's fields, "SATA Speed" beside its check box as "Device Type" beside its list.
TEST(SetParamLayout, TheLabelsOfARowSitLevel) {
    const auto placed = LayoutSetParamControls(0, 0, 1200, 800);
    const struct {
        int label;
        int level;  // the control the label sits level with
    } rows[] = {
        {kModelNameLabel, kWorkingOrderLabel},
        {kControllerLabel, kSerialNumLabel},
        {kSataSpeedLabel, kDeviceTypeLabel},
        {kDdrSizeLabel, kCapacityLabel},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Find(placed, row.label).rect.y, Find(placed, row.level).rect.y) << row.label;
    }
    // The label drops two pixels but keeps the height of its box.
    EXPECT_EQ(Find(placed, kSataSpeedLabel).rect.y, Find(placed, kSataSpeedBox).rect.y + 2);
    EXPECT_EQ(Find(placed, kSataSpeedLabel).rect.height, Find(placed, kSataSpeedBox).rect.height);
}

TEST(SetParamLayout, AWidthThatIsNotAMultipleOfThree) {
    // 1000/3 truncates to 333, so the left side is 666 wide and the right groups are 333 - 20 =
    // 313. The pixel lost by the division goes to neither side, since 1000 - 666 - 20 would give
    // 314.
    const auto placed = LayoutSetParamControls(0, 0, 1000, 600);
    EXPECT_EQ(Find(placed, kStandardGroup).rect.width, 666);
    EXPECT_EQ(Find(placed, kRdtGroup).rect.x, 676);  // R + 10, R = 666
    EXPECT_EQ(Find(placed, kRdtGroup).rect.width, 313);
}

TEST(SetParamLayout, TheOffsetOfThePageMovesTheTopBandOnly) {
    // The x offset reaches both controls, 100 to 105 and 0 to 5; the y offset changes only the
    // flash list, 170 to 177.
    const auto placed = LayoutSetParamControls(5, 7, 1200, 800);
    EXPECT_EQ(Find(placed, kFlashList).rect, (ControlRect{105, 177, 360, 20}));
    // The lower groups are placed from the page top without its offset.
    EXPECT_EQ(Find(placed, kOtherGroup).rect, (ControlRect{5, 368, 800, 422}));
}

TEST(SetParamLayout, EveryPlacedControlIsOnThePageOnce) {
    const auto placed = LayoutSetParamControls(0, 0, 1200, 800);
    std::set<int> catalogue;
    for (const SetParamControl& control : SetParamControlCatalogue()) {
        catalogue.insert(control.id);
    }
    std::set<int> seen;
    for (const SetParamPlacement& p : placed) {
        EXPECT_TRUE(catalogue.count(p.id)) << p.id;
        // insert() returns false in second for an id already in the set, so a control placed twice
        // fails here.
        EXPECT_TRUE(seen.insert(p.id).second) << p.id;
    }
    // The controls of this list get no placement at all, unlike those placed with the hidden flag.
    for (const int id : SetParamLayoutHiddenControls()) {
        EXPECT_FALSE(seen.count(id)) << id;
    }
    EXPECT_EQ(SetParamCaptionControls().size(), 52u);
    EXPECT_STREQ(SetParamCaptionKey(kFlashList, 0), "Unknown");
    // The second argument picks the alternative caption; 0 asks for the control's usual one.
    EXPECT_STREQ(SetParamCaptionKey(kSerialNumLabel, 5001), "STR_FixedSerialNum");
    EXPECT_STREQ(SetParamCaptionKey(kKeepRdtResult, 0), "IDC_CHECK_DBT");
}

}  // namespace
