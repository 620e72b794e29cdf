// What a simulated drive keeps of its health reporting and its ATA security: the SMART data
// behind SMART READ DATA and SMART RETURN STATUS, the thermal sensor the vendor probe finds, the
// Device Sleep feature, and the security state machine (password set, locked, frozen, attempt
// count expired, an erase running).
#pragma once

#include <array>
#include <cstdint>

namespace sim {

// IDENTIFY word 128, low byte.
enum : std::uint16_t {
    kSecuritySupported = 0x0001,
    kSecurityEnabled = 0x0002,
    kSecurityLocked = 0x0004,
    kSecurityFrozen = 0x0008,
    kSecurityCountExpired = 0x0010,
};

struct SecurityState {
    std::uint16_t word128 = kSecuritySupported;
    std::array<std::uint8_t, 32> password{};
    bool erasePrepared = false;
    std::uint32_t eraseCount = 0;       // SECURITY ERASE UNIT commands carried out
    std::uint32_t vendorUnfreezes = 0;  // Vendor_UnLock_Forzen commands received
    std::uint32_t passwordsSet = 0;
};

struct HealthState {
    SecurityState security;
    bool devSleepEnabled = false;    // IDENTIFY word 79 bit 8
    bool devSleepAsserted = false;   // the tester holds the DEVSLP line: an enabled drive sleeps
    std::uint32_t smartResets = 0;   // Reset_Smart commands carried out
    std::uint32_t sensorProbes = 0;  // DetectThermalSensor commands received
};

}  // namespace sim
