// The block map's grid: one grid per flash channel, rows of 16 blocks, eight CE groups side by
// side, each group a label column and 16 block columns (column 0 holds the hidden row label).
// And the colours and texts of the kinds of bad block.
#pragma once

#include <QString>

#include "platform/window_ui.h"

inline constexpr int kBlockMapGroupColumns = 17;
inline constexpr int kBlockMapGroups = 8;
inline constexpr int kBlockMapColumnCount = 1 + kBlockMapGroups * kBlockMapGroupColumns;  // 137
inline constexpr int kBlockMapLabelWidth = 60;
inline constexpr int kBlockMapBlockWidth = 20;
// One CE group in pixels: what a scroll button moves.
inline constexpr int kBlockMapGroupPixels = kBlockMapLabelWidth + 16 * kBlockMapBlockWidth;

// The most blocks per CE (all dies) a map draws: block addresses are 16-bit. A larger size in a
// damaged file draws no rows rather than millions of them.
inline constexpr int kBlockMapMaxBlocks = 0x10000;

// Colours (0x00BBGGRR).
inline constexpr platform::ColorRef kEarlyBadColor = 0x000000;
inline constexpr platform::ColorRef kLaterBadColor = 0xFF3763;
inline constexpr platform::ColorRef kEraseFailColor = 0x00BBBB;
inline constexpr platform::ColorRef kProgramFailColor = 0xFF0037;
inline constexpr platform::ColorRef kReadFailColor = 0x0000CC;
inline constexpr platform::ColorRef kLabelColor = 0xFFFF64;  // two planes' labels; CE present
inline constexpr platform::ColorRef kPlaneShade1 = 0xE6E6E6;
inline constexpr platform::ColorRef kPlaneShade2 = 0xDCDCDC;
inline constexpr platform::ColorRef kPlaneShade3 = 0xD7D7D7;
inline constexpr platform::ColorRef kWhite = 0xFFFFFF;
inline constexpr platform::ColorRef kBadCellTextColor = 0xFFFFFF;

// True for the label column of a CE group (1, 18, 35, ..., 120).
inline bool IsBlockMapLabelColumn(int column) {
    return column >= 1 && column < kBlockMapColumnCount &&
           (column - 1) % kBlockMapGroupColumns == 0;
}

// The block number a cell of a block column stands for (row r: blocks 16 r to 16 r + 15); -1
// for column 0, a label column or a column beyond the grid.
inline int BlockMapBlockNumber(int row, int column) {
    if (column < 2 || column >= kBlockMapColumnCount || IsBlockMapLabelColumn(column)) {
        return -1;
    }
    return row * 16 + (column - 2) % kBlockMapGroupColumns;
}

// The column of block `block` of CE `ce` in its channel's grid.
inline int BlockMapColumn(int block, int ce) {
    return block % 16 + (ce % kBlockMapGroups) * kBlockMapGroupColumns + 2;
}

// The label of row r: r in upper-case hexadecimal, at least three digits, then "0 h".
inline QString BlockMapRowLabel(int row) {
    return QStringLiteral("%1").arg(row, 3, 16, QLatin1Char('0')).toUpper() + QStringLiteral("0 h");
}
