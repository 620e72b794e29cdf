/*
 * Answers disk number and size queries under the slot's lock; without a drive the size query fails
 * and leaves the caller's value alone.
 */
#include "sim/sim_device.h"

namespace sim {

bool SimDevice::GetDeviceNumber(std::uint32_t& number) {
    return m_Slot->Locked([&](SimSlot& slot) {
        number = slot.config.tester.diskNumber;
        return true;
    });
}

bool SimDevice::GetDiskSize(std::uint64_t& bytes) {
    return m_Slot->Locked([&](SimSlot& slot) {
        if (!slot.drive.config.present) {
            return false;
        }
        bytes = slot.drive.CapacitySectors() * 512;
        return true;
    });
}

}  // namespace sim
