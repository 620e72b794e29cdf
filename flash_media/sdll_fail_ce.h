// The failing-CE texts of the timing-window scan's failures: the CEs the controller names after
// a refused pad and drive record, and the physical CEs of the banks where no window was found.
#pragma once

#include <cstdint>
#include <string>

#include "flash_media/sdll_windows.h"

namespace sdll {

// "Issue Vender_InitialPadAndDrive Command Failed !!! %s" with " Fail CE: 2,9," for the set bits
// of the error-information word and, from the first failing CE on, its flash package ("[F0")
// followed by the package number of every further CE not named yet (",1"), closed by "]".
std::string PadDriveFailureMessage(std::uint32_t errorInfo);

// " CE_3 CE_12" for every marked bank, channel 0 first: bank b of channel 0 is the CE of the
// (b + 1)-th set bit of `mapping0`, of channel 1 that of `mapping1` plus 8. A bank without such
// a bit adds nothing.
std::string FailCEList(const bool (&FailCE)[kMaxChannels][kMaxBanksPerChannel],
                       std::uint32_t mapping0, std::uint32_t mapping1);

}  // namespace sdll
