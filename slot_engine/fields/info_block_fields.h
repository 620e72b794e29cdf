// The info block the station composes for the drive in the slot (BuildInfoBlock), the drive's
// page 0 as the MP flow found it before reprogramming (ReadInfoPage) and the good-card mark bits
// carried over from that page.
#pragma once

#include <cstdint>

struct InfoBlockFields {
    std::uint8_t m_NewInfoBlock[512] = {};
    std::uint8_t m_InfoPage[512] = {};
    std::uint32_t m_KeptGoodMark = 0;
};
