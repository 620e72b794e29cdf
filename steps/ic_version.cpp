// The IC version check: the controller chip must belong to the BR6120 family (a BR6120 or a
// VL7040 chip). Step letter S.
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/controller_registers.h"

bool CSlotDevice::CheckICVersion() {
    m_ClockStart = platform::ProcessClockMs();
    // Register access is opened with 3 before the version register is read and closed with 0
    // further down.
    if (!WriteControllerRegister(kRegisterAccessEnable, 3, 4) ||
        !ReadControllerRegister(kRegisterIcVersion, 4)) {
        return FailCalledStep('S');
    }
    m_ICIsVL7040 = m_ICIsQN3318 = m_ICIsBR6120 = false;
    // Only the low two bits choose the chip, so 0x42 counts as 2, a BR6120; the unknown line
    // prints the whole byte.
    const std::uint8_t versionByte = m_Buffer1K[6];
    std::string line;
    switch (versionByte & 0x03) {
        case 0:
            m_ICIsVL7040 = true;
            line = "   IC Ver: VL7040";
            break;
        case 1:
            m_ICIsQN3318 = true;
            line = "   IC Ver: QN3318";
            break;
        case 2:
            // A BR6120 sets both flags, so a test of m_ICIsVL7040 alone does not tell the two
            // chips apart.
            m_ICIsBR6120 = true;
            m_ICIsVL7040 = true;
            line = "   IC Ver: BR6120";
            break;
        default:
            line = platform::Format("   IC Ver: unKnown-0x%x", versionByte);
            break;
    }
    WriteReport(line, true);
    // Access is closed before the chip is judged, so a refused chip does not leave it open.
    if (!WriteControllerRegister(kRegisterAccessEnable, 0, 4)) {
        return FailCalledStep('S');
    }
    if (!m_ICIsBR6120 && !m_ICIsVL7040) {
        return false;
    }
    ReadStepClock(*this);
    WriteReport(platform::Format("Check ICVer. OK, Total take %.3f sec.", m_ElapsedSec));
    return true;
}
