/*
 * Maps a drive letter to its disk by distance from 'D', so 'F' is place 2; letters out of range
 * give empty text.
 */
#include "platform/linux/host_drive_letters.h"

namespace platform {

std::string HostDiskOfDriveLetter(char letter, const std::vector<std::string>& disks) {
    if (letter < kFirstHostDriveLetter || letter > 'Z') {
        return "";
    }
    const auto place = static_cast<std::size_t>(letter - kFirstHostDriveLetter);
    return place < disks.size() ? disks[place] : "";
}

}  // namespace platform
