#include "sim/device_path.h"

#include "platform/text.h"
#include "platform/usb_topology_fixture.h"
#include "sim/topology.h"

namespace sim {

std::string TesterDevicePath(std::uint32_t diskNumber) {
    return platform::Format("\\\\.\\PhysicalDrive%u", diskNumber);
}

std::string BridgeDevicePath(const SlotConfig& slot) {
    return platform::UsbFixtureTree::BridgeDiskPath(BridgeUsbPort(slot), BridgeFixtureOf(slot));
}

}  // namespace sim
