// Where every control of the "Main Function" page goes for a page size: the top band (yield,
// setup panel, other settings), the configuration row, the slot grid and the right-hand column.
// Plain arithmetic, so tests check it at any window size; the page applies it to its widgets.
#pragma once

#include <array>
#include <vector>

#include "ui/control_rect.h"

// Every control but the slot grid, for the page rectangle (left, top, width, height), in the
// order they are placed.
std::vector<PlacedControl> LayoutMainPageControls(int left, int top, int width, int height);

// The grid area of the slot grid: below the configuration row, left of the right column.
ControlRect SlotGridArea(int left, int top, int width, int height);

// The slot count the layout shows for SlotNumber: 8, 16 or 24; anything else gives 24.
int LayoutSlotCount(int configured);

// The slot grid: how many slots it shows (8, 16, 24, or 0 for 25 to 32) and, for each shown
// slot, its number button, progress bar and tile.
struct SlotGridLayout {
    int shown = 0;
    std::array<ControlRect, 32> label{};
    std::array<ControlRect, 32> progress{};
    std::array<ControlRect, 32> tile{};
};
SlotGridLayout LayoutSlotGrid(int slotCount, int top, int left, int width, int height);

// The custom-mode label's font height for a watermark of that many characters: 80, 60 or 40.
int CustomModeFontHeight(int watermarkChars);
