// The automatic-capacity lists of the product configuration ([Options]): the offered sizes in GB,
// sorted from large to small, and a bad-block percent list, each entry cut to a byte and sorted
// from small to large. Entry j of one pairs with entry j of the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capacity {

// The decimal numbers of a text separated by blanks and commas.
std::vector<std::int32_t> NumberList(const std::string& text);
// AutoCapacity_SizeArray, large to small.
std::vector<std::int32_t> SizeList();
// The percent list under `key` (AutoCapacity_MaxBadPercent or its per-CE-count form), small to
// large, each entry truncated to 8 bits.
std::vector<std::int32_t> PercentList(const std::string& key);

// The capacity cap in GB of a flash size in MB (the info block's partial size too); 0 when the
// table has no entry for it.
std::uint32_t CapGB(std::uint32_t sizeMB);

// A flash size in MB as the drive reports it, normalised to the size it stands for: above 820 the
// nearest multiple of 1024 (rounding up from a remainder of 820), below it the power of two from 8
// to 1024 whose 0.8 and 1.2 multiples enclose it, else the size itself.
std::uint32_t RoundPhysicalSize(std::uint32_t sizeMB);

}  // namespace capacity
