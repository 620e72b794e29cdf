// ROOT_Device: the record the station program and Hubwalk exchange by address. Both sides are
// built apart, so the layout is fixed to the byte (little-endian, no gaps): every offset and
// width below is part of the interface.
#pragma once

#include <cstddef>
#include <cstdint>

// One USB port as the walk found it (522 bytes).
struct ROOT_PortEntry {
    std::uint8_t IsMassStorage;  // a mass-storage device of an accepted description is connected
    std::uint8_t IsHub;          // a hub is connected
    char PortKey[260];           // the port's place in the USB tree, NUL-terminated
    char DevicePath[260];        // the disk's interface path when IsMassStorage, else all zero
};

// One entry of the mapping list (520 bytes).
struct ROOT_MapEntry {
    char PortKey[260];     // NUL-terminated
    char DevicePath[260];  // the disk's interface path, or "NULL" for a port without a disk
};

// 133392 bytes; the caller allocates it, the library clears and refills it on every call.
struct ROOT_Device {
    std::uint8_t Reserved[2];
    std::uint8_t LogEnabled;  // set by the caller: non-zero asks for the mapping logs
    std::uint8_t Reserved3;
    std::uint32_t PortCount;        // valid Port entries
    std::uint32_t MapCount;         // valid Map entries
    std::uint32_t MappedDiskCount;  // Map entries whose DevicePath is a disk path
    ROOT_PortEntry Port[128];
    ROOT_MapEntry Map[128];
};

static_assert(sizeof(ROOT_PortEntry) == 522);
static_assert(offsetof(ROOT_PortEntry, PortKey) == 2);
static_assert(offsetof(ROOT_PortEntry, DevicePath) == 262);
static_assert(sizeof(ROOT_MapEntry) == 520);
static_assert(offsetof(ROOT_MapEntry, DevicePath) == 260);
static_assert(sizeof(ROOT_Device) == 133392);
static_assert(offsetof(ROOT_Device, LogEnabled) == 2);
static_assert(offsetof(ROOT_Device, Reserved3) == 3);
static_assert(offsetof(ROOT_Device, PortCount) == 4);
static_assert(offsetof(ROOT_Device, MapCount) == 8);
static_assert(offsetof(ROOT_Device, MappedDiskCount) == 12);
static_assert(offsetof(ROOT_Device, Port) == 16);
static_assert(offsetof(ROOT_Device, Map) == 66832);
