// Queries of a disk by its device path: the storage device number and the drive geometry with
// the disk size. Used by the port mapping, the volume lock and the capacity checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The DISK_GEOMETRY_EX record: the geometry, then the 64-bit disk size in bytes; 40 bytes.
struct DiskGeometryEx {
    std::int64_t Cylinders;
    std::uint32_t MediaType;
    std::uint32_t TracksPerCylinder;
    std::uint32_t SectorsPerTrack;
    std::uint32_t BytesPerSector;
    std::int64_t DiskSize;
    std::uint8_t Data[8];
};
static_assert(sizeof(DiskGeometryEx) == 40);
static_assert(offsetof(DiskGeometryEx, DiskSize) == 24);

// Sets `deviceNumber` to -1, then to the disk's number when the path opens and answers; false
// when it does not.
bool GetStorageDeviceNumber(const std::string& devicePath, std::int32_t& deviceNumber);

// Fills `geometry` (a fixed disk of 512-byte sectors, 63 sectors a track and 255 tracks a
// cylinder around the disk's size); non-zero on success, 0 when the path does not open or the
// disk does not tell its size (the record is then left as it was).
int GetDriveGeometryEx(const std::string& devicePath, DiskGeometryEx* geometry);
