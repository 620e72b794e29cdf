// The host protected area: sets the drive's maximum user address and checks it took effect.
// Step letter P.
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

bool CSlotDevice::EnableHPA(std::uint32_t maxLba) {
    const auto identify = [&] {
        if (ReadDeviceSerialNumber(0, 0)) {
            return true;
        }
        return FailCalledStep('P');
    };
    if (!identify()) {
        return false;
    }
    if (!m_Tester->ReadNativeMaxAddress()) {
        return FailStep("I_x97", "Issue READ_NATIVE_MAX_ADDRESS command Failed !!");
    }
    if (!m_Tester->SetMaxAddress(maxLba, false)) {
        return FailStep("I_x97", "Issue SET_MAX_ADDRESS command Failed !!");
    }
    if (!identify()) {
        return false;
    }
    if (m_LogicalSize_Sectors - 1 != maxLba) {
        return FailStep("I_x97", "HPA Enable Failed !!");
    }
    WriteReport("Enable HPA Pass.");
    return true;
}
