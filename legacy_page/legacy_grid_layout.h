// Where the legacy station page puts the four controls of each slot (tile, progress bar, slot
// number box, "..." button) for a slot count, and how many slots it shows. Plain arithmetic in
// the page's client pixels, so tests check the tables; the page moves its widgets by the plan.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "ui/control_rect.h"

inline constexpr int kLegacySlots = 48;

struct LegacySlotPlace {
    ControlRect tile;
    ControlRect progress;
    ControlRect numberBox;
    ControlRect resultButton;
    bool operator==(const LegacySlotPlace&) const = default;
};

struct LegacyGridPlan {
    int slotCount = 0;  // the count the plan was made for, within 0 to 48
    int shown = 0;      // the first `shown` slots are shown, every other one hidden
    // The new place of each slot (index slot - 1); a slot without one is not moved.
    std::array<std::optional<LegacySlotPlace>, kLegacySlots> slots{};
    // Other controls moved (and left hidden): id and place.
    std::vector<PlacedControl> others;
};

// The slot count of a SlotNumber setting: counts outside 0 to 48 are clamped to them.
int ClampLegacySlotCount(int configured);

// The page's layout: one row group up to 8 slots, two rows up to 15, four rows from 16; the
// columns run from right to left.
LegacyGridPlan PlanLegacySlotGrid(int slotCount);
// Two rows of four, always eight slots; also places the eight hidden server boxes.
LegacyGridPlan PlanLegacyEightSlots();
// One row up to 4 slots, two rows up to 15, four rows from 16; the columns run left to right.
LegacyGridPlan PlanLegacySlotGridLeftToRight(int slotCount);
