// The device paths under which the bench registers its slots.
#pragma once

#include <cstdint>
#include <string>

#include "sim/bench_config.h"

namespace sim {

// "\\.\PhysicalDrive%d": a tester board as Windows sees it.
std::string TesterDevicePath(std::uint32_t diskNumber);

// The disk interface path of a slot's USB-to-SATA bridge, exactly as the USB topology stand-in
// lists it for the bridge's port in the bench's tree (sim/topology/bench_topology.h):
// "\\?\USBSTOR#DISK&VEN_<vendor>&PROD_<product>&REV_<revision>#<port>:1.0&0#{53f56307-...}".
std::string BridgeDevicePath(const SlotConfig& slot);

}  // namespace sim
