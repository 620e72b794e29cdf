/*
 * Swaps the bytes of ATA words into text, without trimming blanks. No length is checked, so the
 * buffer must hold 2 * pairs bytes from `first` on.
 */
#include "station_flows/ata_pair_text.h"

std::string AtaPairText(const std::uint8_t* bytes, int first, int pairs) {
    std::string text;
    for (int i = 0; i < pairs; ++i) {
        const std::uint8_t high = bytes[first + 2 * i + 1];
        const std::uint8_t low = bytes[first + 2 * i];
        // Bytes 0x42 0x41 give "AB", while 0x42 0x00 give nothing.
        if (high == 0) {
            continue;
        }
        text += static_cast<char>(high);
        if (low != 0) {
            text += static_cast<char>(low);
        }
    }
    return text;
}

std::string AtaPairGroups(const std::uint8_t* bytes, int first, int pairsPerGroup, int groups) {
    std::string text;
    for (int g = 0; g < groups; ++g) {
        if (g > 0) {
            text += '*';
        }
        text += AtaPairText(bytes, first + 2 * pairsPerGroup * g, pairsPerGroup);
    }
    return text;
}
