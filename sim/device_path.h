// The device paths under which the bench registers its slots.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// "\\.\PhysicalDrive%d": a tester board as Windows sees it.
std::string TesterDevicePath(std::uint32_t diskNumber);

// The disk interface path of a USB mass-storage bridge:
// "\\?\usbstor#disk&ven_<vendor>&prod_<product>&rev_<revision>#<serial>&0#{53f56307-...}".
// Vendor, product and revision are lower-cased with blanks as '_', as Windows writes them.
// The USB topology that leads to these paths is built from the same texts.
std::string BridgeDevicePath(const std::string& vendor, const std::string& product,
                             const std::string& revision, const std::string& serial);

}  // namespace sim
