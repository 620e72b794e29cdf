// The working tables of one walk: every root hub and the port records behind it.
#pragma once

#include <cstdint>

namespace hubwalk {

inline constexpr int USB_DEVICE_HCD_MAX = 20;
inline constexpr int kPortStatusMax = 128;  // port records per root hub

// One port. Texts are NUL-terminated; the sizes leave room for the NUL.
struct PORT_STATUS {
    std::uint8_t IsExist;   // a device that is not a hub is connected
    std::uint8_t IsHub;     // a hub is connected
    std::uint8_t HUBCount;  // hub depth of a device port
    char PortKey[260];
    char SymbolicLink[260];
    char ConnectedHubName[128];
    char RootDeviceID[128];
    char DriverLetter[8];
    char DriverKeyName[260];
    char DeviceDesc[128];
    char DeviceID[128];
    char PhysicalDeviceObjectName[128];
    std::uint8_t HubPortCount;  // hub ports: the port count of the hub behind
};

// One root hub and everything behind it.
struct HUB20_Device {
    char InstanceId[260];
    std::uint8_t IsHub20;
    std::uint8_t IsHub30;
    int TotalPort;
    PORT_STATUS Port[kPortStatusMax];
};

struct HCD_DEVICE {
    int TotalHCD;
    HUB20_Device Hub[USB_DEVICE_HCD_MAX];
};

}  // namespace hubwalk
