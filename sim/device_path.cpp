/*
 * Builds a tester's path from its disk number alone, and a bridge's from the USB port and fixture
 * that its slot configuration gives.
 */
#include "sim/device_path.h"

#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "platform/text.h"
#include "sim/topology/bench_topology.h"

namespace sim {

std::string TesterDevicePath(std::uint32_t diskNumber) {
    return platform::Format("\\\\.\\PhysicalDrive%u", diskNumber);
}

std::string BridgeDevicePath(const SlotConfig& slot) {
    return platform::UsbFixtureTree::BridgeDiskPath(BridgeUsbPort(slot), BridgeFixtureOf(slot));
}

}  // namespace sim
