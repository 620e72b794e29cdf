// The host back end of the volume stand-in (platform/volume_lock.h); one implementation per
// host (platform/linux/host_volume.cpp here).
//
// Every back end defines: HostLogicalDrives, HostDriveType, OpenHostVolume.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/volume_lock.h"

namespace platform {

// An open host volume. Destroying it ends its opens (and so its lock).
class HostVolume {
public:
    virtual ~HostVolume() = default;
    virtual bool GetDeviceNumber(std::uint32_t& number) = 0;
    virtual bool Lock() = 0;
    virtual bool Dismount() = 0;
    virtual bool Unlock() = 0;
};

std::uint32_t HostLogicalDrives();
DriveType HostDriveType(char letter);
// Null with `error` set when the letter has no volume or it cannot be opened.
std::unique_ptr<HostVolume> OpenHostVolume(char letter, std::uint32_t& error);

}  // namespace platform
