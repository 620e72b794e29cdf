// The flash ID the CE-map check accepted, its scan of every CE position, and the RDT firmware
// version the settings check keeps from the info block.
#pragma once

#include <cstdint>
#include <string>

struct FlashIdFields {
    // The accepted flash ID (CheckFlashID): seven ID bytes, maker and device code, and whether
    // the Toshiba device-code normalisation changed it.
    std::uint32_t m_FlashID[7] = {};
    std::uint8_t m_FlashMakerCode = 0;
    std::uint8_t m_FlashDeviceCode = 0;
    std::uint8_t m_FlashIDRemapped = 0;
    std::string m_FlashIdText;
    std::uint8_t m_FlashIdTable[512] = {};  // the last scan of all 64 CE positions
    std::string m_RDTFWVersion;             // info-block bytes 492-499, pairs swapped
};
