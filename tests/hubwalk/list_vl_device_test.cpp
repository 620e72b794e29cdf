/*
 * Runs ListVlDevice over simulated USB trees and compares its two results, the ROOT_Device record
 * and the logs under Configuration/System. Ports are listed depth first, each hub followed by its
 * own ports. The map is a narrower list: it begins at the first port with a disk path, leaves out
 * hubs, and keeps later ports without a disk as NULL. LogEnabled is read from the record before
 * the call clears it, so it has to be set again for every call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "hubwalk/Class/ctrl_device.h"
#include "platform/linux/sysfs_root.h"
#include "usb_tree_fixture.h"

namespace {

using platform::BridgeFixture;
using platform::UsbFixtureTree;

BridgeFixture Bridge(const char* block, const char* model) {
    BridgeFixture bridge;
    bridge.Block = block;
    bridge.Model = model;
    return bridge;
}

class ListVlDeviceTest : public UsbTreeFolderTest {
protected:
    // Root hub 1 with three ports; a hub with four ports on port 2: nothing, a disk, a keyboard,
    // a disk.
    void BuildExampleTree() {
        Tree().AddRootHub(1, 2, 3, "0000:00:1d.0");
        Tree().AddHub("1-2", 4);
        Tree().AddBridge("1-2.2", m_First);
        Tree().AddKeyboard("1-2.3");
        Tree().AddBridge("1-2.4", m_Second);
    }
    std::unique_ptr<ROOT_Device> Call(std::uint8_t logEnabled) {
        auto root = std::make_unique<ROOT_Device>();
        // Filled with a non-zero pattern so that any byte the call fails to clear shows up.
        // LogEnabled must be set afterwards, or the pattern would overwrite it.
        std::memset(root.get(), 0xA5, sizeof(ROOT_Device));
        root->LogEnabled = logEnabled;
        hubwalk::ListVlDevice(root.get());
        return root;
    }

    // Kept as members because the expected disk paths are computed from the same fixtures that
    // built the tree.
    BridgeFixture m_First = Bridge("sdb", "FirstDisk");
    BridgeFixture m_Second = Bridge("sdc", "SecondDisk");
};

TEST_F(ListVlDeviceTest, ExampleTreeGivesTheLogLinesAndCounts) {
    BuildExampleTree();
    const std::string first = UsbFixtureTree::BridgeDiskPath("1-2.2", m_First);
    const std::string second = UsbFixtureTree::BridgeDiskPath("1-2.4", m_Second);
    // One path is spelled out in full, so the later comparisons do not rest on the helper alone.
    ASSERT_EQ(first,
              "\\\\?\\USBSTOR#DISK&VEN_JMICRON&PROD_FIRSTDISK&REV_0508#1-2.2:1.0&0#"
              "{53f56307-b6bf-11d0-94f2-00a0c91efb8b}");

    const auto root = Call(1);

    // Keys grow along the path: root hub 1 and port 2 give 12, and port 2 of the hub there gives
    // 1202. The keyboard on 1203 is written as NULL, just like an empty port.
    EXPECT_EQ(SystemLog("pSlRootDevInfo.log"),
              "11=NULL\r\n12=IsHubExists\r\n1201=NULL\r\n"
              "1202=" +
                  first + "\r\n1203=NULL\r\n1204=" + second + "\r\n13=NULL\r\n");
    // Ports 11 and 1201 come before the first disk and are dropped, and hub 12 lies before it too.
    // Ports 1203 and 13 follow it, so they stay as NULL.
    EXPECT_EQ(SystemLog("pSlMapping.log"),
              "1202=" + first + "\r\n1203=NULL\r\n1204=" + second + "\r\n13=NULL\r\n");
    // Three root ports plus four hub ports; empty ports and the hub's own port count as well.
    EXPECT_EQ(root->PortCount, 7u);
    EXPECT_EQ(root->MapCount, 4u);
    EXPECT_EQ(root->MappedDiskCount, 2u);
    const char* mapKeys[] = {"1202", "1203", "1204", "13"};
    const std::string mapPaths[] = {first, "NULL", second, "NULL"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(root->Map[i].PortKey, mapKeys[i]);
        EXPECT_EQ(std::string(root->Map[i].DevicePath), mapPaths[i]);
    }
    EXPECT_EQ(root->Port[1].IsHub, 1);
    EXPECT_EQ(root->Port[3].IsMassStorage, 1);
    EXPECT_EQ(root->Port[4].IsMassStorage, 0);  // the keyboard
    EXPECT_EQ(root->Port[4].DevicePath[0], 0);
    // The call clears the whole record: flags, reserved bytes, text tails and unused entries.
    EXPECT_EQ(root->LogEnabled, 0);
    EXPECT_EQ(root->Reserved[0] | root->Reserved[1] | root->Reserved3, 0);
    // The key "1202" has its terminator at index 4, so the tail that must be zero begins at index
    // 5.
    const auto* tail = reinterpret_cast<const unsigned char*>(&root->Map[0].PortKey[5]);
    EXPECT_TRUE(std::all_of(tail, tail + 255, [](unsigned char c) { return c == 0; }));
    // Seven entries are in use, and the 121 checked here complete the table of 128.
    const auto* unused = reinterpret_cast<const unsigned char*>(&root->Port[7]);
    EXPECT_TRUE(std::all_of(unused, unused + 121 * sizeof(ROOT_PortEntry),
                            [](unsigned char c) { return c == 0; }));
}

TEST_F(ListVlDeviceTest, TheDiskPathMapsBackToItsBlockDevice) {
    BuildExampleTree();
    const std::string first = UsbFixtureTree::BridgeDiskPath("1-2.2", m_First);
    EXPECT_EQ(platform::DiskPathToBlockDevice(first), Root() / "dev" / "sdb");
}

TEST_F(ListVlDeviceTest, WithoutLoggingExistingLogsStayUntouchedAndTheRecordIsTheSame) {
    BuildExampleTree();
    std::ofstream(Root() / "Configuration" / "System" / "pSlMapping.log") << "old";
    const auto root = Call(0);
    EXPECT_EQ(SystemLog("pSlMapping.log"), "old");
    // With logging off, a missing log is not created either.
    EXPECT_FALSE(
        std::filesystem::exists(Root() / "Configuration" / "System" / "pSlRootDevInfo.log"));
    const auto logged = Call(1);
    // The two calls were given different LogEnabled values, so equal bytes also depend on that
    // flag being cleared.
    EXPECT_EQ(std::memcmp(root.get(), logged.get(), sizeof(ROOT_Device)), 0);
}

TEST_F(ListVlDeviceTest, PortsWithoutADiskGiveAnEmptyMapAndAnEmptyMappingLog) {
    Tree().AddRootHub(1, 2, 2, "0000:00:1d.0");
    Tree().AddKeyboard("1-1");
    // A mass-storage device without its disk node: a NULL line, and not the first disk.
    Tree().AddDevice("1-2", platform::UsbDeviceFixture{});
    Tree().AddInterface("1-2", platform::UsbInterfaceFixture{});
    const auto root = Call(1);
    EXPECT_EQ(root->PortCount, 2u);
    EXPECT_EQ(root->MapCount, 0u);
    // The flag and the path are independent: the port counts as mass storage, but without a disk
    // path it does not start the map.
    EXPECT_EQ(root->Port[1].IsMassStorage, 1);
    EXPECT_EQ(root->Port[1].DevicePath[0], 0);
    EXPECT_EQ(SystemLog("pSlRootDevInfo.log"), "11=NULL\r\n12=NULL\r\n");
    // With logging on, the mapping log is created even when it has no lines to hold.
    EXPECT_TRUE(std::filesystem::exists(Root() / "Configuration" / "System" / "pSlMapping.log"));
    EXPECT_EQ(SystemLog("pSlMapping.log"), "");
}

TEST_F(ListVlDeviceTest, OnlyDiskOnTheLastPortAndHubsBetweenDisks) {
    Tree().AddRootHub(1, 2, 3, "0000:00:1d.0");
    Tree().AddBridge("1-1", Bridge("sdb", "A"));
    Tree().AddHub("1-2", 1);
    Tree().AddBridge("1-3", Bridge("sdc", "B"));
    const auto root = Call(1);
    EXPECT_EQ(SystemLog("pSlRootDevInfo.log").find("12=IsHubExists\r\n") != std::string::npos,
              true);
    ASSERT_EQ(root->MapCount, 3u);  // 11, 1201 (empty hub port), 13: the hub's own port is absent
    EXPECT_STREQ(root->Map[0].PortKey, "11");
    EXPECT_STREQ(root->Map[1].PortKey, "1201");
    EXPECT_STREQ(root->Map[1].DevicePath, "NULL");
    EXPECT_STREQ(root->Map[2].PortKey, "13");
    // The NULL entry for 1201 takes a place in the map but is not counted as a disk.
    EXPECT_EQ(root->MappedDiskCount, 2u);
}

TEST_F(ListVlDeviceTest, NoRootHubGivesEmptyCountsAndEmptyLogs) {
    const auto root = Call(1);
    EXPECT_EQ(root->PortCount, 0u);
    EXPECT_EQ(root->MapCount, 0u);
    EXPECT_EQ(SystemLog("pSlRootDevInfo.log"), "");
}

TEST_F(ListVlDeviceTest, AMissingLogFolderSkipsTheLogsButFillsTheRecord) {
    BuildExampleTree();
    std::filesystem::remove_all(Root() / "Configuration");
    // Logging is requested here, yet the missing folder is neither created nor allowed to stop the
    // walk.
    const auto root = Call(1);
    EXPECT_EQ(root->MapCount, 4u);
    EXPECT_FALSE(std::filesystem::exists(Root() / "Configuration"));
}

TEST_F(ListVlDeviceTest, NullRecordDoesNothing) {
    // The file must exist for this check to mean anything, since the debug log is written only
    // when it is already there.
    std::ofstream(Root() / "dout.log").flush();
    hubwalk::ListVlDevice(nullptr);
    EXPECT_EQ(ReadFile("dout.log"), "");
}

// Calls the walk below ListVlDevice, so that the per-controller tables can be inspected. The
// context borrows a raw pointer to the topology, which therefore has to stay alive until
// GetUSBDeviceInfo returns; the result is used after both are gone.
std::unique_ptr<hubwalk::HCD_DEVICE> Walk() {
    const auto topology = platform::OpenUsbTopology();
    hubwalk::USBDevice context;
    context.Topology = topology.get();
    auto hcd = std::make_unique<hubwalk::HCD_DEVICE>();
    hubwalk::GetUSBDeviceInfo(context, *hcd);
    return hcd;
}

TEST_F(ListVlDeviceTest, MorePortsThanTheTablesHoldStopAtTheirEnds) {
    // Root hub 1: 99 ports, then a hub of 60 ports on port 100 with a disk on its last port.
    Tree().AddRootHub(1, 2, 100, "0000:00:14.0");
    Tree().AddHub("1-100", 60);
    Tree().AddBridge("1-100.60", Bridge("sdb", "Late"));
    // Together with bus 1 this makes 21 root hubs, to run past USB_DEVICE_HCD_MAX.
    for (unsigned bus = 2; bus <= 21; ++bus) {
        Tree().AddRootHub(bus, 2, 1, "controller" + std::to_string(bus));
    }
    const auto hcd = Walk();
    EXPECT_EQ(hcd->TotalHCD, hubwalk::USB_DEVICE_HCD_MAX);
    // The 100 root ports leave room for 28 of the hub's 60 ports. The last stored key therefore
    // ends in 1C, which is 28 in hexadecimal, and the disk on hub port 60 falls outside.
    EXPECT_EQ(hcd->Hub[0].TotalPort, 128);
    EXPECT_STREQ(hcd->Hub[0].Port[127].PortKey, "164011C");  // hub port 28
    // Root hub 1 filling its table does not stop the walk from going on to the next root hub.
    EXPECT_EQ(hcd->Hub[1].TotalPort, 1);
    EXPECT_STREQ(hcd->Hub[19].Port[0].PortKey, "21");  // root hub 20: "2" + port 1

    // The record holds 128 ports: root hub 1 fills it, the disk behind was never reached.
    const auto root = Call(1);
    EXPECT_EQ(root->PortCount, 128u);
    EXPECT_STREQ(root->Port[127].PortKey, "164011C");
    EXPECT_EQ(root->MapCount, 0u);
}

}  // namespace
