// Stand-in for what the USB topology library asks of Windows: the SetupAPI listings of the USB,
// volume, disk and CD-ROM classes, the configuration-manager device tree (CM_Locate_DevNode,
// CM_Get_Child, CM_Get_Sibling, CM_Get_Parent, driver key, description and instance id of a
// node), the USB hub I/O controls (node information, connection information, connection name,
// driver key name), DOS device names and the storage device-number requests.
//
// A UsbTopology is one snapshot of the host's USB tree, taken when it is opened; handles and
// device nodes belong to their snapshot. The Linux back end reads sysfs under a configurable
// root, so tests and the simulated bench describe their own tree with the writer of
// platform/usb_topology_fixture.h.
//
// ---- The sysfs subset read (everything else is ignored) -------------------------------------
//
// Root: SetSysfsRoot(), else the environment variable OXBEND_SYSFS_ROOT, else /sys. Block device
// nodes live in the folder "dev" beside the root (/dev for /sys; <fixture>/dev for <fixture>/sys).
//
// <root>/bus/usb/devices/<name>   one entry per USB device and interface; the kernel makes them
//                                 symbolic links into <root>/devices/..., a fixture makes plain
//                                 folders: both are read alike. Entries are told apart by name:
//   usb<B>                        root hub of bus B (decimal)
//   <B>-<P>[.<P>...]              device on port P of the root hub of bus B, then on port P of the
//                                 hub before it ("1-2.3": bus 1, root port 2, hub port 3)
//   <device>:<C>.<I>              interface I of configuration C of a device ("1-2.3:1.0");
//                                 interfaces of root hubs ("1-0:1.0") are not read
// Files of a root hub (one line of text each):
//   maxchild                      number of ports (decimal)
//   version                       USB version, " 2.00", " 3.00", " 3.10", " 1.10"
//   serial                        the host controller's bus id (e.g. 0000:00:14.0); root hubs with
//                                 the same serial belong to one controller; missing: one controller
//                                 of its own
// Files of a device:
//   idVendor, idProduct           four hexadecimal digits
//   bDeviceClass                  two hexadecimal digits (09: a hub)
//   maxchild                      number of ports of a hub (decimal; 0 or missing for others)
//   product                       product string (optional)
//   oxbend_device_desc            optional, not a kernel file: the description the platform gives
//                                 the device node, for a tree that stands for a localised system
// Files of an interface:
//   bInterfaceClass, bInterfaceSubClass, bInterfaceProtocol   two hexadecimal digits
//   driver                        symbolic link to the driver; its last name is the driver's name
//                                 (usb-storage, uas); optional
// A SCSI device behind a mass-storage interface (one per logical unit):
//   <interface>/host<H>/target<H>:<C>:<T>/<H>:<C>:<T>:<L>/
//     vendor, model, rev          the INQUIRY texts (blanks trimmed)
//     type                        SCSI peripheral type (0 disk, 5 CD-ROM; missing: 0)
//     block/<name>/               the block device /dev/<name>; every sub-folder <name>/<part>/
//                                 holding a file "partition" is a partition (a volume)
//
// ---- How Linux facts become the Windows answers ---------------------------------------------
//
// - Host controllers: Linux shows a USB 3 (xHCI) controller as two root hubs, one for its USB 2
//   ports and one for its USB 3 ports; Windows shows one root hub with all of them. The root hubs
//   of one controller become one root hub whose ports are the USB 2 root hub's ports 1..n
//   followed by the USB 3 root hub's ports, numbered n+1.. (the order in which xHCI controllers
//   number their ports). Controllers are listed in the order of their lowest bus number.
// - Root hub instance id: "USB\ROOT_HUB30\<controller>" for a controller with a USB 3 root hub,
//   "USB\ROOT_HUB20\<controller>" for USB 2, "USB\ROOT_HUB\<controller>" for USB 1.
// - Device instance id: "USB\VID_vvvv&PID_pppp\<name>" with the sysfs name as the unique part
//   (serial numbers repeat between cheap bridges; the port path does not). A hub's device name
//   (the connection name) is "USB#VID_vvvv&PID_pppp#<name>#{f18a0e88-...}", a root hub's is its
//   instance id with "#" for "\" and the same class suffix.
// - Driver key: "{36fc9e60-c465-11cf-8056-444553540000}\<name>".
// - Description: a hub "Generic USB Hub" ("Generic SuperSpeed USB Hub" from USB 3 on); a device
//   with one interface is named by that interface's class: mass storage "USB Mass Storage
//   Device", or "USB Attached SCSI (UAS) Mass Storage Device" when the interface's protocol is 62
//   or its driver is uas; HID "USB Input Device"; others the product string, else "USB Device";
//   a device with several interfaces "USB Composite Device", with one child node per interface
//   named the same way. oxbend_device_desc overrides the device node's description.
// - Device tree: the root node "HTREE\ROOT\0" has the root hubs as children; a hub has the
//   devices on its ports as children in port order; a device with one interface has its disks
//   as children, a composite device its interface nodes, which have the disks.
// - Disk instance id: "USBSTOR\DISK&VEN_<vendor>&PROD_<model>&REV_<rev>\<interface>&<lun>"
//   ("CDROM" for type 5; "SCSI\" instead of "USBSTOR\" behind a UAS interface), in upper case as
//   Windows keeps instance ids; vendor, model and revision cut to 8, 16 and 4 characters, blanks
//   and characters other than printable ASCII, "\", "#", "," and "/" replaced by "_". Its
//   device-interface path is DeviceInterfacePath of the id and the disk class:
//   "\\?\USBSTOR#DISK&VEN_JMICRON&PROD_GENERIC&REV_0508#1-2:1.0&0#{53f56307-...}".
// - Volumes: every partition of a listed disk, in tree order, instance id
//   "STORAGE\Volume\_??_<the disk path's body>#<partition>", physical device object name
//   "\Device\HarddiskVolume<N>" counting from 1 in listing order.
// - Device numbers: a disk (or CD-ROM) interface path gives the index of its block device's
//   letters or digits (sda 0, sdb 1, sdaa 26; sr0 0). Linux has no drive letters: every DOS
//   device query ("C:" .. "Z:") is refused, and so is a device number of "\\.\X:".
// - Connection status: Linux shows a port either empty or with a device; the failure states of a
//   port (failed enumeration, over-current, not enough power) are not visible in sysfs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr char kUsbClassGuid[] = "{36fc9e60-c465-11cf-8056-444553540000}";
inline constexpr char kUsbHubInterfaceGuid[] = "{f18a0e88-c30c-11d0-8815-00a0c906bed8}";
inline constexpr char kDiskInterfaceGuid[] = "{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
inline constexpr char kCdRomInterfaceGuid[] = "{53f56308-b6bf-11d0-94f2-00a0c91efb8b}";
inline constexpr char kVolumeClassGuid[] = "{71a27cdd-812a-11d0-bec7-08002be2092f}";

// The sysfs root of the Linux back end. An empty path goes back to the default.
void SetSysfsRoot(const std::filesystem::path& root);
std::filesystem::path SysfsRoot();
// The root shared with the libraries the program loads at run time: each of them (Hubwalk) has
// its own copy of this stand-in and finds the root through OXBEND_SYSFS_ROOT. Sets that variable
// and this program's root (an empty path removes the variable and goes back to the default).
// Returns the variable's previous value, "" when it was not set.
std::string ShareSysfsRoot(const std::filesystem::path& root);
// The folder of block device nodes that goes with the root.
std::filesystem::path BlockDeviceFolder();

// "\\?\" + the instance id with every "\" turned into "#" + "#" + the interface class.
std::string DeviceInterfacePath(const std::string& instanceId, const std::string& classGuid);

// The block device behind a disk's device-interface path (letter case ignored), e.g. /dev/sdb;
// empty when no present disk has that path.
std::filesystem::path DiskPathToBlockDevice(const std::string& devicePath);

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
