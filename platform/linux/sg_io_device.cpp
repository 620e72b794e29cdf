// Linux back end of the device I/O stand-in (see sg_io_device.h).
#include "platform/linux/sg_io_device.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/host_device.h"
#include "platform/linux/sysfs_root.h"
#include "platform/name_case.h"
#include "platform/usb_topology.h"

namespace platform::sgio {
namespace {

// Host adapter results (the kernel's DID_ codes) the translation tells apart.
constexpr unsigned kHostOk = 0x00;
constexpr unsigned kHostNoConnect = 0x01;
constexpr unsigned kHostTimeOut = 0x03;
constexpr unsigned kHostBadTarget = 0x04;
// Driver results (the kernel's DRIVER_ codes, low nibble of driver_status).
constexpr unsigned kDriverMask = 0x0F;
constexpr unsigned kDriverOk = 0x00;
constexpr unsigned kDriverTimeOut = 0x06;
// The driver sets this when sense data came with the answer, so the device was reached and
// TranslateSgIoResult counts it as success.
constexpr unsigned kDriverSense = 0x08;

// Returns the errno as the result, so a replacement call can report a failure without touching the
// global errno.
int RealSgIoCall(int fd, sg_io_hdr_t* request) {
    return ioctl(fd, SG_IO, request) == 0 ? 0 : errno;
}

// Atomic, so SetSgIoCall can swap it while another thread is in PassThrough, which loads it once
// per request.
std::atomic<SgIoCall> gSgIoCall{&RealSgIoCall};

constexpr char kPhysicalDrivePrefix[] = "\\\\.\\PhysicalDrive";

// The N of "\\.\PhysicalDriveN", or -1 when the path is not of that form.
long PhysicalDriveNumber(const std::string& path) {
    const std::string_view prefix(kPhysicalDrivePrefix);
    // One to six digits must follow the prefix, which keeps the number at 999999 or less, well
    // within a long.
    if (path.size() <= prefix.size() || path.size() > prefix.size() + 6 ||
        !EqualsNoCase(std::string_view(path).substr(0, prefix.size()), prefix)) {
        return -1;
    }
    long number = 0;
    for (std::size_t i = prefix.size(); i < path.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(path[i]))) {
            return -1;
        }
        number = number * 10 + (path[i] - '0');
    }
    return number;
}

// Accepts whole disks such as "sda" and "sdaa". The letters-only rule turns away partitions
// ("sda1") and other devices ("sr0"), and the length check turns away a bare "sd".
bool IsScsiDiskName(const std::string& name) {
    return name.size() > 2 && name.compare(0, 2, "sd") == 0 &&
           std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// "\\?\...#{53f56307-...}": a disk named by its device-interface path, as Hubwalk lists it.
bool IsDiskInterfacePath(const std::string& path) {
    const std::string_view guid = kDiskInterfaceGuid;
    // The length is tested first, as the subtraction below would wrap around for a path shorter
    // than the GUID.
    return path.size() > guid.size() && path.compare(0, 4, "\\\\?\\") == 0 &&
           EqualsNoCase(std::string_view(path).substr(path.size() - guid.size()), guid);
}

}  // namespace

SgIoCall SetSgIoCall(SgIoCall call) {
    return gSgIoCall.exchange(call != nullptr ? call : &RealSgIoCall);
}

std::vector<std::string> ListHostDisks(const std::string& sysBlockRoot) {
    std::vector<std::string> disks;
    std::error_code error;
    // The error_code forms are used so that a missing or unreadable folder does not throw; it
    // gives an empty list, or the names collected up to the failure.
    for (std::filesystem::directory_iterator entry(sysBlockRoot, error), end;
         !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (IsScsiDiskName(name)) {
            disks.push_back(std::move(name));
        }
    }
    // Length before letters, because plain text order would put "sdaa" ahead of "sdb" and shift
    // the drive numbers.
    std::sort(disks.begin(), disks.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return disks;
}

std::string ResolveHostNode(const std::string& path, const std::string& sysBlockRoot,
                            const std::string& devRoot) {
    // A node tied to the path by the caller comes first, so it overrides the two forms below, even
    // for a PhysicalDrive name.
    std::string node = HostDeviceNodeOf(path);
    if (!node.empty()) {
        return node;
    }
    // The answer for an interface path is final: an empty one means that no present disk has it,
    // and the path is not tried as a drive number.
    if (IsDiskInterfacePath(path)) {
        return DiskPathToBlockDevice(path).string();
    }
    const long number = PhysicalDriveNumber(path);
    if (number < 0) {
        return std::string();
    }
    const std::vector<std::string> disks = ListHostDisks(sysBlockRoot);
    // A number past the last disk names no device. With sda and sdb present, 1 gives "/dev/sdb"
    // and 2 gives an empty string.
    if (static_cast<std::size_t>(number) >= disks.size()) {
        return std::string();
    }
    return devRoot + "/" + disks[static_cast<std::size_t>(number)];
}

// Used for failures of both open and SG_IO. An errno without a case of its own becomes the general
// I/O device error.
std::uint32_t WindowsErrorOfErrno(int error) {
    switch (error) {
        case 0:
            return kErrorSuccess;
        case ENOENT:
            return kErrorFileNotFound;
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
            return kErrorAccessDenied;
        case EBADF:
            return kErrorInvalidHandle;
        case EINVAL:
        case EFAULT:
        case ENOTTY:
            return kErrorInvalidParameter;
        case ETIMEDOUT:
            return kErrorSemTimeout;
        case ENODEV:
        case ENXIO:
            return kErrorDeviceNotConnected;
        case EIO:
            return kErrorGenFailure;
        default:
            return kErrorIoDevice;
    }
}

// The request points into the record (command and sense bytes) and at the caller's data without
// copying, so both must stay alive and in place until the call has returned.
void FillSgIoRequest(PassThroughRecord& record, void* data, sg_io_hdr_t& request) {
    request = sg_io_hdr_t{};
    // The SG driver requires 'S' here as the mark of this request layout.
    request.interface_id = 'S';
    request.cmd_len = record.CdbLength;
    request.cmdp = record.Cdb;
    // Bounded by the real size of the sense area, so a larger length in the record cannot make the
    // kernel write past it.
    request.mx_sb_len = std::min<std::size_t>(record.SenseInfoLength, sizeof(record.Sense));
    request.sbp = record.Sense;
    request.dxfer_len = record.DataTransferLength;
    request.dxferp = record.DataTransferLength != 0 ? data : nullptr;
    // Either sign of "no data" is enough. Length and pointer are then cleared together, so a
    // leftover length in the record does not reach the kernel with a direction of none.
    if (record.DataTransferLength == 0 || record.DataIn == kDataNone) {
        request.dxfer_direction = SG_DXFER_NONE;
        request.dxfer_len = 0;
        request.dxferp = nullptr;
    } else if (record.DataIn == kDataIn) {
        request.dxfer_direction = SG_DXFER_FROM_DEV;
    } else {
        request.dxfer_direction = SG_DXFER_TO_DEV;
    }
    // The record counts seconds, SG_IO milliseconds: 10 becomes 10000. The product is formed in 64
    // bits and then cut to the largest unsigned value; 5,000,000 seconds would otherwise wrap to a
    // much shorter time-out.
    const std::uint64_t timeoutMs = std::uint64_t{record.TimeOutValue} * 1000;
    request.timeout = static_cast<unsigned>(
        std::min<std::uint64_t>(timeoutMs, std::numeric_limits<unsigned>::max()));
}

// The record is filled in before the result is judged, so status and lengths are set even when an
// error is returned. Success means only that the request reached the device: the caller must still
// look at ScsiStatus for a check condition.
std::uint32_t TranslateSgIoResult(const sg_io_hdr_t& request, PassThroughRecord& record) {
    record.ScsiStatus = request.status;
    record.SenseInfoLength = request.sb_len_wr;
    // resid is the part not transferred: 512 bytes asked with a resid of 112 leave 400. A negative
    // resid, or one larger than the request, is ignored and the length stays as asked.
    if (request.resid > 0 && static_cast<std::uint32_t>(request.resid) <= request.dxfer_len) {
        record.DataTransferLength = request.dxfer_len - static_cast<std::uint32_t>(request.resid);
    }
    // The host adapter is judged first; the driver result is looked at only when the adapter
    // reports no trouble.
    switch (request.host_status) {
        case kHostOk:
            break;
        case kHostTimeOut:
            return kErrorSemTimeout;
        case kHostNoConnect:
        case kHostBadTarget:
            return kErrorDeviceNotConnected;
        default:
            return kErrorGenFailure;
    }
    // Only the low nibble holds the driver result, so the upper bits are masked off before
    // comparing.
    switch (request.driver_status & kDriverMask) {
        case kDriverOk:
        case kDriverSense:
            return kErrorSuccess;
        case kDriverTimeOut:
            return kErrorSemTimeout;
        default:
            return kErrorGenFailure;
    }
}

// Takes over the descriptor, which the destructor closes; the caller must not close it too. The
// node path is kept for GetDeviceNumber.
SgIoDevice::SgIoDevice(int fd, std::string node) : m_Fd(fd), m_Node(std::move(node)) {}

SgIoDevice::~SgIoDevice() {
    if (m_Fd >= 0) {
        close(m_Fd);
    }
}

std::uint32_t SgIoDevice::PassThrough(PassThroughRecord& record, void* data) {
    sg_io_hdr_t request;
    FillSgIoRequest(record, data, request);
    // An error here means that the call itself failed, so the request holds no outcome to
    // translate and the record's status and lengths are not updated.
    const int error = gSgIoCall.load()(m_Fd, &request);
    if (error != 0) {
        return WindowsErrorOfErrno(error);
    }
    return TranslateSgIoResult(request, record);
}

// The reverse of the PhysicalDrive lookup in ResolveHostNode: the position of the node's name in
// the same sorted list, so "/dev/sdb" gives 1 when sda is present. The list is read anew on each
// call, so the number can change when a disk comes or goes. A node that is not a whole sd disk has
// no number.
bool SgIoDevice::GetDeviceNumber(std::uint32_t& number) {
    const std::string name = std::filesystem::path(m_Node).filename().string();
    const std::vector<std::string> disks = ListHostDisks("/sys/block");
    const auto found = std::find(disks.begin(), disks.end(), name);
    if (found == disks.end()) {
        return false;
    }
    number = static_cast<std::uint32_t>(found - disks.begin());
    return true;
}

bool SgIoDevice::GetDiskSize(std::uint64_t& bytes) {
    std::uint64_t size = 0;
    // BLKGETSIZE64 reports bytes, not sectors, so no scaling is needed. The caller's value is left
    // alone on failure.
    if (ioctl(m_Fd, BLKGETSIZE64, &size) != 0) {
        return false;
    }
    bytes = size;
    return true;
}

}  // namespace platform::sgio

namespace platform {

// Resolves the path, opens the node and hands the descriptor to a SgIoDevice. A null result comes
// with the reason in `error`; on success `error` is set to kErrorSuccess.
std::shared_ptr<Device> OpenHostDevice(const std::string& path, DeviceAccess access,
                                       std::uint32_t& error) {
    const std::string node = sgio::ResolveHostNode(path);
    if (node.empty()) {
        error = kErrorFileNotFound;
        return nullptr;
    }
    // Without write access, O_NONBLOCK lets a removable drive be opened even while it holds no
    // medium.
    const int flags = access == DeviceAccess::kReadWrite ? O_RDWR : (O_RDONLY | O_NONBLOCK);
    const int fd = open(node.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        error = sgio::WindowsErrorOfErrno(errno);
        return nullptr;
    }
    error = kErrorSuccess;
    return std::make_shared<sgio::SgIoDevice>(fd, node);
}

}  // namespace platform
