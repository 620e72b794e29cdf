// The published initial Blowfish subkey array and S-boxes.
#pragma once

#include <cstdint>

namespace util_lib {

extern const std::uint32_t kBlowfishInitialP[18];
extern const std::uint32_t kBlowfishInitialS[1024];  // S0[0..255], then S1, S2, S3

}  // namespace util_lib
