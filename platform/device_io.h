// Stand-in for the Windows device I/O the transport uses: CreateFile on a device path,
// IOCTL_SCSI_PASS_THROUGH_DIRECT, FSCTL_DISMOUNT_VOLUME, CloseHandle, GetLastError, and the
// storage device number and disk size requests.
//
// A path is served by an in-process device registered under it (the simulated bench and the
// tests), else by the host back end (SG_IO on Linux). Every call sets the calling thread's last
// OS error with the Windows error numbers the transport tells apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Windows error numbers the system distinguishes.
enum : std::uint32_t {
    kErrorSuccess = 0,
    kErrorInvalidFunction = 1,  // the device does not support the request
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotReady = 21,
    kErrorGenFailure = 31,  // the device does not function
    kErrorInvalidParameter = 87,
    kErrorSemTimeout = 121,  // the request timed out
    kErrorAlreadyExists = 183,
    kErrorIoDevice = 1117,
    kErrorDeviceNotConnected = 1167,
};

// SCSI_PASS_THROUGH_DIRECT followed by its sense area: 80 bytes, at the offsets of the Windows
// record on a 32-bit build. The data buffer travels beside the record (a host pointer does not
// fit the 32-bit field), so DataBuffer only tells whether there is one.
#pragma pack(push, 1)
struct PassThroughRecord {
    std::uint16_t Length;              // 0: 44
    std::uint8_t ScsiStatus;           // 2
    std::uint8_t PathId;               // 3
    std::uint8_t TargetId;             // 4
    std::uint8_t Lun;                  // 5
    std::uint8_t CdbLength;            // 6
    std::uint8_t SenseInfoLength;      // 7: 24
    std::uint8_t DataIn;               // 8: 0 out, 1 in, 2 none
    std::uint8_t Reserved[3];          // 9
    std::uint32_t DataTransferLength;  // 12
    std::uint32_t TimeOutValue;        // 16: seconds
    std::uint32_t DataBuffer;          // 20: non-zero when a buffer goes with the record
    std::uint32_t SenseInfoOffset;     // 24: 48
    std::uint8_t Cdb[16];              // 28
    std::uint8_t Filler[4];            // 44
    std::uint8_t Sense[32];            // 48
};
#pragma pack(pop)
static_assert(sizeof(PassThroughRecord) == 80);

enum : std::uint8_t { kDataOut = 0, kDataIn = 1, kDataNone = 2 };

// A device that answers pass-through requests in-process.
class Device {
public:
    virtual ~Device() = default;
    // Executes the request: reads or fills `data` (DataTransferLength bytes) and sets
    // record.ScsiStatus and the sense area. Returns the OS error of the call (0 = the I/O control
    // went through).
    virtual std::uint32_t PassThrough(PassThroughRecord& record, void* data) = 0;
    // Open may fail (a gone or busy device): returns the OS error, 0 when it opens.
    virtual std::uint32_t Open() { return kErrorSuccess; }
    virtual void Dismount() {}
    virtual bool GetDeviceNumber(std::uint32_t& number) {
        (void)number;
        return false;
    }
    virtual bool GetDiskSize(std::uint64_t& bytes) {
        (void)bytes;
        return false;
    }
};

// Registry of in-process devices by path (letter case ignored). Registering under a path that
// is taken replaces the device.
void RegisterDevice(const std::string& path, std::shared_ptr<Device> device);
void UnregisterDevice(const std::string& path);
void UnregisterAllDevices();

using DeviceHandle = std::intptr_t;
inline constexpr DeviceHandle kInvalidDeviceHandle = -1;

// Opens a device path for read and write with shared access; kInvalidDeviceHandle on failure
// (the reason in GetLastOsError).
DeviceHandle OpenDevice(const std::string& path);

// Access asked of an open: kQueryOnly is the open without read or write rights that the device
// number and geometry requests use (in-process devices see the same Open call either way).
enum class DeviceAccess { kReadWrite, kQueryOnly };
DeviceHandle OpenDevice(const std::string& path, DeviceAccess access);
// Sends the record (80 bytes in and out) with the caller's data buffer; false on failure.
bool DevicePassThroughDirect(DeviceHandle handle, PassThroughRecord& record, void* data);
bool DeviceDismountVolume(DeviceHandle handle);
bool DeviceGetNumber(DeviceHandle handle, std::uint32_t& number);
bool DeviceGetDiskSize(DeviceHandle handle, std::uint64_t& bytes);
void CloseDevice(DeviceHandle handle);

// Host back end: a path may be tied to a host node ("/dev/sdb") explicitly. Letter case of the
// path is ignored; setting a path again replaces its node. In-process devices take precedence
// over this table, and the table over what the back end resolves by itself (a USB disk's
// interface path "\\?\usbstor#disk&...#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}" through the USB
// topology stand-in; see platform/linux/sg_io_device.h).
void SetHostDeviceNode(const std::string& path, const std::string& hostNode);
void RemoveHostDeviceNode(const std::string& path);
void ClearHostDeviceNodes();
// The node set for a path, or "" when none is set.
std::string HostDeviceNodeOf(const std::string& path);

// The calling thread's OS error of its last device or file call.
std::uint32_t GetLastOsError();
void SetLastOsError(std::uint32_t error);

}  // namespace platform
