// ATA strings: two characters per 16-bit little-endian word, the first character in the high
// byte (IDENTIFY strings, and the firmware name of GetICFWName).
#pragma once

#include <cstdint>
#include <string>

// The text of `words` words from word `firstWord` on (bytes 2w+1, 2w of each word).
inline std::string AtaText(const std::uint8_t* data, int firstWord, int words) {
    std::string text;
    text.reserve(2 * static_cast<std::size_t>(words));
    for (int w = firstWord; w < firstWord + words; ++w) {
        text += static_cast<char>(data[2 * w + 1]);
        text += static_cast<char>(data[2 * w]);
    }
    return text;
}
