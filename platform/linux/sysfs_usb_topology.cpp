/*
 * Answers Windows-style questions about USB hubs, the device tree, disk interfaces and volumes
 * from one reading of sysfs. The constructor does all the building: ReadSysfsUsbTree fills
 * m_Devices, AddRootHubs merges the root hubs of each controller, and AddDevice and AddDisks hang
 * everything else below them. After that the queries only look things up, and m_OpenHubs is the
 * one member they change. Nodes, hubs and devices refer to each other by index because the vectors
 * grow during the build. Drive letters are not part of that reading: they are worked out from the
 * block folder at each call.
 */
#include "platform/linux/sysfs_usb_topology.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/linux/host_drive_letters.h"
#include "platform/linux/sg_io_device.h"

namespace platform {
namespace {

// The class part of a disk node's driver key in AddDisks; interface paths are built with
// kDiskInterfaceGuid and kCdRomInterfaceGuid instead.
constexpr char kDiskDriveClassGuid[] = "{4d36e967-e325-11ce-bfc1-08002be10318}";
constexpr char kCdRomClassGuid[] = "{4d36e965-e325-11ce-bfc1-08002be10318}";
constexpr std::uint8_t kMassStorageClass = 0x08;
constexpr std::uint8_t kHidClass = 0x03;
// sysfs writes the protocol in hexadecimal and ReadInterface parses it with base 16, so the text
// "62" arrives as 0x62.
constexpr std::uint8_t kUasProtocol = 0x62;

bool SameText(const std::string& a, const std::string& b) {
    // The size test comes first so that std::equal cannot read past the end of a shorter b. The
    // lambda takes unsigned char because std::tolower is undefined for negative values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string Replace(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// Pads to four upper-case digits: vendor 0x12 and product 0xabcd give "VID_0012&PID_ABCD", 17
// characters, which the buffer holds with room to spare.
std::string UsbIds(const SysfsUsbDevice& device) {
    char ids[32];
    std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X", device.VendorId, device.ProductId);
    return ids;
}

// An INQUIRY text as it appears in a Windows instance id.
std::string IdText(const std::string& text, std::size_t width) {
    // Cuts first and then replaces one character by one, so the result is never longer than width:
    // "Tech/Disk 3.0" becomes "Tech_Disk_3.0".
    std::string cleaned = text.substr(0, std::min(width, text.size()));
    for (char& c : cleaned) {
        const unsigned char u = static_cast<unsigned char>(c);
        // A backslash separates the parts of an instance id and "#" takes its place in interface
        // paths; either one left inside a text would split the id in the wrong place.
        if (u <= 0x20 || u > 0x7E || c == '\\' || c == '#' || c == ',' || c == '/') {
            c = '_';
        }
    }
    return cleaned;
}

// Either fact is enough, so an interface without a driver link still counts by its protocol. The
// answer picks both the description and the "SCSI" or "USBSTOR" prefix of the disk id, which keeps
// the two in agreement.
bool IsUas(const SysfsUsbInterface& usbInterface) {
    return usbInterface.Protocol == kUasProtocol || usbInterface.Driver == "uas";
}

std::string InterfaceDescription(const SysfsUsbInterface& usbInterface,
                                 const std::string& product) {
    if (usbInterface.Class == kMassStorageClass) {
        return IsUas(usbInterface) ? "USB Attached SCSI (UAS) Mass Storage Device"
                                   : "USB Mass Storage Device";
    }
    if (usbInterface.Class == kHidClass) {
        return "USB Input Device";
    }
    return product.empty() ? "USB Device" : product;
}

std::string DeviceDescription(const SysfsUsbDevice& device, bool superSpeedBus) {
    // The order of the tests matters: the override wins over everything, and a hub is named as a
    // hub before its interfaces are looked at.
    if (!device.DescriptionOverride.empty()) {
        return device.DescriptionOverride;
    }
    if (device.IsHub()) {
        return superSpeedBus ? "Generic SuperSpeed USB Hub" : "Generic USB Hub";
    }
    if (device.Interfaces.size() == 1) {
        return InterfaceDescription(device.Interfaces.front(), device.Product);
    }
    if (device.Interfaces.size() > 1) {
        return "USB Composite Device";
    }
    return device.Product.empty() ? "USB Device" : device.Product;
}

// sda 0, sdb 1, sdaa 26; sr0 0.
int BlockNumber(const std::string& block) {
    if (block.size() > 2 && block.compare(0, 2, "sd") == 0) {
        int number = 0;
        for (std::size_t i = 2; i < block.size(); ++i) {
            // A partition name such as "sdb1" ends here with -1, since only whole disks have a
            // number.
            if (block[i] < 'a' || block[i] > 'z') {
                return -1;
            }
            // Letters count as digits 1 to 26, so "a" and "aa" stay different: "sdab" gives 1,
            // then 1 * 26 + 2 = 28, and the final minus one makes it 27.
            number = number * 26 + (block[i] - 'a' + 1);
        }
        return number - 1;
    }
    // CD-ROMs are counted apart from disks: sda and sr0 both give 0, so a number identifies a
    // device only together with its kind.
    if (block.size() > 2 && block.compare(0, 2, "sr") == 0 &&
        std::all_of(block.begin() + 2, block.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
        return std::stoi(block.substr(2));
    }
    return -1;
}

}  // namespace

// The interface name and logical unit at the end keep two identical disks apart. Vendor "Generic",
// model "Flash Disk", revision "8.07" on interface 1-2:1.0, unit 0, give
// "USBSTOR\DISK&VEN_GENERIC&PROD_FLASH_DISK&REV_8.07\1-2:1.0&0".
std::string SysfsDiskInstanceId(const SysfsUsbInterface& usbInterface,
                                const SysfsScsiDevice& scsi) {
    // Windows keeps device instance ids in upper case.
    std::string id = std::string(IsUas(usbInterface) ? "SCSI" : "USBSTOR") + "\\" +
                     (scsi.Type == 5 ? "CdRom" : "Disk") + "&Ven_" + IdText(scsi.Vendor, 8) +
                     "&Prod_" + IdText(scsi.Model, 16) + "&Rev_" + IdText(scsi.Revision, 4) + "\\" +
                     usbInterface.Name + "&" + std::to_string(scsi.Lun);
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

// Relies on the order ReadSysfsUsbTree returns: a hub comes before the devices behind it, so its
// entry in m_HubIndexOfDevice exists when they look for their parent. m_Nodes starts with one
// unused entry, which makes the tree root node 1.
SysfsUsbTopology::SysfsUsbTopology(const std::filesystem::path& root)
    : m_BlockRoot(root / "block"), m_Devices(ReadSysfsUsbTree(root)), m_Nodes(1) {
    Node treeRoot;
    treeRoot.InstanceId = "HTREE\\ROOT\\0";
    m_Nodes.push_back(treeRoot);
    // Must run before the loop, which needs the root hubs' entries in m_HubIndexOfDevice and
    // m_RootPortOffset.
    AddRootHubs(m_Devices);
    for (int i = 0; i < static_cast<int>(m_Devices.size()); ++i) {
        if (m_Devices[i].IsRootHub()) {
            continue;
        }
        // The parent: the root hub for a one-port path, else the hub named by the path before.
        const SysfsUsbDevice& device = m_Devices[i];
        // "1-2" has one port and belongs to "usb1"; "1-2.3" loses its last part and belongs to
        // "1-2".
        const std::string parent = device.Ports.size() == 1
                                       ? "usb" + std::to_string(device.Bus)
                                       : device.Name.substr(0, device.Name.rfind('.'));
        const auto hub = m_HubIndexOfDevice.find(parent);
        if (hub == m_HubIndexOfDevice.end()) {
            continue;  // behind a device that is not a hub: not reachable by a walk
        }
        // The last number of the path is the port on the direct parent. On a root hub it is
        // shifted into the merged numbering: with 16 USB 2 ports on bus 1, device 2-3 of the USB 3
        // bus sits on port 3 + 16 = 19.
        unsigned port = device.Ports.back();
        if (device.Ports.size() == 1) {
            port += m_RootPortOffset[device.Bus];
        }
        const int owner = hub->second;
        // A port number outside the hub is dropped, and so is a second device for a port already
        // taken: the first one keeps it. A dropped hub never enters m_HubIndexOfDevice, so the
        // devices behind it are dropped too.
        if (port == 0 || port > m_Hubs[owner].Ports.size() ||
            m_Hubs[owner].Ports[port - 1].Device >= 0) {
            continue;
        }
        m_Hubs[owner].Ports[port - 1].Device = i;
        AddDevice(i, m_Hubs[owner].Node);  // may add a hub: no reference into m_Hubs across it
        // AddDevice has just registered the hub under its name, so this lookup finds an existing
        // entry; done earlier, it would insert a wrong index 0.
        if (device.IsHub()) {
            m_Hubs[owner].Ports[port - 1].Hub = m_HubIndexOfDevice[device.Name];
        }
    }
}

// The parent is reached by index only after push_back, which may move all nodes. Children are
// appended, so the order of the calls is the order GetChild and GetSibling walk.
DevNode SysfsUsbTopology::AddNode(DevNode parent, Node node) {
    node.Parent = parent;
    const DevNode index = static_cast<DevNode>(m_Nodes.size());
    m_Nodes.push_back(std::move(node));
    m_Nodes[parent].Children.push_back(index);
    return index;
}

void SysfsUsbTopology::AddRootHubs(const std::vector<SysfsUsbDevice>& devices) {
    // The root hubs of one controller, USB 2 before USB 3, in the order of their lowest bus.
    std::vector<std::pair<std::string, std::vector<const SysfsUsbDevice*>>> controllers;
    for (const SysfsUsbDevice& device : devices) {
        if (!device.IsRootHub()) {
            continue;
        }
        // Without a serial the root hub's own name is the key, which makes it a controller of its
        // own.
        const std::string controller = device.Serial.empty() ? device.Name : device.Serial;
        auto found = std::find_if(controllers.begin(), controllers.end(),
                                  [&](const auto& entry) { return entry.first == controller; });
        if (found == controllers.end()) {
            controllers.push_back({controller, {}});
            found = controllers.end() - 1;
        }
        found->second.push_back(&device);
    }
    for (auto& [controller, rootHubs] : controllers) {
        // The sort is stable, so root hubs of equal version stay in bus order. The last one then
        // has the highest version, and it decides the id and description of the merged hub.
        std::stable_sort(rootHubs.begin(), rootHubs.end(),
                         [](const SysfsUsbDevice* a, const SysfsUsbDevice* b) {
                             return a->VersionMajor < b->VersionMajor;
                         });
        const unsigned version = rootHubs.back()->VersionMajor;
        Node node;
        node.InstanceId = std::string(version >= 3   ? "USB\\ROOT_HUB30\\"
                                      : version == 2 ? "USB\\ROOT_HUB20\\"
                                                     : "USB\\ROOT_HUB\\") +
                          controller;
        node.DriverKey = std::string(kUsbClassGuid) + "\\" + controller;
        node.Description = version >= 3 ? "USB Root Hub (USB 3.0)" : "USB Root Hub";
        Hub hub;
        // Taken from the instance id before the node is moved away on the next statement.
        // "USB\ROOT_HUB30\0000:00:14.0" turns into "USB#ROOT_HUB30#0000:00:14.0#" and the class
        // suffix.
        hub.Name = Replace(node.InstanceId, '\\', '#') + "#" + kUsbHubInterfaceGuid;
        hub.Node = AddNode(1, std::move(node));
        m_RootHubNodes.push_back(hub.Node);
        for (const SysfsUsbDevice* rootHub : rootHubs) {
            // The offset is the number of ports collected so far, so it must be read before the
            // resize: root hubs with 16 and 10 ports get offsets 0 and 16, and the merged hub has
            // 26 ports.
            m_RootPortOffset[rootHub->Bus] = static_cast<unsigned>(hub.Ports.size());
            // This is the index the merged hub gets when it is pushed after the loop; all root
            // hubs of the controller share it.
            m_HubIndexOfDevice[rootHub->Name] = static_cast<int>(m_Hubs.size());
            hub.Ports.resize(hub.Ports.size() + rootHub->MaxChild);
        }
        m_Hubs.push_back(std::move(hub));
    }
}

void SysfsUsbTopology::AddDevice(int deviceIndex, DevNode parentNode) {
    const SysfsUsbDevice& device = m_Devices[deviceIndex];
    // The bus decides, not the device: a hub counts as SuperSpeed when the root hub of its bus has
    // version 3 or higher.
    const bool superSpeedBus = std::any_of(m_Devices.begin(), m_Devices.end(), [&](const auto& d) {
        return d.IsRootHub() && d.Bus == device.Bus && d.VersionMajor >= 3;
    });
    Node node;
    node.InstanceId = "USB\\" + UsbIds(device) + "\\" + device.Name;
    node.DriverKey = std::string(kUsbClassGuid) + "\\" + device.Name;
    node.Description = DeviceDescription(device, superSpeedBus);
    node.UsbDevice = deviceIndex;
    const DevNode deviceNode = AddNode(parentNode, std::move(node));
    m_DeviceNode[deviceIndex] = deviceNode;
    // A hub gets an entry in m_Hubs with empty ports, which the constructor fills as it reaches
    // the devices behind it. Its own interfaces get no nodes.
    if (device.IsHub()) {
        Hub hub;
        hub.Name = "USB#" + UsbIds(device) + "#" + device.Name + "#" + kUsbHubInterfaceGuid;
        hub.Node = deviceNode;
        hub.Ports.resize(device.MaxChild);
        m_HubIndexOfDevice[device.Name] = static_cast<int>(m_Hubs.size());
        m_Hubs.push_back(std::move(hub));
        return;
    }
    // A single interface gets no node of its own; its disks hang directly under the device. A
    // device without interfaces falls through to the loop and gets no children.
    if (device.Interfaces.size() == 1) {
        AddDisks(device.Interfaces.front(), deviceNode);
        return;
    }
    for (const SysfsUsbInterface& usbInterface : device.Interfaces) {
        char mi[8];
        // The mask keeps the number to two digits, so "&MI_" plus digits and the closing zero take
        // 7 of the 8 bytes.
        std::snprintf(mi, sizeof mi, "&MI_%02X", usbInterface.Number & 0xFFu);
        // UsbDevice stays -1 on an interface node, which keeps it out of ListUsbClassDevices.
        Node child;
        child.InstanceId = "USB\\" + UsbIds(device) + mi + "\\" + device.Name;
        child.DriverKey = std::string(kUsbClassGuid) + "\\" + usbInterface.Name;
        child.Description = InterfaceDescription(usbInterface, device.Product);
        AddDisks(usbInterface, AddNode(deviceNode, std::move(child)));
    }
}

void SysfsUsbTopology::AddDisks(const SysfsUsbInterface& usbInterface, DevNode parentNode) {
    for (const SysfsScsiDevice& scsi : usbInterface.ScsiDevices) {
        Node disk;
        disk.IsCdRom = scsi.Type == 5;
        disk.InstanceId = SysfsDiskInstanceId(usbInterface, scsi);
        disk.DriverKey =
            std::string(disk.IsCdRom ? kCdRomClassGuid : kDiskDriveClassGuid) + "\\" + scsi.Address;
        disk.Description = scsi.Vendor + " " + scsi.Model + " USB Device";
        // Stays empty when the unit has no block device; the node is still in the tree, but
        // ListDeviceInterfaces and BlockOfInterfacePath pass over it.
        disk.Block = scsi.Block;
        disk.Partitions = scsi.Partitions;
        AddNode(parentNode, std::move(disk));
    }
}

bool SysfsUsbTopology::ListUsbClassDevices(std::vector<std::string>& instanceIds) {
    instanceIds.clear();
    // Root hubs come from their own list because their nodes have no UsbDevice, so the second loop
    // does not repeat them.
    for (const DevNode node : m_RootHubNodes) {
        instanceIds.push_back(m_Nodes[node].InstanceId);
    }
    for (const Node& node : m_Nodes) {
        if (node.UsbDevice >= 0) {
            instanceIds.push_back(node.InstanceId);
        }
    }
    return true;
}

UsbHubHandle SysfsUsbTopology::OpenHub(const std::string& deviceName) {
    // The "\\.\" prefix is optional, so a name from GetConnectionName can be passed in as it is.
    const std::string name =
        deviceName.rfind("\\\\.\\", 0) == 0 ? deviceName.substr(4) : deviceName;
    for (int i = 0; i < static_cast<int>(m_Hubs.size()); ++i) {
        if (SameText(m_Hubs[i].Name, name)) {
            // Each call adds a slot, so a hub opened twice has two independent handles. The handle
            // is the slot's index plus one, which makes the first handle 1.
            m_OpenHubs.push_back(i);
            return static_cast<UsbHubHandle>(m_OpenHubs.size());
        }
    }
    return kInvalidUsbHubHandle;
}

void SysfsUsbTopology::CloseHub(UsbHubHandle hub) {
    if (hub > 0 && hub <= static_cast<UsbHubHandle>(m_OpenHubs.size())) {
        // The slot is marked, not erased: erasing it would shift the handles behind it to other
        // hubs. Closing twice changes nothing.
        m_OpenHubs[hub - 1] = -1;
    }
}

const SysfsUsbTopology::Hub* SysfsUsbTopology::OpenedHub(UsbHubHandle hub) const {
    if (hub <= 0 || hub > static_cast<UsbHubHandle>(m_OpenHubs.size()) || m_OpenHubs[hub - 1] < 0) {
        return nullptr;
    }
    return &m_Hubs[m_OpenHubs[hub - 1]];
}

// Ports count from 1 as in the USB hub requests: a hub with 4 ports accepts 1 to 4. A closed
// handle or a port outside the range gives nullptr.
const SysfsUsbTopology::Port* SysfsUsbTopology::FindPort(UsbHubHandle hub, unsigned port) const {
    const Hub* opened = OpenedHub(hub);
    if (opened == nullptr || port == 0 || port > opened->Ports.size()) {
        return nullptr;
    }
    return &opened->Ports[port - 1];
}

// The count is capped before the cast; 300 ports would otherwise wrap to 44.
bool SysfsUsbTopology::GetHubPortCount(UsbHubHandle hub, std::uint8_t& portCount) {
    const Hub* opened = OpenedHub(hub);
    if (opened == nullptr) {
        return false;
    }
    // The hub descriptor's count is one byte.
    portCount = static_cast<std::uint8_t>(std::min<std::size_t>(opened->Ports.size(), 255));
    return true;
}

// An empty port is a valid answer: the result is true with a freshly reset info. False means a bad
// handle or port number.
bool SysfsUsbTopology::GetConnectionInfo(UsbHubHandle hub, unsigned port, UsbConnectionInfo& info) {
    const Port* found = FindPort(hub, port);
    if (found == nullptr) {
        return false;
    }
    info = UsbConnectionInfo{};
    if (found->Device >= 0) {
        const SysfsUsbDevice& device = m_Devices[found->Device];
        info.ConnectionStatus = UsbConnectionStatus::DeviceConnected;
        info.DeviceIsHub = device.IsHub();
        info.idVendor = device.VendorId;
        info.idProduct = device.ProductId;
        info.bDeviceClass = device.DeviceClass;
    }
    return true;
}

bool SysfsUsbTopology::GetConnectionName(UsbHubHandle hub, unsigned port, std::string& name) {
    const Port* found = FindPort(hub, port);
    // Fails for an empty port and for a device that is not a hub; the walk goes down a level only
    // where this succeeds.
    if (found == nullptr || found->Hub < 0) {
        return false;
    }
    name = m_Hubs[found->Hub].Name;
    return true;
}

bool SysfsUsbTopology::GetConnectionDriverKey(UsbHubHandle hub, unsigned port, std::string& key) {
    const Port* found = FindPort(hub, port);
    if (found == nullptr || found->Device < 0) {
        return false;
    }
    // The same text GetDriverKey gives for the device's node, so a port can be matched to its
    // place in the device tree. at() finds an entry because the constructor fills a port and calls
    // AddDevice together.
    key = m_Nodes[m_DeviceNode.at(found->Device)].DriverKey;
    return true;
}

bool SysfsUsbTopology::LocateRootNode(DevNode& node) {
    node = 1;
    return true;
}

bool SysfsUsbTopology::GetChild(DevNode node, DevNode& child) {
    // Node 0 stands for no node. False on an empty child list is how a walk learns that it has
    // reached a leaf.
    if (node == 0 || node >= m_Nodes.size() || m_Nodes[node].Children.empty()) {
        return false;
    }
    child = m_Nodes[node].Children.front();
    return true;
}

bool SysfsUsbTopology::GetSibling(DevNode node, DevNode& sibling) {
    // The tree root has neither parent nor siblings, so node 1 is refused along with 0.
    if (node <= 1 || node >= m_Nodes.size()) {
        return false;
    }
    const std::vector<DevNode>& brothers = m_Nodes[m_Nodes[node].Parent].Children;
    const auto at = std::find(brothers.begin(), brothers.end(), node);
    if (at == brothers.end() || at + 1 == brothers.end()) {
        return false;
    }
    sibling = *(at + 1);
    return true;
}

bool SysfsUsbTopology::GetParent(DevNode node, DevNode& parent) {
    if (node <= 1 || node >= m_Nodes.size()) {
        return false;
    }
    parent = m_Nodes[node].Parent;
    return true;
}

bool SysfsUsbTopology::GetDriverKey(DevNode node, std::string& key) {
    // An empty text counts as no answer; the tree root has neither driver key nor description and
    // fails here and in GetDeviceDescription.
    if (node == 0 || node >= m_Nodes.size() || m_Nodes[node].DriverKey.empty()) {
        return false;
    }
    key = m_Nodes[node].DriverKey;
    return true;
}

bool SysfsUsbTopology::GetDeviceDescription(DevNode node, std::string& description) {
    if (node == 0 || node >= m_Nodes.size() || m_Nodes[node].Description.empty()) {
        return false;
    }
    description = m_Nodes[node].Description;
    return true;
}

bool SysfsUsbTopology::GetInstanceId(DevNode node, std::string& instanceId) {
    if (node == 0 || node >= m_Nodes.size()) {
        return false;
    }
    instanceId = m_Nodes[node].InstanceId;
    return true;
}

// Volume numbers follow the node order, and QueryDosDevice counts through the same order to find
// them again. A change to one loop must be made in the other.
bool SysfsUsbTopology::ListVolumes(std::vector<VolumeEntry>& volumes) {
    volumes.clear();
    for (const Node& node : m_Nodes) {
        for (const std::string& partition : node.Partitions) {
            VolumeEntry volume;
            volume.InstanceId =
                "STORAGE\\Volume\\_??_" + Replace(node.InstanceId, '\\', '#') + "#" + partition;
            volume.PhysicalDeviceObjectName =
                "\\Device\\HarddiskVolume" + std::to_string(volumes.size() + 1);
            volumes.push_back(std::move(volume));
        }
    }
    return true;
}

bool SysfsUsbTopology::ListDeviceInterfaces(const std::string& classGuid,
                                            std::vector<DeviceInterfaceEntry>& interfaces) {
    interfaces.clear();
    // A class other than these two gives an empty list and still returns true.
    const bool disks = SameText(classGuid, kDiskInterfaceGuid);
    const bool cdRoms = SameText(classGuid, kCdRomInterfaceGuid);
    for (const Node& node : m_Nodes) {
        if (!node.Block.empty() && ((disks && !node.IsCdRom) || (cdRoms && node.IsCdRom))) {
            interfaces.push_back(
                {DeviceInterfacePath(node.InstanceId, classGuid), node.InstanceId});
        }
    }
    return true;
}

// Takes exactly a letter and a colon; "E:\" gives an empty result. The disk found may be one that
// is not behind USB and so has no node here.
std::string SysfsUsbTopology::BlockOfDriveName(const std::string& driveName) const {
    if (driveName.size() != 2 || driveName[1] != ':') {
        return {};
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(driveName[0])));
    return HostDiskOfDriveLetter(letter, sgio::ListHostDisks(m_BlockRoot.string()));
}

bool SysfsUsbTopology::QueryDosDevice(const std::string& driveName, std::string& target) {
    // The first volume of the disk the volume layer puts on that letter, named as ListVolumes
    // names it.
    const std::string block = BlockOfDriveName(driveName);
    if (block.empty()) {
        return false;
    }
    std::size_t volumes = 0;
    for (const Node& node : m_Nodes) {
        if (node.Block == block && !node.Partitions.empty()) {
            target = "\\Device\\HarddiskVolume" + std::to_string(volumes + 1);
            return true;
        }
        // Skips the volumes of earlier disks: if those hold two partitions, the first volume of
        // this disk is HarddiskVolume3. A disk without partitions, or without a node, ends in
        // false.
        volumes += node.Partitions.size();
    }
    return false;
}

std::string SysfsUsbTopology::BlockOfInterfacePath(const std::string& path) const {
    for (const Node& node : m_Nodes) {
        // The walk names every disk-level node with the disk class; a CD-ROM interface has its own.
        if (!node.Block.empty() &&
            (SameText(path, DeviceInterfacePath(node.InstanceId, kDiskInterfaceGuid)) ||
             (node.IsCdRom &&
              SameText(path, DeviceInterfacePath(node.InstanceId, kCdRomInterfaceGuid))))) {
            return node.Block;
        }
    }
    return {};
}

int SysfsUsbTopology::GetStorageDeviceNumber(const std::string& path) {
    // A drive ("\\.\E:") is the disk on its letter; anything else a disk interface path.
    const std::string block = path.size() == 6 && path.compare(0, 4, "\\\\.\\") == 0
                                  ? BlockOfDriveName(path.substr(4))
                                  : BlockOfInterfacePath(path);
    // An unknown path gives -1, as does a block name BlockNumber cannot read. "\\.\E:" with sdc on
    // that letter gives 2.
    return block.empty() ? -1 : BlockNumber(block);
}

int SysfsUsbTopology::GetDiskExtentsNumber(const std::string& path) {
    return GetStorageDeviceNumber(path);
}

}  // namespace platform
