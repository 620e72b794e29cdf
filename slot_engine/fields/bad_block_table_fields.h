// The drive's bad-block table as the last read left it (flash_media/bbt_read.cpp); the slot
// context releases it (ReleaseBBTBuffer) and so does its destructor.
#pragma once

#include <cstdint>

struct BadBlockTableFields {
    std::uint8_t* m_BBTBuffer = nullptr;  // heap, size x 512 bytes of the parameter record
};
