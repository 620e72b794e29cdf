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

}  // namespace capacity
