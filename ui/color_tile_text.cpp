/*
 * Works out a slot tile's font size and splits its text into rows. The size starts from the
 * settings, may be replaced by a caller's request and is lowered at paint time on small stations;
 * these functions keep no state, so the caller holds the current size.
 */
#include "ui/color_tile_text.h"

#include "file_formats/mp_tool_setting_keys.h"

namespace {

constexpr TileTextSize kLargeRequest{50, 50};

bool IsSmallStation(int slotNumber) {
    return slotNumber == 8 || slotNumber == 16;
}

}  // namespace

TileTextSize ReadTileTextSetting() {
    return {ReadIniNumber(kMPToolSettingPath, mptool_setting::kColorEditTextH),
            ReadIniNumber(kMPToolSettingPath, mptool_setting::kColorEditTextW)};
}

TileTextSize InitialTileTextSize(const TileTextSize& setting) {
    return {setting.height != 0 ? setting.height : kDefaultTileTextHeight,
            setting.width != 0 ? setting.width : kDefaultTileTextWidth};
}

std::optional<TileTextSize> RequestedTileTextSize(const TileTextSize& setting,
                                                  const TileTextSize& requested) {
    // With a setting of height 0 and width 8 a request for 20 by 10 is taken; with 30 and 8 it is
    // refused.
    if ((setting.height == 0 && setting.width != 0) || requested == kLargeRequest) {
        return requested;
    }
    return std::nullopt;
}

TileTextSize TileTextSizeForSlots(const TileTextSize& size, int slotNumber) {
    if (!IsSmallStation(slotNumber)) {
        return size;
    }
    // 15 and 6 lie below their own thresholds, so applying this again at each paint changes
    // nothing more.
    return {size.height > 17 ? 15 : size.height, size.width > 7 ? 6 : size.width};
}

int TileLineLimit(int slotNumber) {
    return IsSmallStation(slotNumber) ? 25 : 9;
}

std::vector<std::string> TileLines(const std::string& text, int lineLimit) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (static_cast<int>(lines.size()) < lineLimit) {
        const std::string::size_type star = text.find('*', start);
        const std::string line =
            text.substr(start, star == std::string::npos ? star : star - start);
        // "A*B**C" gives "A" and "B"; the empty third line ends the loop and "C" is not drawn.
        if (line.empty()) {
            break;
        }
        lines.push_back(line);
        if (star == std::string::npos) {
            break;
        }
        start = star + 1;
    }
    return lines;
}
