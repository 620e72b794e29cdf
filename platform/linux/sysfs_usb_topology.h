// The Linux back end of UsbTopology: the Windows view (root hubs, hubs and ports, device tree,
// disk interfaces and volumes) of one reading of the sysfs USB tree. The rules that turn the
// sysfs facts into Windows answers are listed in platform/usb_topology.h.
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
