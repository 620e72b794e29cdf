/*
 * Computes where the main page's controls go: plain arithmetic from a position and size to
 * rectangles, with no window touched and no state kept. LayoutMainPageControls divides the page
 * into a top band, the INI row, the frame of the slot grid and a right column of fixed width; its
 * helpers append to one vector of id and rectangle pairs. LayoutSlotGrid is a separate step that
 * gives each shown slot a label, a progress bar and a tile. LayoutSlotCount reduces a configured
 * count to 8, 16 or 24, the counts that fill one, two or three rows exactly.
 */
#include "main_page/main_page_layout.h"

#include <algorithm>

#include "main_page/main_page_ids.h"

using namespace main_page_ids;

namespace {

// The band and the grid stop 150 before the right edge, which leaves a gap of 5 beside this
// column. Changing the width means changing those 150s as well.
constexpr int kRightColumnWidth = 145;
constexpr int kGridColumns = 8;

void Place(std::vector<PlacedControl>& placed, int id, int x, int y, int width, int height) {
    placed.push_back({id, {x, y, width, height}});
}

// A is an eighth of the page width and R a fifth of its height. With L = 0 and W = 1000, A is 125:
// the yield group covers 0 to 125, the setup group 130 to 505 and the other settings 510 to 850.
void PlaceTopBand(std::vector<PlacedControl>& placed, int L, int T, int W, int A, int R) {
    Place(placed, kYieldGroup, L, T, A, R);
    Place(placed, kSetupGroup, L + 5 + A, T, 3 * A, R);
    // The setup group is split 6 to 4 between info panels and mask controls. The division comes
    // first and truncates: for A = 125, 3 * A / 10 is 37, so the panels are 212 wide and the mask
    // controls 138. maskX must use the same truncated unit to keep the gap of 5.
    const int panelWidth = (3 * A / 10) * 6 - 10;
    const int panelIds[] = {kFlashInfo, kFlashCeInfo, kDeviceSizeInfo, kControllerInfo,
                            kFirmwareInfo};
    for (int row = 0; row < 5; ++row) {
        Place(placed, panelIds[row], L + 15 + A, T + 20 * (row + 1), panelWidth, 20);
    }
    const int maskX = L + 10 + A + (3 * A / 10) * 6;
    const int maskWidth = (3 * A / 10) * 4 - 10;
    const int maskIds[] = {kFlashIdMaskLabel, kFlashIdMask, kDontCareCeNumber};
    for (int row = 0; row < 3; ++row) {
        Place(placed, maskIds[row], maskX, T + 20 * (row + 1), maskWidth, 20);
    }

    const int X3 = L + 10 + 4 * A;
    // Distance between the two columns of this group: serial number and model name on the left,
    // flash type and CE type on the right.
    const int B = W / 5 - 5;
    Place(placed, kOtherSettingGroup, X3, T, L + W - 150 - X3, R);
    Place(placed, kSerialNumberLabel, X3 + 10, T + 16, B - 60, 20);
    Place(placed, kSerialNumberBox, X3 + 10, T + 36, B - 20, 30);
    Place(placed, kSnSettingButton, X3 + B - 40, T + 12, 30, 20);
    Place(placed, kModelNameLabel, X3 + 10, T + 70, B - 60, 20);
    Place(placed, kModelNameBox, X3 + 10, T + 90, B - 20, 30);
    Place(placed, kFlashTypeFileLabel, X3 + B, T + 16, B - 50, 20);
    Place(placed, kFlashTypeFileList, X3 + B, T + 36, B - 50, 100);
    Place(placed, kFlashCeTypeLabel, X3 + B, T + 70, B - 50, 20);
    Place(placed, kFlashCeTypeList, X3 + B, T + 90, B - 50, 100);
}

// Offsets count down from T in fixed steps, so a taller page stretches only the frame. The station
// label is the exception: it is placed from the height and stays near the lower edge.
void PlaceRightColumn(std::vector<PlacedControl>& placed, int L, int T, int W, int H) {
    const int X6 = L + W - kRightColumnWidth;
    Place(placed, kRightGroup, X6, T, kRightColumnWidth, H);
    Place(placed, kRunClock, X6 + 20, T + 12, 100, 20);
    Place(placed, kSlotCountLabel, X6 + 10, T + 36, 55, 13);
    Place(placed, kSlotCountList, X6 + 65, T + 34, 55, 13);
    Place(placed, kMappingByHub, X6 + 10, T + 57, 120, 20);
    Place(placed, kMappingByDriveNo, X6 + 10, T + 79, 130, 20);
    Place(placed, kMappingLock, X6 + 10, T + 101, 120, 20);
    Place(placed, kScanAllId, X6 + 10, T + 123, 120, 20);
    Place(placed, kKeepSn, X6 + 10, T + 145, 120, 20);
    Place(placed, kShort, X6 + 10, T + 167, 120, 20);
    Place(placed, kStationList, X6 + 10, T + 192, 120, 20);
    Place(placed, kCapacityLabel, X6 + 10, T + 225, 50, 20);
    Place(placed, kCapacityList, X6 + 65, T + 222, 65, 20);
    Place(placed, kErrorList, X6 + 20, T + 252, 110, 30);
    Place(placed, kScan, X6 + 20, T + 292, 110, 70);
    Place(placed, kStart, X6 + 20, T + 372, 110, 70);
    Place(placed, kCustomModeLabel, X6 + 10, T + 452, 110, 80);
    Place(placed, kStationLabel, X6 + 20, H - 70, 110, 50);
}

}  // namespace

std::vector<PlacedControl> LayoutMainPageControls(int left, int top, int width, int height) {
    const int L = left;
    const int T = top;
    const int W = width;
    const int H = height;
    const int A = W / 8;
    const int R = H / 5;
    std::vector<PlacedControl> placed;
    PlaceTopBand(placed, L, T, W, A, R);

    // The row is 20 high and ends 5 above the grid, which SlotGridArea starts at height / 5 + 35.
    // For a height of 700 the row covers 150 to 170 and the grid begins at 175, so the two
    // formulas have to change together.
    const int rowY = R + 10;
    Place(placed, kIniLabel, L, rowY, 50, 20);
    Place(placed, kParamIniList, L + 50, rowY, W - 300, 120);
    Place(placed, kLockIni, L + W - 240, rowY, 50, 20);
    Place(placed, kCopyButton, L + W - 190, rowY, 40, 20);

    const ControlRect grid = SlotGridArea(L, T, W, H);
    Place(placed, kGridGroup, grid.x, grid.y, grid.width, grid.height);
    PlaceRightColumn(placed, L, T, W, H);

    const int yieldIds[3][2] = {
        {kPassLabel, kPassCount}, {kFailLabel, kFailCount}, {kTotalLabel, kTotalCount}};
    for (int row = 0; row < 3; ++row) {
        Place(placed, yieldIds[row][0], L + 10, T + 25 * (row + 1), 50, 20);
        Place(placed, yieldIds[row][1], L + 60, T + 25 * (row + 1), 50, 20);
    }
    // Directly below the last counter, which ends at T + 95, and in line with the counts.
    Place(placed, kResetCounters, L + 60, T + 95, 50, 20);
    return placed;
}

ControlRect SlotGridArea(int left, int /*top*/, int width, int height) {
    // The grid takes all the height that is left: 175 + 525 for a height of 700.
    const int G = height / 5 + 35;
    return {left, G, width - 150, height - G};
}

int LayoutSlotCount(int configured) {
    // Anything other than 8 or 16 is laid out as 24, including 0 and 32.
    return configured == 8 || configured == 16 ? configured : 24;
}

// Note the argument order: top comes before left here, unlike in the other layout functions.
// Counts of 25 to 32 return before a rectangle is set; other counts outside 9 to 24 get one row.
SlotGridLayout LayoutSlotGrid(int slotCount, int top, int left, int width, int height) {
    SlotGridLayout grid;
    int rows = 1;
    if (slotCount >= 17 && slotCount <= 24) {
        rows = 3;
    } else if (slotCount >= 9 && slotCount <= 16) {
        rows = 2;
    } else if (slotCount >= 25 && slotCount <= 32) {
        return grid;
    }
    // Whole rows are shown, so 12 slots give 2 rows and 16 positions.
    grid.shown = rows * kGridColumns;

    // A page narrower than the margins gets empty columns rather than wrapped-around widths.
    const int w = std::max(width - 40, 0) / kGridColumns;
    // Step and tile height are tuned to each other so that 10 stay free between rows. For a height
    // of 600 and three rows the step is 198 and the tile 145; the tile ends 188 below the row's
    // start. With one row the step is not used.
    const int rowStep = rows == 2 ? height - 7 - height / 2 : height - 2 - 2 * (height / 3);
    const int tileHeight = rows == 1   ? height - 60
                           : rows == 2 ? height - 60 - height / 2
                                       : height - 55 - 2 * (height / 3);
    int y = top + 10;
    for (int index = 0; index < grid.shown; ++index) {
        // Indexes 8 and 16 start a new row; index 0 is left out because y already holds the first
        // row.
        if (index > 0 && index % kGridColumns == 0) {
            y += rowStep;
        }
        const int x = (left + 5 + w) * (index % kGridColumns);
        // Stacked within the row: the label takes 30, the progress bar 10 after a gap of 1, and
        // the tile starts 2 below that, at 43.
        grid.label[index] = {x, y, w, 30};
        grid.progress[index] = {x, y + 31, w, 10};
        grid.tile[index] = {x, y + 43, w, tileHeight};
    }
    return grid;
}

// Shorter text gets larger type: up to 2 characters 80, 3 or 4 characters 60, and 5 or more 40.
int CustomModeFontHeight(int watermarkChars) {
    return watermarkChars < 3 ? 80 : watermarkChars < 5 ? 60 : 40;
}
