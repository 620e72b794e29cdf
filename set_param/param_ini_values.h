// The value rules of the product configuration as the Set Param page writes and reads it: the
// total-capacity text, the capacity list, the capacity the engineer keyed in, and the list
// positions of the texts the reader finds. Plain functions, tested without a page.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "file_formats/ini_setting.h"

// The "Maximum capacity" and "Minimum capacity" lists, in GB, item 0 first.
std::span<const int> CapacityListGB();

// "240GB" -> 245760: the leading decimal digits before the first of "GB", "TB", "MB" found (in
// that order of search, upper case only), in MB; none when the text carries none of the units.
std::optional<int> TotalCapacityMB(std::string_view text);

// The keyed-in capacity normalised to what a drive reports: above 820 MB whole GB (a remainder
// above 819.2 MB rounds up), else the power of two 8-1024 MB within 20 percent; halved for
// Ultra-MLC firmware.
int NormaliseKeyInCapacityMB(int capacityMB, bool ultraMLC);
// 8 MB of DDR up to 32 GB of flash, 32 MB above.
int DefaultDDRSizeMB(int keyInCapacityMB, bool ultraMLC);

// The Device Type item of an "SSD Size" text: "2.5 Lite" 10, "2.5" 0, "1.8" 1, "M.2" 6, "CFast"
// 3, "mSATA" 4, "BGA_NAND_uSSD" 5, anything else 2 (by the first characters, case ignored).
int DeviceTypeItem(std::string_view ssdSize);
// The version-list item of one ISP_CodeVersion character: "0"-"9" 0-9, letters 10-35, "." 36;
// none for another character.
std::optional<int> VersionItem(char c);

// The item the writer takes from a list whose text may be typed: the first item (after item 0,
// wrapping round to it) whose text equals `text`, else 0.
int ItemOfText(std::span<const std::string> items, std::string_view text);

// A key's text, at most `maxChars` characters, trimmed on both sides.
std::string TrimmedIniText(const std::string& file, const IniSetting& key, std::size_t maxChars);
