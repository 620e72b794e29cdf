/*
 * Answers two questions about a disk, its number and its size, by opening the path for queries
 * only, asking the platform layer and closing the handle again before returning, so neither
 * function keeps a handle or any state between calls.
 */
#include "tester_link/device_queries.h"

#include "platform/device_io.h"

namespace {

constexpr std::uint32_t kFixedMedia = 12;
constexpr std::uint32_t kBytesPerSector = 512;
constexpr std::uint32_t kSectorsPerTrack = 63;
constexpr std::uint32_t kTracksPerCylinder = 255;

}  // namespace

bool GetStorageDeviceNumber(const std::string& devicePath, std::int32_t& deviceNumber) {
    deviceNumber = -1;
    const platform::DeviceHandle handle =
        platform::OpenDevice(devicePath, platform::DeviceAccess::kQueryOnly);
    if (handle == platform::kInvalidDeviceHandle) {
        return false;
    }
    std::uint32_t number = 0;
    const bool answered = platform::DeviceGetNumber(handle, number);
    if (answered) {
        deviceNumber = static_cast<std::int32_t>(number);
    }
    platform::CloseDevice(handle);
    return answered;
}

int GetDriveGeometryEx(const std::string& devicePath, DiskGeometryEx* geometry) {
    if (geometry == nullptr) {
        return 0;
    }
    const platform::DeviceHandle handle =
        platform::OpenDevice(devicePath, platform::DeviceAccess::kQueryOnly);
    if (handle == platform::kInvalidDeviceHandle) {
        return 0;
    }
    std::uint64_t size = 0;
    const bool answered = platform::DeviceGetDiskSize(handle, size);
    platform::CloseDevice(handle);
    if (!answered) {
        return 0;
    }
    *geometry = DiskGeometryEx{};
    geometry->MediaType = kFixedMedia;
    geometry->BytesPerSector = kBytesPerSector;
    geometry->SectorsPerTrack = kSectorsPerTrack;
    geometry->TracksPerCylinder = kTracksPerCylinder;
    // One cylinder is 512 * 63 * 255 = 8225280 bytes, and the division rounds down: a disk of
    // 1000204886016 bytes gets 121601 cylinders. Their product falls short of the real capacity,
    // so take the size from DiskSize.
    geometry->Cylinders = static_cast<std::int64_t>(
        size / (std::uint64_t{kBytesPerSector} * kSectorsPerTrack * kTracksPerCylinder));
    geometry->DiskSize = static_cast<std::int64_t>(size);
    return 1;
}
