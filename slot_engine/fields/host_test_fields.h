// What the host burn-in tests and the end checks learn of the drive while they run.
#pragma once

#include <cstdint>

struct HostTestFields {
    // The last USB 3 probe write of a host test succeeded: larger transfer chunks.
    bool m_UseUSB3Transfer = false;
    // The thermal-sensor position that answered the probe (DoDetectThermalSensor).
    std::uint32_t m_ThermalSensorIndex = 0;
};
