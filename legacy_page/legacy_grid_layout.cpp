#include "legacy_page/legacy_grid_layout.h"

#include <algorithm>

namespace {

constexpr int kProgressHeight = 10;
constexpr int kBoxSize = 20;

// The parameters of one grid shape: x of the first column, y of the lowest tile row, tile width
// and height, column and row steps, y of the lowest progress-bar row, the "..." button's offset.
struct GridParams {
    int x0, y0, w, h, dx, dy, pY, d0;
};

LegacySlotPlace PlaceSlot(const GridParams& p, int x, int tileY, int progressY, int boxY) {
    LegacySlotPlace place;
    place.tile = {x, tileY, p.w, p.h};
    place.progress = {x, progressY, p.w, kProgressHeight};
    place.numberBox = {x, boxY, kBoxSize, kBoxSize};
    place.resultButton = {x + p.d0, boxY, kBoxSize, kBoxSize};
    return place;
}

// `direction`: -1 columns right to left, +1 left to right.
void PlaceFourRows(LegacyGridPlan& plan, const GridParams& p, int direction) {
    const int boxY[4] = {178, p.h + 217, 2 * p.h + 258, 3 * p.h + 298};
    for (int column = 0; column < 12; ++column) {
        const int x = p.x0 + direction * column * p.dx;
        for (int row = 0; row < 4; ++row) {
            const int up = 3 - row;
            plan.slots[4 * column + row] =
                PlaceSlot(p, x, p.y0 - up * p.dy, p.pY - up * p.dy, boxY[row]);
        }
    }
}

void PlaceTwoRows(LegacyGridPlan& plan, const GridParams& p, int direction, int columns = 12,
                  int topBoxY = 188) {
    const int boxY[2] = {topBoxY, p.h + 230};
    for (int column = 0; column < columns; ++column) {
        const int x = p.x0 + direction * column * p.dx;
        for (int row = 0; row < 2; ++row) {
            const int up = 1 - row;
            plan.slots[2 * column + row] =
                PlaceSlot(p, x, p.y0 - up * p.dy, p.pY - up * p.dy, boxY[row]);
        }
    }
}

// One row group of two rows of `perRow` slots, the top row first.
void PlaceRowPair(LegacyGridPlan& plan, const GridParams& p, int perRow, int topBoxY) {
    for (int slot = 0; slot < 2 * perRow; ++slot) {
        const int up = slot < perRow ? 1 : 0;
        const int x = p.x0 - (slot % perRow) * p.dx;
        plan.slots[slot] =
            PlaceSlot(p, x, p.y0 - up * p.dy, p.pY - up * p.dy, up == 1 ? topBoxY : p.h + 230);
    }
}

void PlaceOneRow(LegacyGridPlan& plan, const GridParams& p, int direction) {
    for (int slot = 0; slot < 4; ++slot) {
        plan.slots[slot] = PlaceSlot(p, p.x0 + direction * slot * p.dx, p.y0, p.pY, 227);
    }
}

int CeilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

// Four rows by columns 4 to 12: x0, w, dx, d0.
GridParams FourRowParams(int columns) {
    struct Row {
        int x0, w, dx, d0;
    };
    static constexpr Row kRows[] = {
        {665, 140, 200, 120},  // 4
        {690, 120, 160, 100},  // 5
        {700, 100, 130, 80},   // 6
        {735, 90, 115, 70},    // 7
        {735, 80, 100, 60},    // 8
        {750, 80, 90, 60},     // 9
        {745, 70, 78, 40},     // 10
        {765, 70, 73, 40},     // 11
        {785, 70, 71, 40},     // 12
    };
    const Row& row = kRows[std::clamp(columns, 4, 12) - 4];
    return {row.x0, 500, row.w, 60, row.dx, 100, 561, row.d0};
}

// Two rows by columns 5 to 8.
GridParams TwoRowParams(int columns) {
    GridParams p = FourRowParams(columns);
    p.x0 = columns == 8 ? 740 : p.x0;
    p.y0 = 380;
    p.h = 130;
    p.dy = 170;
    p.pY = 510;
    return p;
}

// The size of the full grid rectangle shown for a shape: one row group: the columns made even
// and at least 4 (none for no slot); two rows: 2 x columns; four rows: 4 x columns.
int ShownOfOneRowGroup(int columns) {
    return columns == 0 ? 0 : std::max(4, columns + columns % 2);
}

}  // namespace

int ClampLegacySlotCount(int configured) {
    return std::clamp(configured, 0, kLegacySlots);
}

LegacyGridPlan PlanLegacySlotGrid(int slotCount) {
    LegacyGridPlan plan;
    const int n = ClampLegacySlotCount(slotCount);
    plan.slotCount = n;
    if (n >= 16) {
        const int columns = CeilDiv(n, 4);
        PlaceFourRows(plan, FourRowParams(columns), -1);
        plan.shown = 4 * columns;
    } else if (n >= 9) {
        const int columns = CeilDiv(n, 2);
        PlaceTwoRows(plan, TwoRowParams(columns), -1);
        plan.shown = 2 * columns;
    } else if (n >= 7) {
        PlaceRowPair(plan, {680, 390, 140, 140, 210, 180, 530, 120}, 4, 188);
        plan.shown = ShownOfOneRowGroup(n);
    } else if (n >= 5) {
        PlaceRowPair(plan, {650, 390, 140, 140, 290, 180, 530, 120}, 3, 188);
        plan.shown = ShownOfOneRowGroup(n);
    } else if (n >= 1) {
        PlaceOneRow(plan, {665, 250, 140, 140, 200, 180, 390, 120}, -1);
        plan.shown = ShownOfOneRowGroup(n);
    }
    return plan;
}

LegacyGridPlan PlanLegacyEightSlots() {
    LegacyGridPlan plan;
    plan.slotCount = 8;
    PlaceRowPair(plan, {665, 380, 140, 130, 200, 190, 510, 120}, 4, 168);
    for (int p = 0; p < 4; ++p) {
        const int x = 665 - p * 200;
        plan.others.push_back({1557 + p, {x, 330, 140, 20}});
        plan.others.push_back({1561 + p, {x, 520, 140, 20}});
    }
    plan.shown = 8;
    return plan;
}

LegacyGridPlan PlanLegacySlotGridLeftToRight(int slotCount) {
    LegacyGridPlan plan;
    const int n = ClampLegacySlotCount(slotCount);
    plan.slotCount = n;
    if (n >= 16) {
        // x0 by columns 4 to 12.
        static constexpr int kFirstX[] = {60, 52, 55, 45, 43, 33, 47, 33, 7};
        const int columns = CeilDiv(n, 4);
        GridParams p = FourRowParams(columns);
        p.x0 = kFirstX[columns - 4];
        PlaceFourRows(plan, p, +1);
        plan.shown = 4 * columns;
    } else if (n >= 5) {
        const int columns = CeilDiv(n, 2);
        // Columns 3 to 8: x0, w, dx, d0. Eight columns (15 slots) have no set of their own: the
        // mirror of the right-to-left grid's eight columns (40 to 740) is used.
        struct Row {
            int x0, w, dx, d0;
        };
        static constexpr Row kRows[] = {{155, 140, 200, 120}, {55, 140, 200, 120},
                                        {53, 120, 160, 100},  {57, 100, 130, 80},
                                        {40, 90, 115, 70},    {40, 80, 100, 60}};
        const Row& row = kRows[columns - 3];
        PlaceTwoRows(plan, {row.x0, 380, row.w, 130, row.dx, 170, 510, row.d0}, +1,
                     columns == 3 ? 6 : 12);
        plan.shown = 2 * columns;
    } else if (n >= 1) {
        PlaceOneRow(plan, {60, 250, 140, 140, 200, 180, 390, 120}, +1);
        plan.shown = ShownOfOneRowGroup(n);
    }
    return plan;
}
