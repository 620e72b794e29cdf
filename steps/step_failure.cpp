// The failure of a step whose called operation already set an id and a message.
#include "slot_engine/slot_device.h"
#include "steps/step_code.h"

bool CSlotDevice::FailCalledStep(char stepLetter, const char* message) {
    m_ErrorCode = WithStepLetter(m_ErrorCode, stepLetter);
    if (message != nullptr) {
        m_ErrorMessage = message;
    }
    WriteErrorReport();
    return false;
}
