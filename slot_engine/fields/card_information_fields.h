// The Set Param page's card read-out (steps/card_information.cpp): how it brings the drive up.
#pragma once

#include <cstdint>
#include <string>

struct CardInformationFields {
    std::uint8_t m_KeepRunningCode = 0;  // keep the running code, load no PRAM
    std::string m_GetInfoBinName;        // BIN file of the read-out's PRAM load; empty
};
