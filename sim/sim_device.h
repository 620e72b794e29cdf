// The face a simulated slot shows the device I/O stand-in: a platform::Device registered under
// the slot's device path.
#pragma once

#include <memory>

#include "platform/device_io.h"
#include "sim/sim_slot.h"

namespace sim {

class SimDevice : public platform::Device {
public:
    explicit SimDevice(std::shared_ptr<SimSlot> slot) : m_Slot(std::move(slot)) {}

    std::uint32_t PassThrough(platform::PassThroughRecord& record, void* data) override {
        return m_Slot->PassThrough(record, data);
    }
    std::uint32_t Open() override { return m_Slot->Open(); }
    bool GetDeviceNumber(std::uint32_t& number) override;
    bool GetDiskSize(std::uint64_t& bytes) override;

private:
    std::shared_ptr<SimSlot> m_Slot;
};

}  // namespace sim
