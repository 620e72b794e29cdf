// Helpers of the host burn-in tests: a drive running its flash code with a small logical space,
// and what its sparse store holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bring_up_fixture.h"
#include "platform/window_ui.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace steps_test {

class BurnInTest : public BringUpTest {
protected:
    // Counted in sectors of 512 bytes: 0x40000 is 262144 sectors.
    static constexpr std::uint64_t kLogical = 0x40000;  // 128 MB

    template <class Adjust>
    CSlotDevice& StartFlash(Adjust&& adjust) {
        // The flash code and the small capacity are set before adjust runs, so a test can still
        // override either.
        return Start([&](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Flash;
            slot.drive.capacitySectors = kLogical;
            adjust(slot);
        });
    }
    CSlotDevice& StartFlash() {
        return StartFlash([](sim::SlotConfig&) {});
    }

    std::vector<std::uint8_t> Sectors(std::uint64_t lba, std::uint32_t count) {
        return Slot().Locked([&](sim::SimSlot& slot) {
            // The size is worked out in 32 bits, so count must stay below 8388608 sectors (4 GB);
            // the whole logical space of 262144 is far below that.
            std::vector<std::uint8_t> data(count * 512u);
            slot.drive.userData.Read(lba * 512, data.data(), data.size());
            return data;
        });
    }

    // The range is read into memory in one go before it is scanned. A count of 0 gives true.
    bool AllZero(std::uint64_t lba, std::uint32_t count) {
        for (std::uint8_t byte : Sectors(lba, count)) {
            if (byte != 0) {
                return false;
            }
        }
        return true;
    }

    void Fault(const std::string& text) { Slot().InjectFault(oxbend_test::ParsedFault(text)); }

    bool Tester() const { return GetParam() == sim::BenchMode::Tester; }
};

}  // namespace steps_test
