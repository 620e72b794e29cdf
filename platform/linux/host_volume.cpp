// Linux back end of the volume stand-in: each SCSI disk is one volume on the letter of
// host_drive_letters.h; the lock is an exclusive open of its block node.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host_volume.h"
#include "platform/linux/host_drive_letters.h"
#include "platform/linux/sg_io_device.h"

namespace platform {
namespace {

constexpr char kSysBlock[] = "/sys/block";

std::vector<std::string> Disks() {
    return sgio::ListHostDisks(kSysBlock);
}

// The disk of a letter; empty when the letter has none.
std::string DiskOfLetter(char letter, std::uint32_t& number) {
    // The disks are listed anew on each call, so nothing is cached between calls; `number` is
    // written only when a disk is found.
    const std::string disk = HostDiskOfDriveLetter(letter, Disks());
    if (!disk.empty()) {
        number = static_cast<std::uint32_t>(letter - kFirstHostDriveLetter);
    }
    return disk;
}

// Owns up to two descriptors on one node: a shared one held for the object's whole life, and an
// exclusive one whose presence is the locked state. Copying is barred because two owners would
// close the same descriptors twice.
class LinuxVolume : public HostVolume {
public:
    LinuxVolume(int fd, std::string node, std::uint32_t number)
        : m_Fd(fd), m_Node(std::move(node)), m_Number(number) {}
    ~LinuxVolume() override {
        if (m_ExclusiveFd >= 0) {
            ::close(m_ExclusiveFd);
        }
        ::close(m_Fd);
    }
    LinuxVolume(const LinuxVolume&) = delete;
    LinuxVolume& operator=(const LinuxVolume&) = delete;

    bool GetDeviceNumber(std::uint32_t& number) override {
        number = m_Number;
        return true;
    }
    bool Lock() override {
        if (m_ExclusiveFd >= 0) {
            return true;
        }
        // Without O_CREAT, O_EXCL on a block device asks for sole use, and the kernel answers
        // EBUSY while the disk is mounted or exclusively held elsewhere. The descriptor in m_Fd
        // was opened without the flag, so it does not stand in the way. A failure leaves -1, the
        // unlocked state.
        m_ExclusiveFd = ::open(m_Node.c_str(), O_RDWR | O_EXCL | O_CLOEXEC);
        if (m_ExclusiveFd < 0) {
            SetLastOsError(errno == EBUSY ? kErrorAccessDenied : sgio::WindowsErrorOfErrno(errno));
            return false;
        }
        return true;
    }
    bool Dismount() override {
        if (m_ExclusiveFd < 0) {
            // Other people's mounts are not ours to take away.
            SetLastOsError(kErrorAccessDenied);
            return false;
        }
        return true;
    }
    bool Unlock() override {
        if (m_ExclusiveFd < 0) {
            SetLastOsError(kErrorNotLocked);
            return false;
        }
        ::close(m_ExclusiveFd);
        m_ExclusiveFd = -1;
        return true;
    }

private:
    int m_Fd;
    int m_ExclusiveFd = -1;
    std::string m_Node;
    std::uint32_t m_Number;
};

}  // namespace

std::uint32_t HostLogicalDrives() {
    const std::size_t disks = Disks().size();
    std::uint32_t mask = 0;
    // 'D' is bit 3, so two disks give 0x18; disks past the 23rd fall beyond 'Z' and get no bit.
    for (std::size_t i = 0; i < disks && kFirstHostDriveLetter + i <= 'Z'; ++i) {
        mask |= 1u << (kFirstHostDriveLetter - 'A' + i);
    }
    // Clears an earlier error, so that a zero mask reads as no disks rather than as a failure.
    SetLastOsError(kErrorSuccess);
    return mask;
}

DriveType HostDriveType(char letter) {
    std::uint32_t number = 0;
    const std::string disk = DiskOfLetter(letter, number);
    if (disk.empty()) {
        return DriveType::kNoRootDir;
    }
    std::ifstream removable(std::string(kSysBlock) + "/" + disk + "/removable");
    int flag = 0;
    // When the file is missing or unreadable the flag stays 0 and the disk counts as fixed.
    removable >> flag;
    return flag == 1 ? DriveType::kRemovable : DriveType::kFixed;
}

std::unique_ptr<HostVolume> OpenHostVolume(char letter, std::uint32_t& error) {
    std::uint32_t number = 0;
    const std::string disk = DiskOfLetter(letter, number);
    if (disk.empty()) {
        error = kErrorFileNotFound;
        return nullptr;
    }
    const std::string node = "/dev/" + disk;
    const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // `error` is written on the failure paths only; after a success it keeps the caller's
        // value.
        error = sgio::WindowsErrorOfErrno(errno);
        return nullptr;
    }
    return std::make_unique<LinuxVolume>(fd, node, number);
}

}  // namespace platform
