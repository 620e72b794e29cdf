// The Linux back end of UsbTopology: the Windows view (root hubs, hubs and ports, device tree,
// disk interfaces and volumes) of one reading of the sysfs USB tree. The rules that turn the
// sysfs facts into Windows answers:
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

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/sysfs_usb_tree.h"
#include "platform/usb_topology.h"

namespace platform {

// The Windows instance id of a SCSI device behind a USB interface.
std::string SysfsDiskInstanceId(const SysfsUsbInterface& usbInterface, const SysfsScsiDevice& scsi);

class SysfsUsbTopology : public UsbTopology {
public:
    explicit SysfsUsbTopology(const std::filesystem::path& root);

    bool ListUsbClassDevices(std::vector<std::string>& instanceIds) override;
    UsbHubHandle OpenHub(const std::string& deviceName) override;
    void CloseHub(UsbHubHandle hub) override;
    bool GetHubPortCount(UsbHubHandle hub, std::uint8_t& portCount) override;
    bool GetConnectionInfo(UsbHubHandle hub, unsigned port, UsbConnectionInfo& info) override;
    bool GetConnectionName(UsbHubHandle hub, unsigned port, std::string& name) override;
    bool GetConnectionDriverKey(UsbHubHandle hub, unsigned port, std::string& key) override;
    bool LocateRootNode(DevNode& node) override;
    bool GetChild(DevNode node, DevNode& child) override;
    bool GetSibling(DevNode node, DevNode& sibling) override;
    bool GetParent(DevNode node, DevNode& parent) override;
    bool GetDriverKey(DevNode node, std::string& key) override;
    bool GetDeviceDescription(DevNode node, std::string& description) override;
    bool GetInstanceId(DevNode node, std::string& instanceId) override;
    bool ListVolumes(std::vector<VolumeEntry>& volumes) override;
    bool ListDeviceInterfaces(const std::string& classGuid,
                              std::vector<DeviceInterfaceEntry>& interfaces) override;
    bool QueryDosDevice(const std::string& driveName, std::string& target) override;
    int GetStorageDeviceNumber(const std::string& path) override;
    int GetDiskExtentsNumber(const std::string& path) override;

    // The block device name ("sdb") of a disk interface path; empty when none matches.
    std::string BlockOfInterfacePath(const std::string& path) const;

private:
    struct Node {
        std::string InstanceId, DriverKey, Description;
        DevNode Parent = 0;
        std::vector<DevNode> Children;
        int UsbDevice = -1;  // index into m_Devices for USB device nodes
        std::string Block;   // disk nodes: the block device
        bool IsCdRom = false;
        std::vector<std::string> Partitions;
    };
    struct Port {
        int Device = -1;  // index into m_Devices; -1: nothing connected
        int Hub = -1;     // index into m_Hubs when the device is a hub
    };
    struct Hub {
        std::string Name;  // device name without "\\.\"
        DevNode Node = 0;
        std::vector<Port> Ports;
    };

    DevNode AddNode(DevNode parent, Node node);
    void AddRootHubs(const std::vector<SysfsUsbDevice>& devices);
    void AddDevice(int deviceIndex, DevNode parentNode);
    void AddDisks(const SysfsUsbInterface& usbInterface, DevNode parentNode);
    const Hub* OpenedHub(UsbHubHandle hub) const;
    const Port* FindPort(UsbHubHandle hub, unsigned port) const;

    // The disk on a drive name ("E:") by the volume layer's letter rule; empty without one.
    std::string BlockOfDriveName(const std::string& driveName) const;

    std::filesystem::path m_BlockRoot;  // <root>/block: the machine's block devices
    std::vector<SysfsUsbDevice> m_Devices;
    std::vector<Node> m_Nodes;  // index 0 unused: node 0 means none; 1 is the root
    std::vector<Hub> m_Hubs;
    std::vector<DevNode> m_RootHubNodes;
    std::vector<int> m_OpenHubs;                    // hub index by handle - 1; -1 once closed
    std::map<std::string, int> m_HubIndexOfDevice;  // by sysfs name (root hubs: "usb<B>")
    std::map<unsigned, unsigned> m_RootPortOffset;  // by bus: first port number - 1
    std::map<int, DevNode> m_DeviceNode;            // by device index
};

}  // namespace platform
