// The thermal-sensor probe: up to three sensor positions asked through the controller's vendor
// command, the answer read from the card record, the result compared with the product setting.
#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/step_code.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

// Asks one position after another until a sensor answers, then holds the finding against the
// configured expectation. Each round sets the AP key, issues the probe and polls the card state
// until it is 0x50 or 0x51 or the wait runs out. Running out of time is no failure by itself: the
// position counts as having no sensor.
constexpr std::uint8_t kSensorPositions = 3;
constexpr double kProbeWaitSec = 10;

}  // namespace

bool CSlotDevice::DoDetectThermalSensor() {
    m_ThermalSensor = false;
    m_ThermalSensorIndex = 0;
    const std::uint32_t start = platform::ProcessClockMs();
    WriteReport("Detect Thermal Sensor:");
    for (std::uint8_t i = 0; i < kSensorPositions && !m_ThermalSensor; ++i) {
        if (!DoSetAPKey(1, 300)) {
            return false;
        }
        m_Tester->DetectThermalSensor(i);
        // Restarted for each position, so the ten-second limit applies to one probe and not to the
        // whole loop.
        m_ClockStart = platform::ProcessClockMs();
        std::uint8_t state = 0;
        for (;;) {
            platform::SleepMs(300);
            std::uint32_t status = 0;
            if (!GetCardState(state, status, 1)) {
                return FailCalledStep('S');
            }
            ReadStepClock(*this);
            if (state == 0x50 || state == 0x51 || m_ElapsedSec > kProbeWaitSec) {
                break;
            }
        }
        if (state == 0x50 && m_CardRecord[12] != 0) {
            m_ThermalSensor = true;
            m_ThermalSensorIndex = i;
            WriteReport("Thermal Sensor Existing.", true);
        }
    }
    // Only 0 and 1 are enforced; with any other value either finding passes.
    const int expected = ReadIniNumber(gParamIniPath.Get(), param_ini::kPutThermalSensor);
    if (expected == 1 && !m_ThermalSensor) {
        return FailStep("M_S05", "Don't detect Thermal Sensor but ini file have setting.");
    }
    if (expected == 0 && m_ThermalSensor) {
        return FailStep("M_S05", "Detect Thermal Sensor but ini file don't have setting.");
    }
    // Measured from start, because the loop has moved m_ClockStart.
    ReadStepClock(*this, start);
    WriteReport(platform::Format("Detect Thermal Sensor OK, Total take %.3f sec.", m_ElapsedSec));
    return true;
}
