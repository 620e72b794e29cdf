// Stand-in for what the USB topology library asks of Windows: the SetupAPI listings of the USB,
// volume, disk and CD-ROM classes, the configuration-manager device tree (CM_Locate_DevNode,
// CM_Get_Child, CM_Get_Sibling, CM_Get_Parent, driver key, description and instance id of a
// node), the USB hub I/O controls (node information, connection information, connection name,
// driver key name), DOS device names and the storage device-number requests.
//
// A UsbTopology is one snapshot of the host's USB tree, taken when it is opened; handles and
// device nodes belong to their snapshot. Where the tree comes from is the back end's business:
// the Linux back end reads sysfs under a configurable root (platform/linux/sysfs_root.h), so
// tests and the simulated bench describe their own tree with the writer of
// platform/linux/fixtures/usb_fixture_tree.h.
//
// Every back end defines: OpenUsbTopology, OsProductDescription.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr char kUsbClassGuid[] = "{36fc9e60-c465-11cf-8056-444553540000}";
inline constexpr char kUsbHubInterfaceGuid[] = "{f18a0e88-c30c-11d0-8815-00a0c906bed8}";
inline constexpr char kDiskInterfaceGuid[] = "{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
inline constexpr char kCdRomInterfaceGuid[] = "{53f56308-b6bf-11d0-94f2-00a0c91efb8b}";
inline constexpr char kVolumeClassGuid[] = "{71a27cdd-812a-11d0-bec7-08002be2092f}";

// "\\?\" + the instance id with every "\" turned into "#" + "#" + the interface class.
std::string DeviceInterfacePath(const std::string& instanceId, const std::string& classGuid);

// The system's product description (the Windows version text; here the kernel's name and
// release).
std::string OsProductDescription();

// USB_CONNECTION_STATUS.
enum class UsbConnectionStatus : std::uint8_t {
    NoDeviceConnected = 0,
    DeviceConnected = 1,
    DeviceFailedEnumeration = 2,
    DeviceGeneralFailure = 3,
    DeviceCausedOvercurrent = 4,
    DeviceNotEnoughPower = 5,
};

// The part of USB_NODE_CONNECTION_INFORMATION the walk reads.
struct UsbConnectionInfo {
    UsbConnectionStatus ConnectionStatus = UsbConnectionStatus::NoDeviceConnected;
    bool DeviceIsHub = false;
    std::uint16_t idVendor = 0;
    std::uint16_t idProduct = 0;
    std::uint8_t bDeviceClass = 0;
};

struct DeviceInterfaceEntry {
    std::string Path;        // the device-interface path
    std::string InstanceId;  // the instance id of the interface's device
};

struct VolumeEntry {
    std::string InstanceId;
    std::string PhysicalDeviceObjectName;
};

using UsbHubHandle = std::intptr_t;
inline constexpr UsbHubHandle kInvalidUsbHubHandle = -1;
using DevNode = std::uint32_t;  // 0: no node

class UsbTopology {
public:
    virtual ~UsbTopology() = default;

    // Instance ids of the present devices of the USB setup class, in the platform's order.
    virtual bool ListUsbClassDevices(std::vector<std::string>& instanceIds) = 0;

    // Opens a hub by its device name ("\\.\" + the name); kInvalidUsbHubHandle when none.
    virtual UsbHubHandle OpenHub(const std::string& deviceName) = 0;
    virtual void CloseHub(UsbHubHandle hub) = 0;
    // Node information: the hub descriptor's port count.
    virtual bool GetHubPortCount(UsbHubHandle hub, std::uint8_t& portCount) = 0;
    // Connection information of port 1..n; false when refused.
    virtual bool GetConnectionInfo(UsbHubHandle hub, unsigned port, UsbConnectionInfo& info) = 0;
    // Connection name: the device name of the hub on a port (without "\\.\").
    virtual bool GetConnectionName(UsbHubHandle hub, unsigned port, std::string& name) = 0;
    // Driver key name of the device on a port.
    virtual bool GetConnectionDriverKey(UsbHubHandle hub, unsigned port, std::string& key) = 0;

    // Device tree.
    virtual bool LocateRootNode(DevNode& node) = 0;
    virtual bool GetChild(DevNode node, DevNode& child) = 0;
    virtual bool GetSibling(DevNode node, DevNode& sibling) = 0;
    virtual bool GetParent(DevNode node, DevNode& parent) = 0;
    virtual bool GetDriverKey(DevNode node, std::string& key) = 0;
    virtual bool GetDeviceDescription(DevNode node, std::string& description) = 0;
    virtual bool GetInstanceId(DevNode node, std::string& instanceId) = 0;

    // Present devices of the volume class; an entry whose id cannot be read has an empty id.
    virtual bool ListVolumes(std::vector<VolumeEntry>& volumes) = 0;
    // Present interfaces of a device-interface class (disk or CD-ROM).
    virtual bool ListDeviceInterfaces(const std::string& classGuid,
                                      std::vector<DeviceInterfaceEntry>& interfaces) = 0;
    // QueryDosDevice of a drive name ("E:").
    virtual bool QueryDosDevice(const std::string& driveName, std::string& target) = 0;
    // IOCTL_STORAGE_GET_DEVICE_NUMBER and IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS (first extent) of
    // a path; -1 when the path does not open or the request is refused.
    virtual int GetStorageDeviceNumber(const std::string& path) = 0;
    virtual int GetDiskExtentsNumber(const std::string& path) = 0;
};

// A snapshot of the host's USB tree as it is now.
std::unique_ptr<UsbTopology> OpenUsbTopology();

}  // namespace platform
