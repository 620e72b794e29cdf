/*
 * Defines the shared station values and guards the device record with two locks. A refill copies
 * the record, lets the callback change the copy, and copies it back whole. Readers hold
 * gRootDeviceLock only for the length of a copy.
 */
#include "tester_link/link_globals.h"

#include <cstring>
#include <iterator>

#include "file_formats/settings_paths.h"

SharedText gParamIniPath{kDefaultParamIniPath};
std::atomic<std::int32_t> gMappingType{0};
std::atomic<std::uint8_t> gMappingLock{0};
std::array<std::atomic<std::uint32_t>, kDeviceNumEntryCount> gDeviceNum{};
std::atomic<std::int32_t> gActivePage{0};
std::atomic<std::uint8_t> gVL_U2A{0};
ROOT_Device gRootDevice{};
std::mutex gRootDeviceLock;

LinkMode StationLinkMode() {
    return gVL_U2A.load() != 0 ? LinkMode::kU2A : LinkMode::kSataTester;
}

namespace {
// Serialises refills, so two callers do not overwrite each other's walk half way.
std::mutex gRefillLock;
}  // namespace

std::string CopyDevicePath(std::uint32_t index) {
    if (index >= std::size(gRootDevice.Map)) {
        return std::string();
    }
    std::lock_guard<std::mutex> lock(gRootDeviceLock);
    const char* path = gRootDevice.Map[index].DevicePath;
    // strnlen stops at the end of the field, so a path that fills it without a terminating zero is
    // still read within bounds.
    return std::string(path, strnlen(path, sizeof(gRootDevice.Map[index].DevicePath)));
}

std::unique_ptr<ROOT_Device> CopyRootDevice() {
    auto copy = std::make_unique<ROOT_Device>();
    std::lock_guard<std::mutex> lock(gRootDeviceLock);
    std::memcpy(copy.get(), &gRootDevice, sizeof(ROOT_Device));
    return copy;
}

void RefillRootDevice(const std::function<void(ROOT_Device&)>& fill) {
    // Held while fill runs, so fill must not start another refill: std::mutex is not recursive.
    // gRootDeviceLock is free during that time.
    std::lock_guard<std::mutex> refill(gRefillLock);
    std::unique_ptr<ROOT_Device> fresh = CopyRootDevice();
    fill(*fresh);
    std::lock_guard<std::mutex> lock(gRootDeviceLock);
    std::memcpy(&gRootDevice, fresh.get(), sizeof(ROOT_Device));
}
