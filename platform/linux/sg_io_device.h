// Linux back end of the device I/O stand-in: SCSI pass-through with the SG_IO request on the
// disk's block node.
//
// Paths it resolves:
// - a path tied to a node with SetHostDeviceNode (platform/device_io.h): that node;
// - a disk's device-interface path ("\\?\USBSTOR#DISK&...#{53f56307-...}", as Hubwalk lists it):
//   the block device the USB topology stand-in finds for it (DiskPathToBlockDevice,
//   platform/usb_topology.h), under the topology's sysfs root; none when no present disk has it;
// - "\\.\PhysicalDriveN" (letter case ignored): the N-th SCSI disk (0-based) in the order of
//   ListHostDisks, i.e. the names sd* under /sys/block sorted shortest first, then by name
//   (sda, sdb, ..., sdz, sdaa, ...), as /dev/<name>. The order is the kernel's naming order, so
//   it is stable while no disk comes or goes;
// - anything else names no device (error 2).
//
// Results: the SG_IO outcome becomes the Windows error the transport tells apart: a time-out
// (host DID_TIME_OUT, driver timeout, errno ETIMEDOUT) gives 121; a device that is gone (host
// DID_NO_CONNECT or DID_BAD_TARGET, errno ENODEV or ENXIO) gives 1167; any other host or driver
// failure, or errno EIO, gives 31 (the device does not function; the transport retries it). A
// request that reached the device gives 0 with the device's SCSI status in ScsiStatus (2 for a
// check condition) and the sense bytes in the record's sense area.
#pragma once

#include <scsi/sg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_io.h"

namespace platform::sgio {

// The SG_IO request: returns 0, or the errno of a failed call. Replaceable so tests can stand in
// for the kernel; SetSgIoCall(nullptr) restores the real request. Returns the previous call.
using SgIoCall = int (*)(int fd, sg_io_hdr_t* request);
SgIoCall SetSgIoCall(SgIoCall call);

// SCSI disk names under a sysfs block folder, in PhysicalDrive order (see above).
std::vector<std::string> ListHostDisks(const std::string& sysBlockRoot);

// The host node of a device path, "" when the path names none.
std::string ResolveHostNode(const std::string& path, const std::string& sysBlockRoot = "/sys/block",
                            const std::string& devRoot = "/dev");

// Windows error number for an errno of open or SG_IO.
std::uint32_t WindowsErrorOfErrno(int error);

// Builds the SG_IO request of a pass-through record (its sense buffer is the record's sense
// area).
void FillSgIoRequest(PassThroughRecord& record, void* data, sg_io_hdr_t& request);

// Copies the outcome of a completed SG_IO request into the record (SCSI status, sense length,
// bytes transferred) and returns the Windows error of the request (0 when it reached the device).
std::uint32_t TranslateSgIoResult(const sg_io_hdr_t& request, PassThroughRecord& record);

// An open host disk. Owns the descriptor (closed on destruction when not negative).
class SgIoDevice : public Device {
public:
    SgIoDevice(int fd, std::string node);
    ~SgIoDevice() override;
    SgIoDevice(const SgIoDevice&) = delete;
    SgIoDevice& operator=(const SgIoDevice&) = delete;

    std::uint32_t PassThrough(PassThroughRecord& record, void* data) override;
    bool GetDeviceNumber(std::uint32_t& number) override;
    bool GetDiskSize(std::uint64_t& bytes) override;

private:
    int m_Fd;
    std::string m_Node;
};

}  // namespace platform::sgio
