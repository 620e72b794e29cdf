// ATA strings as the flows turn them into text: each 16-bit word's two bytes swapped. A pair
// adds its characters up to its first zero byte (a pair whose first byte is zero adds nothing).
#pragma once

#include <cstdint>
#include <string>

// The text of `pairs` words from byte `first` on.
std::string AtaPairText(const std::uint8_t* bytes, int first, int pairs);

// The same, with "*" inserted before every `group`-th character position: the pairs of one
// group, then "*", and so on; `groups` groups in all.
std::string AtaPairGroups(const std::uint8_t* bytes, int first, int pairsPerGroup, int groups);
