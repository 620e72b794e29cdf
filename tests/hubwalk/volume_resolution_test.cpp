// Drive letters exist only on Windows: these tests answer the volume and DOS-device questions
// the way a Windows PC would, over a fixture tree, and check the choices of the resolution.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hubwalk/Class/ctrl_device.h"
#include "platform/linux/host_drive_letters.h"
#include "platform/linux/sg_io_device.h"
#include "platform/linux/sysfs_usb_topology.h"
#include "usb_tree_fixture.h"

namespace {

// Replaces the volume, DOS-device and device-number answers of the sysfs topology with tables that
// a test fills, while the rest still comes from the fixture tree. A test builds the tree, fills
// the tables, then lets WalkFirstPort run GetUSBDeviceInfo and checks the letter and names left in
// the first port. The tables must be complete before the walk, since the queries are answered
// during it. The last test uses the plain sysfs topology instead, to check the Linux rule for
// letters.
class WindowsLikeTopology : public platform::SysfsUsbTopology {
public:
    using SysfsUsbTopology::SysfsUsbTopology;

    bool ListVolumes(std::vector<platform::VolumeEntry>& volumes) override {
        volumes = Volumes;
        return true;
    }
    bool QueryDosDevice(const std::string& driveName, std::string& target) override {
        // A drive name missing from the table counts as nonexistent: the result is false and
        // target stays untouched.
        const auto found = DosDevices.find(driveName);
        if (found == DosDevices.end()) {
            return false;
        }
        target = found->second;
        return true;
    }
    int GetStorageDeviceNumber(const std::string& path) override {
        // A listed path wins over the tree even when its number is -1, which lets a test make a
        // query fail for a disk the tree does hold.
        const auto found = DriveNumbers.find(path);
        return found != DriveNumbers.end() ? found->second
                                           : SysfsUsbTopology::GetStorageDeviceNumber(path);
    }
    int GetDiskExtentsNumber(const std::string& path) override {
        // Gives the same number as the other query; the counter is what shows that the walk came
        // this way.
        ++ExtentQueries;
        return GetStorageDeviceNumber(path);
    }

    std::vector<platform::VolumeEntry> Volumes;
    std::map<std::string, std::string> DosDevices;
    std::map<std::string, int> DriveNumbers;
    int ExtentQueries = 0;
};

class VolumeResolutionTest : public UsbTreeFolderTest {
protected:
    // Starts from a new record on each call. The returned reference points into m_Hcd, so it is
    // valid until the next walk replaces that record. The context keeps only the address of the
    // topology, which must therefore outlive the walk.
    hubwalk::PORT_STATUS& WalkFirstPort(WindowsLikeTopology& topology) {
        m_Context.Topology = &topology;
        m_Hcd = std::make_unique<hubwalk::HCD_DEVICE>();
        hubwalk::GetUSBDeviceInfo(m_Context, *m_Hcd);
        return m_Hcd->Hub[0].Port[0];
    }

    hubwalk::USBDevice m_Context;
    std::unique_ptr<hubwalk::HCD_DEVICE> m_Hcd;
};

TEST_F(VolumeResolutionTest, TheDosDeviceTestIsASubstringTest) {
    Tree().AddRootHub(1, 2, 1, "c1");
    platform::BridgeFixture bridge;
    bridge.Block = "sdb";
    Tree().AddBridge("1-1", bridge);
    WindowsLikeTopology topology(Root() / "sys");
    topology.Volumes = {
        {"STORAGE\\VOLUME\\OTHER", "\\Device\\HarddiskVolume7"},
        {"STORAGE\\VOLUME\\USBSTOR\\DISK&VEN_JMICRON&PROD_GENERIC&REV_0508\\1-1:1.0&0",
         "\\Device\\HarddiskVolume1"}};
    // "\Device\HarddiskVolume12" contains "\Device\HarddiskVolume1", so E: is chosen although F:
    // names the volume exactly.
    topology.DosDevices = {{"E:", "\\Device\\HarddiskVolume12"},
                           {"F:", "\\Device\\HarddiskVolume1"}};
    const hubwalk::PORT_STATUS& port = WalkFirstPort(topology);
    EXPECT_STREQ(port.PhysicalDeviceObjectName, "\\Device\\HarddiskVolume1");
    EXPECT_STREQ(port.DriverLetter, "\\\\.\\E:");
}

TEST_F(VolumeResolutionTest, TheCdRomPassStartsBehindThePcsOwnVolumes) {
    Tree().AddRootHub(1, 2, 1, "c1");
    Tree().AddDevice("1-1", platform::UsbDeviceFixture{});
    const std::string storage = Tree().AddInterface("1-1", platform::UsbInterfaceFixture{});
    platform::ScsiDiskFixture cdRom;
    // SCSI device type 5 is a CD/DVD drive, which is why the expected device ID says CDROM.
    cdRom.Type = 5;
    cdRom.Block = "sr0";
    Tree().AddScsiDisk(storage, cdRom);
    WindowsLikeTopology topology(Root() / "sys");
    topology.Volumes = {{"STORAGE\\VOLUME\\A", "\\Device\\HarddiskVolume1"},
                        {"STORAGE\\VOLUME\\B", "\\Device\\HarddiskVolume2"}};
    // Both letters answer 0, so the number alone cannot tell them apart. A search that began at C:
    // would stop there; D: in the result shows that C: was passed over.
    topology.DriveNumbers = {{"\\\\.\\C:", 0}, {"\\\\.\\D:", 0}};
    const hubwalk::PORT_STATUS& port = WalkFirstPort(topology);
    EXPECT_STREQ(port.DeviceID, "USBSTOR\\CDROM&VEN_JMICRON&PROD_GENERIC&REV_0508\\1-1:1.0&0");
    EXPECT_STREQ(port.DriverLetter, "\\\\.\\D:");
    EXPECT_GT(topology.ExtentQueries, 0);  // a CD-ROM after Windows XP: the disk extents
}

TEST_F(VolumeResolutionTest, NothingFoundLeavesTheDriveLetterEmpty) {
    Tree().AddRootHub(1, 2, 1, "c1");
    platform::BridgeFixture bridge;
    bridge.Block = "sdb";
    Tree().AddBridge("1-1", bridge);
    WindowsLikeTopology topology(Root() / "sys");
    // The disk's own number cannot be had (-1), and every drive letter fails to open (-1 too):
    // that must not count as a match.
    topology.DriveNumbers = {{platform::UsbFixtureTree::BridgeDiskPath("1-1", bridge), -1}};
    const hubwalk::PORT_STATUS& port = WalkFirstPort(topology);
    // No volumes are listed, so there is no object name to find, and the device numbers are the
    // only other way to a letter.
    EXPECT_EQ(port.DriverLetter[0], 0);
    EXPECT_EQ(port.PhysicalDeviceObjectName[0], 0);
}

TEST_F(VolumeResolutionTest, EveryListedVolumeIsLoggedAlsoOneWhoseIdCannotBeRead) {
    Tree().AddRootHub(1, 2, 1, "c1");
    platform::BridgeFixture bridge;
    bridge.Block = "sdb";
    Tree().AddBridge("1-1", bridge);
    WindowsLikeTopology topology(Root() / "sys");
    const std::string own =
        "STORAGE\\VOLUME\\USBSTOR\\DISK&VEN_JMICRON&PROD_GENERIC&REV_0508\\1-1:1.0&0";
    // The first volume has an empty ID and must neither match nor end the search: the second one
    // is the bridge's and leads to G:.
    topology.Volumes = {{"", "\\Device\\HarddiskVolume1"}, {own, "\\Device\\HarddiskVolume2"}};
    topology.DosDevices = {{"G:", "\\Device\\HarddiskVolume2"}};
    std::ofstream(Root() / "dout.log").flush();
    m_Context.LogEnabled = 1;
    const hubwalk::PORT_STATUS& port = WalkFirstPort(topology);
    EXPECT_STREQ(port.DriverLetter, "\\\\.\\G:");
    const std::string log = ReadFile("dout.log");
    // Two volumes give three ID lines: the empty one, the bridge's, and the bridge's again just
    // before its object name. The text is searched for, not compared whole, because the walk may
    // log more around it.
    EXPECT_NE(log.find("szCompInstanceId : \r\nszCompInstanceId : " + own +
                       "\r\nszCompInstanceId : " + own +
                       "\r\nRegistry Propert(SPDRP_PHYSICAL_DEVICE_OBJECT_NAME) : "
                       "\\Device\\HarddiskVolume2\r\n"),
              std::string::npos)
        << log;
}

// On Linux a disk's letter is the one the volume layer opens it by: the machine's disks in the
// kernel's naming order from D on. A disk with a volume is found through its DOS device name, one
// without through its device number; both give the letter of the same rule.
TEST_F(VolumeResolutionTest, ADiskGetsTheLetterTheVolumeLayerOpensItBy) {
    struct Case {
        std::vector<std::string> partitions;
        std::vector<std::string> machineDisks;  // besides the bridge's
        const char* letter;
    };
    // Letters count whole disks from D:, so sda is D: and sdb is E:. A second partition or a later
    // disk such as sdc shifts nothing, and without sda the bridge's sdb moves up to D:.
    const std::vector<Case> cases = {
        {{"sdb1"}, {"sda"}, "\\\\.\\E:"},
        {{}, {"sda"}, "\\\\.\\E:"},
        {{"sdb1", "sdb2"}, {"sda", "sdc"}, "\\\\.\\E:"},
        {{"sdb1"}, {}, "\\\\.\\D:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter + std::string(" partitions ") + std::to_string(c.partitions.size()) +
                     " other disks " + std::to_string(c.machineDisks.size()));
        // Each case needs an empty tree: an sda left from the case before would turn the last
        // case's D: into E:.
        std::filesystem::remove_all(Root() / "sys");
        platform::UsbFixtureTree tree(Root() / "sys");
        tree.AddRootHub(1, 2, 1, "c1");
        platform::BridgeFixture bridge;
        bridge.Block = "sdb";
        bridge.Partitions = c.partitions;
        tree.AddBridge("1-1", bridge);
        // An empty folder under block is enough for a disk to take its place in the naming order.
        for (const std::string& disk : c.machineDisks) {
            std::filesystem::create_directories(Root() / "sys" / "block" / disk);
        }
        platform::SysfsUsbTopology topology(Root() / "sys");
        m_Context.Topology = &topology;
        m_Hcd = std::make_unique<hubwalk::HCD_DEVICE>();
        hubwalk::GetUSBDeviceInfo(m_Context, *m_Hcd);
        const hubwalk::PORT_STATUS& port = m_Hcd->Hub[0].Port[0];
        EXPECT_STREQ(port.DriverLetter, c.letter);
        // The volume layer's rule puts the bridge's disk on that letter.
        EXPECT_EQ(platform::HostDiskOfDriveLetter(
                      c.letter[4], platform::sgio::ListHostDisks((Root() / "sys" / "block").string())),
                  "sdb");
    }
}

}  // namespace
