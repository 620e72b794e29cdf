/*
 * Checks a scanned text in two steps, its length first and then an exact comparison with the texts
 * held for the first eight slots, and returns the message to show, or an empty string when both
 * pass.
 */
#include "dialogs/sn_scan_check.h"

#include "platform/text.h"
#include "slot_engine/station_globals.h"

namespace {

constexpr std::size_t kMaxLength = 20;
constexpr int kComparedSlots = 8;

}  // namespace

std::string ScannedSerialNumberRefusal(const std::string& text) {
    if (text.empty() || text.size() > kMaxLength) {
        return platform::Format("SN BarCode length(%d) is not correct, Please double check!!",
                                static_cast<int>(text.size()));
    }
    for (int slot = 0; slot < kComparedSlots; ++slot) {
        const std::string held = gSlotBarcodeSN[static_cast<std::size_t>(slot)].Get();
        if (!held.empty() && held == text) {
            return "SN BarCode is Duplicate , Please double check!!";
        }
    }
    return {};
}
