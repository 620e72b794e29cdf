/*
 * Turns CE bit masks into the text of a failure message. One function lists the set bits of an
 * error word directly and adds their packages; the other starts from failed channel and bank pairs
 * and looks up each physical CE in the channel's mapping byte.
 */
#include "flash_media/sdll_fail_ce.h"

#include "slot_engine/flash_package_list.h"
#include "platform/text.h"

namespace sdll {

std::string PadDriveFailureMessage(std::uint32_t errorInfo) {
    std::string ceList;
    FlashPackageList packages;
    for (int ce = 0; ce < 32; ++ce) {
        if (((errorInfo >> ce) & 1) == 0) {
            continue;
        }
        if (ceList.empty()) {
            ceList = " Fail CE: ";
        }
        ceList += platform::Format("%d,", ce);
        packages.Add(ce);
    }
    return platform::Format("Issue Vender_InitialPadAndDrive Command Failed !!! %s",
                            ceList.c_str()) +
           packages.Closed();
}

std::string FailCEList(const bool (&FailCE)[kMaxChannels][kMaxBanksPerChannel],
                       std::uint32_t mapping0, std::uint32_t mapping1) {
    std::string list;
    const std::uint32_t masks[kMaxChannels] = {mapping0, mapping1};
    for (std::uint32_t c = 0; c < kMaxChannels; ++c) {
        for (std::uint32_t b = 0; b < kMaxBanksPerChannel; ++b) {
            if (!FailCE[c][b]) {
                continue;
            }
            // With mapping1 = 0x05, bank 1 of channel 1 is the second set bit, bit 2, and is
            // listed as CE_10. A negative result means the bank has no CE.
            const int ce = PhysicalCEOfBank(masks[c], b);
            if (ce >= 0) {
                list = platform::Format("%s CE_%d", list.c_str(), ce + static_cast<int>(8 * c));
            }
        }
    }
    return list;
}

}  // namespace sdll
