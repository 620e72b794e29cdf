// The host back end behind the device I/O stand-in: what OpenDevice uses for a path that no
// in-process device is registered under. One implementation per host (platform/linux/ here).
//
// Every back end defines: OpenHostDevice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/device_io.h"

namespace platform {

// Opens the host device a path names. Returns the open device, or null with `error` set to the
// Windows error number of the failure (kErrorFileNotFound for a path that names no device).
std::shared_ptr<Device> OpenHostDevice(const std::string& path, DeviceAccess access,
                                       std::uint32_t& error);

}  // namespace platform
