// The bad-block sections of BBT.txt, in file order: a block belongs to a section when its flag
// byte has a bit of the flag mask and, when the fail bits are not 0, a bit of the fail bits.
#pragma once

#include <cstdint>

namespace bbt {

struct TextSection {
    const char* header;
    std::uint8_t flagMask;
    std::uint8_t failBits;
};

inline constexpr TextSection kTextSections[] = {
    {"[Early Bad]", 0x80, 0x00},
    {"[Early Bad | Read Fail]", 0x80, 0x01},
    {"[Early Bad | Program Fail]", 0x80, 0x02},
    {"[Early Bad | Erase Fail]", 0x80, 0x04},
    {"[Early Bad | Raid Bad]", 0x80, 0x08},
    {"[Later Bad]", 0x30, 0x00},
    {"[Later Bad | Read Fail]", 0x30, 0x01},
    {"[Later Bad | Program Fail]", 0x30, 0x02},
    {"[Later Bad | Erase Fail]", 0x30, 0x04},
    {"[Later Bad | Raid Bad]", 0x30, 0x08},
    {"[RDT Bad]", 0x40, 0x00},
};

inline constexpr char kRDTInfoHeader[] = "[RDT Info]";
inline constexpr char kParameterHeader[] = "[BBT Parameter]";

}  // namespace bbt
