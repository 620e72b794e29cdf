/*
 * Turns a page rectangle into a list of control rectangles. LayoutSetParamControls works out the
 * shared column and row figures once, hands them to five placing functions in turn, and takes the
 * list they have filled through one Placer. The font version wraps this: it converts the page to
 * the pixels the figures were drawn for, lays it out, and scales each rectangle back. The minimum
 * size search uses that wrapped layout as its rule and keeps its results in a map behind a mutex,
 * the only state here that outlives a call.
 */
#include "set_param/set_param_layout.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "set_param/set_param_catalogue.h"
#include "set_param/set_param_ids.h"
#include "ui/layout_fit.h"

using namespace set_param_ids;

namespace {

// Place looks each id up here and sets ownFont on a match, so the placing functions need not pass
// it.
constexpr int kOwnFontControls[] = {kSataSpeedList, kAnimation, kSaveGroup, kSerialNumButton};

class Placer {
public:
    void Place(int id, int x, int y, int width, int height, bool hidden = false) {
        const bool ownFont = std::find(std::begin(kOwnFontControls), std::end(kOwnFontControls),
                                       id) != std::end(kOwnFontControls);
        m_Placed.push_back({id, {x, y, width, height}, hidden, ownFont});
    }
    // Moves the list out, so it is called once, after the last Place.
    std::vector<SetParamPlacement> Take() { return std::move(m_Placed); }

private:
    std::vector<SetParamPlacement> m_Placed;
};

// L, T, W and H are the page rectangle. The rest is derived in LayoutSetParamControls: A is the
// width of the left area, B a third of the height, M the start of the second settings column, C
// the width of a feature column and R two thirds of the page width.
struct Sizes {
    int L, T, W, H;
    int A, B, M, C, R;
};

// The standard-settings group: rows at y T + the row's field y; a label sits 2 lower.
void PlaceStandardSettings(Placer& p, const Sizes& s) {
    const int L = s.L, T = s.T, M = s.M;
    p.Place(kStandardGroup, L, T, s.A, s.B);
    p.Place(kStationLabel, L + 10, T + 17, 90, 13);
    p.Place(kStationList, L + 100, T + 15, 90, 13);
    p.Place(kFwNameLabel, M, T + 17, 90, 20);
    p.Place(kFwName, M + 90, T + 15, 180, 20);
    p.Place(kWorkingOrderLabel, L + 10, T + 47, 90, 20);
    p.Place(kWorkingOrder, L + 100, T + 45, 180, 20);
    p.Place(kModelNameLabel, M, T + 47, 90, 20);
    p.Place(kModelName, M + 90, T + 45, 180, 20);
    p.Place(kSerialNumLabel, L + 10, T + 72, 90, 20);
    p.Place(kSerialNum, L + 100, T + 70, 155, 20);
    p.Place(kSerialNumButton, L + 259, T + 70, 20, 20);
    p.Place(kControllerLabel, M, T + 72, 90, 20);
    p.Place(kControllerList, M + 90, T + 70, 180, 20);
    p.Place(kDeviceTypeLabel, L + 10, T + 97, 90, 20);
    p.Place(kDeviceTypeList, L + 100, T + 95, 180, 20);
    p.Place(kSataSpeedBox, M, T + 95, 10, 20);
    p.Place(kSataSpeedLabel, M + 15, T + 97, 75, 20);
    p.Place(kSataSpeedList, M + 90, T + 95, 180, 20);
    p.Place(kCapacityLabel, L + 10, T + 122, 140, 20);
    p.Place(kCapacity, L + 150, T + 120, 60, 20);
    p.Place(kCapacityUnit, L + 210, T + 120, 70, 20);
    p.Place(kDdrSizeLabel, M, T + 122, 60, 20);
    p.Place(kDdrSize, M + 60, T + 120, 60, 20);
    p.Place(kDdrSizeUnit, M + 120, T + 120, 60, 20);
    p.Place(kSetSsdSize, L + 10, T + 147, 90, 20);
    p.Place(kSsdSize, L + 100, T + 145, 45, 20);
    p.Place(kSsdSizeUnit, L + 145, T + 145, 45, 20);
    // This box and the next split the second column in halves of M / 2 each.
    p.Place(kUsePartialSize, M, T + 145, M / 2, 20);
    p.Place(kDevslpControl, M + M / 2, T + 145, M / 2, 20);
    p.Place(kFlashLabel, L + 10, T + 172, 90, 20);
    p.Place(kFlashList, L + 100, T + 170, 360, 20);
    p.Place(kDetect, L + 465, T + 170, 45, 20);
    p.Place(kManual, L + 515, T + 170, 45, 20);
    // Lies in the right area, beyond the group's edge, and starts hidden.
    p.Place(kDetectId, s.R + 10, T + 170, 90, 20, true);
}

void PlaceButtons(Placer& p, const Sizes& s) {
    // The buttons stand just right of the standard settings, in the strip above the RDT group.
    const int x = s.L + s.A;
    p.Place(kCreateIni, x + 10, s.T, 40, 35);
    // Overlaps the button placed before it, so it has to start hidden.
    p.Place(kAnimation, x + 5, s.T + 5, 40, 35, true);
    p.Place(kSaveGroup, x + 60, s.T, 60, 100);
    p.Place(kSave, x + 65, s.T + 10, 50, 25);
    p.Place(kSaveAs, x + 65, s.T + 40, 50, 25);
    p.Place(kEdit, x + 65, s.T + 70, 50, 25);
}

void PlaceFirmwareGroups(Placer& p, const Sizes& s) {
    const int L = s.L, A = s.A, B = s.B;
    p.Place(kUpgradeFwGroup, L, B + 5, A, 40);
    p.Place(kMpBinLabel, L + 10, B + 23, 50, 20);
    // The field takes what the label and the button leave: with A at 800 it runs from L + 60 to L
    // + 740, and the button starts at L + 745.
    p.Place(kMpBin, L + 60, B + 21, A - 120, 20);
    p.Place(kMpBinLoad, L + A - 55, B + 21, 50, 20);
    p.Place(kBurnInGroup, L, B + 51, A, 40);
    p.Place(kBurnInBinLabel, L + 10, B + 69, 100, 20);
    p.Place(kBurnInBin, L + 110, B + 67, A - 180, 20);
    p.Place(kBurnInBinLoad, L + A - 55, B + 67, 50, 20);
    // The height fills the page down to 10 pixels above H: with H 900 and B 300 the group starts
    // at 402, is 488 high and ends at 890.
    p.Place(kOtherGroup, L, B + 102, A, s.H - (B + 102) - 10);
}

// A label with its list in the first column: the label two thirds of the column wide.
void PlaceLabelledList(Placer& p, const Sizes& s, int label, int list, int y) {
    const int x = s.L + 10;
    // The division comes first, so the label's width is an exact double of the list's third: with
    // C 261 the label is 174 wide, and the list starts 176 in and is 77 wide, which keeps it
    // inside the column.
    p.Place(label, x, y, (s.C / 3) * 2, 20);
    p.Place(list, x + (s.C / 3) * 2 + 2, y, s.C / 3 - 10, 20);
}

void PlaceOtherFeatures(Placer& p, const Sizes& s) {
    const int x1 = s.L + 10, x2 = x1 + s.C, x3 = x1 + 2 * s.C, C = s.C, B = s.B;
    // The middle of the third column, counted back from its right edge so that an odd C rounds
    // away from the label: with L 0 and C 261 the label ends at 662 and the field starts at 663.
    const int rightOf3 = x1 + 3 * C - C / 2;
    p.Place(kOnlyUpgradeIc, x1, B + 117, C, 20);
    p.Place(kUseSameSerialNum, x2, B + 117, C, 20);
    p.Place(kIndustrialCheck, x3, B + 117, C, 20);
    p.Place(kCheckBurnInMark, x1, B + 137, C, 20);
    p.Place(kForceToErase, x2, B + 137, C, 20);
    p.Place(kSelfBurnInPreTest, x1, B + 157, C, 20);
    p.Place(kPutThermalSensor, x2, B + 157, C, 20);
    p.Place(kFlashInterfaceLabel, x3, B + 157, C / 2, 20);
    p.Place(kFlashInterfaceList, rightOf3, B + 157, C / 3, 20);
    p.Place(kCheckSelfBurnInTable, x1, B + 177, C, 20);
    p.Place(kFlashClk200, x2, B + 177, C, 20);
    p.Place(kDisableSmartC4, x1, B + 197, C, 20);
    p.Place(kDisableSmartC7, x2, B + 197, C, 20);
    p.Place(kResetSmart, x3, B + 197, C, 20);
    PlaceLabelledList(p, s, kMaxBadLabel, kMaxBadList, B + 217);
    p.Place(kSkipSdr, x2, B + 217, C, 20);
    p.Place(kFixedTemperature, x3, B + 217, C / 2, 20);
    p.Place(kTemperature, rightOf3, B + 217, 30, 20);
    PlaceLabelledList(p, s, kRdtMaxBadLabel, kRdtMaxBadList, B + 239);
    p.Place(kDisableSmartC2, x2, B + 239, C, 20);
    p.Place(kBoardTypeLabel, x3, B + 239, C / 2, 20);
    p.Place(kBoardTypeList, rightOf3, B + 239, C / 3, 20);
    p.Place(kKeepRdtResult, x1, B + 261, C, 20);
    p.Place(kEnableSsc, x2, B + 261, C, 20);
    PlaceLabelledList(p, s, kMaxCapacityLabel, kMaxCapacityList, B + 283);
    PlaceLabelledList(p, s, kMinCapacityLabel, kMinCapacityList, B + 305);
}

// A row of the RDT group: a label or box at R+20, a field at R+140, and a unit at R+202.
void PlaceRdtRow(Placer& p, const Sizes& s, int y, int label, int field, int unit) {
    p.Place(label, s.R + 20, y, 120, 20);
    p.Place(field, s.R + 140, y, 60, 20);
    // The ECC rows pass 0 as they have no unit; without this test a placement with id 0 would
    // enter the list.
    if (unit != 0) {
        p.Place(unit, s.R + 202, y, 120, 20);
    }
}

void PlaceCeRow(Placer& p, const Sizes& s, int firstCe, int y) {
    // The first step is 45 and the others 40, so boxes 40 wide never overlap.
    const int xs[] = {s.R + 30, s.R + 75, s.R + 115, s.R + 155};
    // One row holds four boxes; the caller adds 4 to the first id for a channel's second row.
    for (int i = 0; i < 4; ++i) {
        p.Place(firstCe + i, xs[i], y, 40, 20);
    }
}

void PlaceRightArea(Placer& p, const Sizes& s) {
    const int R = s.R, B = s.B, third = s.W / 3;
    p.Place(kRdtGroup, R + 10, B + 5, third - 20, 120);
    PlaceRdtRow(p, s, B + 20, kTestingCycle, kTestingLoops, kTestingLoopUnit);
    PlaceRdtRow(p, s, B + 45, kSlcTestingCycle, kSlcTestingLoops, kSlcTestingLoopUnit);
    PlaceRdtRow(p, s, B + 70, kEccLabel, kEccList, 0);
    PlaceRdtRow(p, s, B + 95, kSlcEccLabel, kSlcEccList, 0);
    // Encloses both channel groups: it ends at B + 295, ten below the end of the channel 1 group
    // at B + 285.
    p.Place(kCeMapGroup, R + 10, B + 130, third - 20, 165);
    p.Place(kCeMapEnable, R + 20, B + 145, 120, 20);
    p.Place(kCh0Group, R + 20, B + 165, third - 40, 60);
    PlaceCeRow(p, s, kCh0FirstCe, B + 180);
    PlaceCeRow(p, s, kCh0FirstCe + 4, B + 200);
    p.Place(kCh1Group, R + 20, B + 225, third - 40, 60);
    PlaceCeRow(p, s, kCh1FirstCe, B + 240);
    PlaceCeRow(p, s, kCh1FirstCe + 4, B + 260);
}

}  // namespace

std::vector<SetParamPlacement> LayoutSetParamControls(int left, int top, int width, int height) {
    Sizes s{left, top, width, height, 0, 0, 0, 0, 0};
    // Dividing before doubling makes A equal to the two thirds in R for any width: 1000 gives 666
    // for both.
    s.A = (width / 3) * 2;
    s.B = height / 3;
    s.M = s.A / 2 - 1;
    s.C = s.A / 3 - 5;
    // Three columns of C leave 15 pixels of the left area over for the margins: with A 800, C is
    // 261 and the columns take 783.
    s.R = width / 3 + width / 3;
    Placer placer;
    PlaceStandardSettings(placer, s);
    PlaceButtons(placer, s);
    PlaceFirmwareGroups(placer, s);
    PlaceOtherFeatures(placer, s);
    PlaceRightArea(placer, s);
    return placer.Take();
}

std::vector<int> SetParamLayoutHiddenControls() {
    // None of these ids is placed by LayoutSetParamControls, so the caller has to hide them
    // itself.
    return {kConfigPathGroup, kOpenConfigFile, kPathLabel, kPath, kPathBrowse, kMessageList};
}

namespace {

// Takes the default base units of FontBaseUnits, 6 by 13; changing those defaults would rescale
// the whole page.
constexpr FontBaseUnits kDrawnFor{};

// A figure of the drawn-for font in pixels of `base` (to) or back (from), rounded.
int Scale(int value, int base, int drawnFor) {
    // Adding half the divisor rounds to the nearest pixel for values from zero up: 100 from base 6
    // to 8 is 803 / 6 = 133, and back again 802 / 8 = 100.
    return (value * base + drawnFor / 2) / drawnFor;
}

bool IsGroup(int id) {
    for (const SetParamControl& control : SetParamControlCatalogue()) {
        if (control.id == id) {
            return control.kind == SetParamControlKind::kGroup;
        }
    }
    // An id the catalogue does not know counts as an ordinary control, not as a group.
    return false;
}

}  // namespace

std::vector<SetParamPlacement> LayoutSetParamControlsForFont(int left, int top, int width,
                                                             int height, FontBaseUnits font) {
    // The page goes in with the two bases swapped: at a font width of 8, a page 1200 wide is laid
    // out as 900.
    std::vector<SetParamPlacement> placed = LayoutSetParamControls(
        Scale(left, kDrawnFor.x, font.x), Scale(top, kDrawnFor.y, font.y),
        Scale(width, kDrawnFor.x, font.x), Scale(height, kDrawnFor.y, font.y));
    for (SetParamPlacement& p : placed) {
        // Both edges scaled, so neighbours that meet still meet.
        const int x0 = Scale(p.rect.x, font.x, kDrawnFor.x);
        const int y0 = Scale(p.rect.y, font.y, kDrawnFor.y);
        const int x1 = Scale(p.rect.x + p.rect.width, font.x, kDrawnFor.x);
        const int y1 = Scale(p.rect.y + p.rect.height, font.y, kDrawnFor.y);
        // Set only after all four edges are known, since they are read from this same rectangle.
        // At a font width of 8, x 10 and width 10 give edges 13 and 27, so width 14; scaling the
        // width alone would give 13 and leave a gap before a neighbour at 27.
        p.rect = {x0, y0, x1 - x0, y1 - y0};
    }
    return placed;
}

std::pair<int, int> SetParamMinimumSize(FontBaseUnits font,
                                        const std::map<int, int>& captionNeeds) {
    // The search runs once per font and captions.
    static std::mutex lock;
    // The whole caption map is part of the key, so a changed caption width leads to a new search.
    // Entries are not removed.
    static std::map<std::tuple<int, int, std::map<int, int>>, std::pair<int, int>> found;
    // Held during the search as well, so a second caller with the same key waits and then finds
    // the result.
    const std::lock_guard<std::mutex> guard(lock);
    const auto key = std::make_tuple(font.x, font.y, captionNeeds);
    const auto known = found.find(key);
    if (known != found.end()) {
        return known->second;
    }
    // The captions are captured by reference, so the rule must not outlive this call.
    const PageLayoutRule rule = [font, &captionNeeds](PageSize size) {
        std::vector<LaidOutControl> controls;
        for (const SetParamPlacement& p :
             LayoutSetParamControlsForFont(0, 0, size.width, size.height, font)) {
            // Hidden controls are left out, as the animation lies on top of the Create INI button
            // and would count as an overlap.
            if (!p.hidden) {
                const auto need = captionNeeds.find(p.id);
                // A control without an entry in captionNeeds gets 0, which asks for no width.
                controls.push_back(
                    {p.rect, IsGroup(p.id), need == captionNeeds.end() ? 0 : need->second});
            }
        }
        return controls;
    };
    // Both sizes are in pixels of the given font, because the rule does its own scaling.
    const PageSize minimum = MinimumLayoutSize(rule, {400, 300}, {5000, 4000});
    return found[key] = {minimum.width, minimum.height};
}
