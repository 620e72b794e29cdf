// The rules of a slot tile that do not depend on the window: its font size from the station
// settings and the lines its text is drawn in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"

struct TileTextSize {
    int height = 0;
    int width = 0;
    bool operator==(const TileTextSize&) const = default;
};

inline constexpr int kDefaultTileTextHeight = mptool_setting::kColorEditTextH.number;
inline constexpr int kDefaultTileTextWidth = mptool_setting::kColorEditTextW.number;

// ColorEditTextH and ColorEditTextW of MPToolSetting.ini as read (absent keys give the defaults).
TileTextSize ReadTileTextSetting();

// The size a tile starts with: the setting, each value that reads 0 replaced by its default.
TileTextSize InitialTileTextSize(const TileTextSize& setting);

// The size after a caller asks for `requested`: taken only when the setting's height reads 0 and
// its width does not, or when the caller asks for 50 by 50; otherwise none (the size stays).
std::optional<TileTextSize> RequestedTileTextSize(const TileTextSize& setting,
                                                  const TileTextSize& requested);

// On an 8- or 16-slot station a tile's text is lowered to fit: a height above 17 becomes 15 and
// a width above 7 becomes 6. Other slot counts keep the size.
TileTextSize TileTextSizeForSlots(const TileTextSize& size, int slotNumber);

// At most 25 lines on an 8- or 16-slot station, else 9.
int TileLineLimit(int slotNumber);

// The lines a tile draws: '*' separates lines, at most `lineLimit` of them, and drawing stops at
// the first empty line ("Pass*" draws "Pass"; "*Pass" draws nothing). A text without '*' is one
// line.
std::vector<std::string> TileLines(const std::string& text, int lineLimit);
