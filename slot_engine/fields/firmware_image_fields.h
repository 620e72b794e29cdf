// The sizes of the firmware image the loader delivered.
#pragma once

#include <cstdint>

struct FirmwareImageFields {
    std::uint32_t m_MPBinImageSize = 0;  // bytes of the image LoadMPBinImage delivered
    std::uint32_t m_PramSize = 0;
    std::uint32_t m_NormalSize = 0;
};
