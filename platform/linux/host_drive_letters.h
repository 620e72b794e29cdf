// The drive letters of the host's disks, one rule for every layer that names a disk by letter:
// each SCSI disk (sd*) of a sysfs block folder is one volume on letter 'D' + its place in the
// kernel's naming order (sgio::ListHostDisks), the place that is also its PhysicalDrive number.
#pragma once

#include <string>
#include <vector>

namespace platform {

inline constexpr char kFirstHostDriveLetter = 'D';

// The disk on a drive letter (upper case) among `disks` in naming order; empty when it has none.
std::string HostDiskOfDriveLetter(char letter, const std::vector<std::string>& disks);

}  // namespace platform
