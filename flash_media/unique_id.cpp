// The unique ID of one flash device, read on toggle-interface flash only; the answer stays in
// the read buffer for the caller.
#include <cstring>

#include "slot_engine/slot_device.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::size_t kClearedBytes = 16 * 1024;
// The read's own id, so the failure block names it rather than what the previous step left.
constexpr char kReadUniqueIdId[] = "I_x102";

}  // namespace

bool CSlotDevice::DoReadUniqueID(std::uint8_t ce, std::uint16_t address,
                                 std::uint16_t /*length: the answer is always 512 bytes*/) {
    if (!m_IFToggleA && !m_IFToggleB) {
        return true;
    }
    std::memset(m_PageBuffer2, 0, kClearedBytes);
    if (!DoSetAPKey(0, 300)) {
        return FailCalledStep('J');
    }
    if (!m_Tester->ReadUniqueID(m_PageBuffer2, ce, address)) {
        return FailStep(kReadUniqueIdId, "Issue ReadUniqueID Command Failed !!!");
    }
    return true;
}
