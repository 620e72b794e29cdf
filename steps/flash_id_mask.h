// The main page's "Flash ID Mask:" text and the masked comparison of two flash-ID texts.
//
// The mask belongs to the main page; the steps read it through GetFlashIdMask at every use. The
// page installs the function that serves it (on its user-interface thread); until then, and in
// tests that install none, the mask is empty, which makes every pair of IDs match.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

using FlashIdMaskSource = std::function<std::string()>;

// Installs the source of the mask text; an empty function removes it. Thread-safe.
void SetFlashIdMaskSource(FlashIdMaskSource source);
std::string GetFlashIdMask();

// Compares two flash-ID texts ("98 3c 98 b3 76 72 08") under a mask of 14 hexadecimal digits:
// blanks are removed from both IDs (and from the mask when `stripMaskBlanks`), each is split
// into its first 8 and next 6 digits, each part is read as hexadecimal (an empty or unreadable
// part is 0), ANDed with the mask's part and formatted again ("%.8x", "%.6x").
struct MaskedIdParts {
    bool highEqual = false;  // bytes 0-3
    bool lowEqual = false;   // bytes 4-6
};
MaskedIdParts MaskedIDCompare(const std::string& expected, const std::string& found,
                              const std::string& mask, bool stripMaskBlanks);
