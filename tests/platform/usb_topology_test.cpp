/*
 * Runs the USB topology queries on a sysfs tree made in a temporary station folder and checks that
 * they answer in Windows terms: instance ids, hub paths, driver keys and volume names. A test
 * first adds hubs and devices to the tree, then opens a topology and works through hub handles or
 * device nodes. The sysfs root is a process-wide setting, so the fixture sets it before each test
 * and clears it afterwards. Names such as "1-2.3" follow the kernel's scheme: bus 1, port 2, then
 * port 3 of the hub there.
 */
#include "platform/usb_topology.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "platform/linux/sysfs_root.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::UsbFixtureTree;

class UsbTopologyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Tree = std::make_unique<UsbFixtureTree>(m_Folder / "sys");
        platform::SetSysfsRoot(m_Folder / "sys");
    }
    void TearDown() override {
        // Both sources of the root are cleared, since either would otherwise carry over into later
        // tests of the same process.
        platform::SetSysfsRoot({});
        ::unsetenv("OXBEND_SYSFS_ROOT");
    }

    // The order of these members matters: m_Folder is initialised from m_Station, and destruction
    // in reverse order drops the tree object before the station folder.
    oxbend_test::StationFolder m_Station{false};
    const fs::path m_Folder = m_Station.Path();
    std::unique_ptr<UsbFixtureTree> m_Tree;
};

TEST_F(UsbTopologyTest, Usb3ControllerBecomesOneRootHubWithUsb2PortsFirst) {
    // Buses 2 and 1 share one controller address, so their ports appear as one hub with 6 + 4 = 10
    // ports. The USB 3 bus is added first to show that the order of adding does not decide the
    // port order. The controller at 1d.0 has only a USB 2 bus and stays a hub of its own.
    m_Tree->AddRootHub(2, 3, 4, "0000:00:14.0");
    m_Tree->AddRootHub(1, 2, 6, "0000:00:14.0");
    m_Tree->AddRootHub(3, 2, 2, "0000:00:1d.0");
    platform::BridgeFixture bridge;
    bridge.Block = "sdc";
    m_Tree->AddBridge("2-1", bridge);  // first USB 3 port: port 7 of the controller
    m_Tree->AddKeyboard("1-6");

    const auto topology = platform::OpenUsbTopology();
    std::vector<std::string> ids;
    ASSERT_TRUE(topology->ListUsbClassDevices(ids));
    // The list may hold more than the root hubs, so only a minimum is asked for, enough to index
    // the first two entries.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], "USB\\ROOT_HUB30\\0000:00:14.0");
    EXPECT_EQ(ids[1], "USB\\ROOT_HUB20\\0000:00:1d.0");

    // The path is the instance id with '#' for each backslash, between the "\\.\" prefix and the
    // GUID of the USB hub interface class.
    const platform::UsbHubHandle hub = topology->OpenHub(
        "\\\\.\\USB#ROOT_HUB30#0000:00:14.0#{f18a0e88-c30c-11d0-8815-00a0c906bed8}");
    ASSERT_NE(hub, platform::kInvalidUsbHubHandle);
    std::uint8_t ports = 0;
    ASSERT_TRUE(topology->GetHubPortCount(hub, ports));
    EXPECT_EQ(ports, 10);
    struct {
        unsigned port;
        platform::UsbConnectionStatus status;
    } cases[] = {{1, platform::UsbConnectionStatus::NoDeviceConnected},
                 {6, platform::UsbConnectionStatus::DeviceConnected},
                 {7, platform::UsbConnectionStatus::DeviceConnected},
                 {8, platform::UsbConnectionStatus::NoDeviceConnected}};
    // Ports count from 1. The keyboard at "1-6" is port 6, and the bridge at "2-1" follows the six
    // USB 2 ports as 6 + 1 = 7.
    for (const auto& c : cases) {
        platform::UsbConnectionInfo info;
        ASSERT_TRUE(topology->GetConnectionInfo(hub, c.port, info)) << c.port;
        EXPECT_EQ(info.ConnectionStatus, c.status) << c.port;
        EXPECT_FALSE(info.DeviceIsHub);
    }
    platform::UsbConnectionInfo info;
    // Port 11 is one past the last of the ten ports.
    EXPECT_FALSE(topology->GetConnectionInfo(hub, 11, info));
    std::string key;
    ASSERT_TRUE(topology->GetConnectionDriverKey(hub, 7, key));
    // The key ends in the device's own sysfs name, so the combined port 7 has been turned back
    // into port 1 of bus 2.
    EXPECT_EQ(key, "{36fc9e60-c465-11cf-8056-444553540000}\\2-1");
    topology->CloseHub(hub);
    // A closed handle must be refused, not answered from old data.
    EXPECT_FALSE(topology->GetHubPortCount(hub, ports));
}

TEST_F(UsbTopologyTest, HubsOnPortsAndTheDeviceTree) {
    m_Tree->AddRootHub(1, 2, 2, "c1");
    m_Tree->AddHub("1-2", 4);
    platform::BridgeFixture bridge;
    bridge.Block = "sdb";
    bridge.Partitions = {"sdb1", "sdb2"};
    m_Tree->AddBridge("1-2.3", bridge);

    const auto topology = platform::OpenUsbTopology();
    const auto root =
        topology->OpenHub("\\\\.\\USB#ROOT_HUB20#c1#{f18a0e88-c30c-11d0-8815-00a0c906bed8}");
    std::string name;
    // Nothing is plugged into port 1, so there is no name to return.
    EXPECT_FALSE(topology->GetConnectionName(root, 1, name));
    ASSERT_TRUE(topology->GetConnectionName(root, 2, name));
    EXPECT_EQ(name, "USB#VID_05E3&PID_0610#1-2#{f18a0e88-c30c-11d0-8815-00a0c906bed8}");
    // The connection name comes without the "\\.\" prefix; the caller adds it before opening the
    // hub.
    const auto hub = topology->OpenHub("\\\\.\\" + name);
    std::uint8_t ports = 0;
    ASSERT_TRUE(topology->GetHubPortCount(hub, ports));
    EXPECT_EQ(ports, 4);

    // Root node -> root hub -> hub -> bridge -> disk.
    platform::DevNode node = 0;
    ASSERT_TRUE(topology->LocateRootNode(node));
    const char* chain[] = {"USB\\ROOT_HUB20\\c1", "USB\\VID_05E3&PID_0610\\1-2",
                           "USB\\VID_152D&PID_0578\\1-2.3",
                           "USBSTOR\\DISK&VEN_JMICRON&PROD_GENERIC&REV_0508\\1-2.3:1.0&0"};
    for (const char* expected : chain) {
        // The same variable is input and output, so GetChild must read the parent before it writes
        // the child. Each pass goes one level down.
        ASSERT_TRUE(topology->GetChild(node, node)) << expected;
        std::string id;
        ASSERT_TRUE(topology->GetInstanceId(node, id));
        EXPECT_EQ(id, expected);
    }
    platform::DevNode none = 0;
    // The disk is the end of the chain: its partitions are reported as volumes, not as child
    // nodes.
    EXPECT_FALSE(topology->GetChild(node, none));
    EXPECT_FALSE(topology->GetSibling(node, none));
    platform::DevNode parent = 0;
    ASSERT_TRUE(topology->GetParent(node, parent));
    std::string description;
    ASSERT_TRUE(topology->GetDeviceDescription(parent, description));
    EXPECT_EQ(description, "USB Mass Storage Device");

    std::vector<platform::VolumeEntry> volumes;
    ASSERT_TRUE(topology->ListVolumes(volumes));
    ASSERT_EQ(volumes.size(), 2u);
    // Volume numbers start at 1, so the second entry, index 1, is HarddiskVolume2.
    EXPECT_EQ(volumes[1].PhysicalDeviceObjectName, "\\Device\\HarddiskVolume2");
    std::vector<platform::DeviceInterfaceEntry> disks;
    ASSERT_TRUE(topology->ListDeviceInterfaces(platform::kDiskInterfaceGuid, disks));
    ASSERT_EQ(disks.size(), 1u);
    // The number follows the letter of the block device, counted from 0.
    EXPECT_EQ(topology->GetStorageDeviceNumber(disks[0].Path), 1);  // sdb
    EXPECT_EQ(topology->GetStorageDeviceNumber("\\\\.\\E:"), -1);
    std::string target;
    EXPECT_FALSE(topology->QueryDosDevice("E:", target));
}

TEST_F(UsbTopologyTest, DiskPathMapsBackToTheBlockDeviceBesideTheRoot) {
    m_Tree->AddRootHub(1, 2, 2, "c1");
    platform::BridgeFixture bridge;
    bridge.Block = "sdq";
    bridge.Vendor = "Ven dor#1";  // cut to 8 characters, blank and "#" replaced
    m_Tree->AddBridge("1-1", bridge);
    const std::string path = UsbFixtureTree::BridgeDiskPath("1-1", bridge);
    // "Ven dor#1" has nine characters: the cut drops the '1', and the rest becomes VEN_DOR_. A '#'
    // left in place would look like a field separator of the path.
    EXPECT_EQ(path,
              "\\\\?\\USBSTOR#DISK&VEN_VEN_DOR_&PROD_GENERIC&REV_0508#1-1:1.0&0#"
              "{53f56307-b6bf-11d0-94f2-00a0c91efb8b}");
    EXPECT_EQ(platform::DiskPathToBlockDevice(path), m_Folder / "dev" / "sdq");
    std::string lower = path;
    // Windows treats device paths without regard to case, so a lower-case copy must find the same
    // disk. The cast to unsigned char is needed because tolower is undefined for negative values
    // other than EOF.
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(platform::DiskPathToBlockDevice(lower), m_Folder / "dev" / "sdq");
    // The whole path must match; a known path with something appended is not accepted.
    EXPECT_TRUE(platform::DiskPathToBlockDevice(path + "x").empty());

    m_Tree->RemoveDevice("1-1");
    // The same path gives nothing once the device is gone, so an earlier answer must not be kept.
    EXPECT_TRUE(platform::DiskPathToBlockDevice(path).empty());
}

TEST_F(UsbTopologyTest, RootComesFromTheSettingThenTheEnvironmentThenSys) {
    // SetUp has already chosen a root, which would hide the environment variable and the default.
    platform::SetSysfsRoot({});
    ::unsetenv("OXBEND_SYSFS_ROOT");
    EXPECT_EQ(platform::SysfsRoot(), "/sys");
    EXPECT_EQ(platform::BlockDeviceFolder(), "/dev");
    ::setenv("OXBEND_SYSFS_ROOT", (m_Folder / "other" / "sys/").c_str(), 1);
    // The slash at the end of the variable is dropped. For std::filesystem the parent of
    // "other/sys/" is "other/sys", so keeping it could put the device folder inside the root
    // instead of beside it.
    EXPECT_EQ(platform::SysfsRoot(), m_Folder / "other" / "sys");
    EXPECT_EQ(platform::BlockDeviceFolder(), m_Folder / "other" / "dev");
    // The variable is still set here, which shows that the explicit setting wins.
    platform::SetSysfsRoot(m_Folder / "sys");
    EXPECT_EQ(platform::SysfsRoot(), m_Folder / "sys");
}

TEST_F(UsbTopologyTest, AMissingTreeHasNoRootHubs) {
    platform::SetSysfsRoot(m_Folder / "nothing");
    const auto topology = platform::OpenUsbTopology();
    std::vector<std::string> ids;
    // A missing tree counts as a machine without USB: the call succeeds with an empty list.
    ASSERT_TRUE(topology->ListUsbClassDevices(ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(topology->OpenHub("\\\\.\\USB#ROOT_HUB20#x#{f18a0e88-c30c-11d0-8815-00a0c906bed8}"),
              platform::kInvalidUsbHubHandle);
}

}  // namespace
