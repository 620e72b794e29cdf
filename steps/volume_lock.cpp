// The drive volume lock: while a flow rewrites the drive, its volume is locked away from the
// operating system. The slot's disk is found by its own path: "\\.\PhysicalDrive<n>" with tester
// boards, its mapping entry's device path in U2A mode (a tester-mode drive number taken as a
// mapping index would name another slot's disk).
#include "platform/volume_lock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/device_queries.h"
#include "tester_link/link_globals.h"

bool CSlotDevice::FindDriveLetterByDeviceNumber(std::uint32_t driveMask, std::uint32_t deviceNumber,
                                                char& letter) {
    std::uint32_t mask = driveMask >> 3;
    for (char candidate = 'D'; mask != 0 && candidate <= 'Z'; ++candidate, mask >>= 1) {
        if ((mask & 1) == 0 || platform::GetDriveType(candidate) == platform::DriveType::kCdRom) {
            continue;
        }
        const platform::VolumeHandle volume = platform::OpenVolume(candidate);
        if (volume == platform::kInvalidVolumeHandle) {
            continue;
        }
        std::uint32_t number = 0;
        const bool answered = platform::GetVolumeDeviceNumber(volume, number);
        platform::CloseVolume(volume);
        if (answered && number == deviceNumber) {
            letter = candidate;
            return true;
        }
    }
    return false;
}

bool CSlotDevice::LockDriveVolume() {
    const std::string path = IsU2AMode() ? CopyDevicePath(m_DriveNo - 1)
                                         : platform::Format("\\\\.\\PhysicalDrive%u", m_DriveNo);
    std::int32_t deviceNumber = -1;
    if (path.empty() || !GetStorageDeviceNumber(path, deviceNumber)) {
        return false;
    }
    char letter = 0;
    if (!FindDriveLetterByDeviceNumber(platform::GetLogicalDrives(),
                                       static_cast<std::uint32_t>(deviceNumber), letter)) {
        return false;
    }
    const platform::VolumeHandle volume = platform::OpenVolume(letter);
    if (volume == platform::kInvalidVolumeHandle) {
        return false;
    }
    if (!platform::LockVolume(volume)) {
        platform::CloseVolume(volume);
        return false;
    }
    m_VolumeHandle = volume;
    return true;
}

bool CSlotDevice::UnlockDriveVolume() {
    if (m_VolumeHandle == platform::kInvalidVolumeHandle) {
        return false;
    }
    if (!platform::DismountVolume(m_VolumeHandle) || !platform::UnlockVolume(m_VolumeHandle)) {
        return false;
    }
    platform::CloseVolume(m_VolumeHandle);
    m_VolumeHandle = platform::kInvalidVolumeHandle;
    return true;
}
