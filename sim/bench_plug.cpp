// Plugging and pulling a bridge slot's drive while the station runs.
#include "platform/device_io.h"
#include "platform/disk_notification.h"
#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "sim/bench.h"
#include "sim/sim_device.h"

namespace sim {

// m_Pulled records which drives are out, so a second pull returns false, as does an unknown slot
// or a bench without a topology.
bool Bench::PullDrive(int slotNumber) {
    const std::shared_ptr<SimSlot> slot = Slot(slotNumber);
    std::lock_guard<std::mutex> lock(m_PlugLock);
    if (!slot || !m_Topology || m_Pulled.count(slotNumber) != 0) {
        return false;
    }
    {
        // The inner block makes `change` span all the steps and end while m_PlugLock is still
        // held.
        const platform::DiskTreeChange change;
        platform::UnregisterDevice(DevicePath(slotNumber));
        platform::UsbFixtureTree(m_Topology->SysfsRoot()).RemoveDevice(BridgeUsbPort(slot->config));
        m_Pulled.insert(slotNumber);
    }
    return true;
}

bool Bench::PlugDrive(int slotNumber) {
    const std::shared_ptr<SimSlot> slot = Slot(slotNumber);
    std::lock_guard<std::mutex> lock(m_PlugLock);
    if (!slot || !m_Topology || m_Pulled.count(slotNumber) == 0) {
        return false;
    }
    {
        const platform::DiskTreeChange change;
        // The new device is built on the same SimSlot as before, so the slot's configuration and
        // state outlast the pull.
        platform::RegisterDevice(DevicePath(slotNumber), std::make_shared<SimDevice>(slot));
        platform::UsbFixtureTree tree(m_Topology->SysfsRoot());
        AddBridgeOf(tree, slot->config);
        m_Pulled.erase(slotNumber);
    }
    return true;
}

bool Bench::IsPulled(int slotNumber) const {
    // A number that was never pulled, even of no slot, gives false.
    std::lock_guard<std::mutex> lock(m_PlugLock);
    return m_Pulled.count(slotNumber) != 0;
}

}  // namespace sim
