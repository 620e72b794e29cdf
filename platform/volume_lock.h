// Stand-in for the Windows drive-letter and volume functions the drive volume lock uses:
// GetLogicalDrives, GetDriveType, opening the volume "\\.\X:", IOCTL_STORAGE_GET_DEVICE_NUMBER on
// it, FSCTL_LOCK_VOLUME, FSCTL_DISMOUNT_VOLUME, FSCTL_UNLOCK_VOLUME and CloseHandle.
//
// Two back ends:
// - Simulated volumes registered in-process (the simulated bench, tests): drive letters with
//   the device number of their disk. While any is registered they are the only volumes, so a
//   simulated station never reaches the host's disks.
// - The host (Linux): Linux has no drive letters, so each SCSI disk stands as one volume on a
//   letter of its own: PhysicalDrive n (platform/linux/sg_io_device.h) is letter 'D' + n, with
//   device number n. Opening the volume opens the disk's block node; the lock is an exclusive
//   open of it (O_EXCL), which the kernel refuses while the disk or a partition of it is mounted
//   or held by another; the dismount succeeds while the lock is held (nothing is mounted then);
//   the unlock and the close end the exclusive open.
//
// A volume handle is not a device handle: close it with CloseVolume (closing also releases a
// lock). Every call sets the calling thread's last OS error.
#pragma once

#include <cstdint>

#include "platform/device_io.h"

namespace platform {

// ERROR_NOT_LOCKED: an unlock of a volume this handle did not lock.
inline constexpr std::uint32_t kErrorNotLocked = 158;

enum class DriveType : std::uint32_t {
    kUnknown = 0,
    kNoRootDir = 1,
    kRemovable = 2,
    kFixed = 3,
    kRemote = 4,
    kCdRom = 5,
    kRamDisk = 6,
};

// Bit n set: drive letter 'A' + n is present.
std::uint32_t GetLogicalDrives();
DriveType GetDriveType(char letter);

using VolumeHandle = DeviceHandle;
inline constexpr VolumeHandle kInvalidVolumeHandle = kInvalidDeviceHandle;

// Opens the volume of a drive letter for read and write with shared access.
VolumeHandle OpenVolume(char letter);
bool GetVolumeDeviceNumber(VolumeHandle handle, std::uint32_t& number);
bool LockVolume(VolumeHandle handle);
bool DismountVolume(VolumeHandle handle);
bool UnlockVolume(VolumeHandle handle);
void CloseVolume(VolumeHandle handle);

// Simulated volumes.
struct SimulatedVolume {
    std::uint32_t deviceNumber = 0;
    DriveType type = DriveType::kFixed;
    bool opens = true;     // false: the open fails with access denied
    bool lockable = true;  // false: the lock fails (the volume is in use)
};
void RegisterVolume(char letter, const SimulatedVolume& volume);
void UnregisterVolume(char letter);
void UnregisterAllVolumes();

// What a simulated volume went through, for tests.
struct SimulatedVolumeState {
    bool locked = false;
    std::uint32_t lockCount = 0;
    std::uint32_t dismountCount = 0;
    std::uint32_t openCount = 0;  // opens made, successful or not
    std::uint32_t openHandles = 0;
};
bool InspectVolume(char letter, SimulatedVolumeState& state);

}  // namespace platform
