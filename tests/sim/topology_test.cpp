// The USB tree a bridge bench writes: walked by the USB topology stand-in and by the built
// Hubwalk library (loaded as the station loads it), every bridge shows up on its port with the
// disk path its simulated device is registered under.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "hubwalk/abi/hubwalk_exports.h"
#include "platform/linux/sysfs_root.h"
#include "platform/usb_topology.h"
#include "sim/bench_file.h"
#include "sim/device_path.h"
#include "sim/topology/bench_topology.h"
#include "support/sim_bench_fixture.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

// One row describes a bridge and what the tests expect of it. A row with present set to false
// still has a port and a disk number, so its bridge is in the tree but its disk must not be
// listed.
struct Place {
    int slot;
    const char* port;  // "" takes the default, "1-<slot>"
    std::uint32_t disk;
    bool present;
};

// Root hub 1: a bridge on port 1, a hub on port 2 with bridges on its ports 1 and 4 and an
// empty bridge on port 2, the default port of slot 6; bus 2: a bridge behind two hubs.
const Place kPlaces[] = {
    {1, "1-1", 3, true},      {2, "1-2.1", 4, true},  {3, "1-2.4", 5, true},
    {4, "2-3.2.1", 30, true}, {5, "1-2.2", 6, false}, {6, "", 7, true},
};

// Turns the table into a bench configuration. Each drive gets a serial number that ends in its
// slot number, which lets a test tell which drive answered. The disk numbers differ from the slot
// numbers, so code that confuses the two is caught.
sim::BenchConfig BridgeBench() {
    sim::BenchConfig config;
    config.mode = sim::BenchMode::Bridge;
    for (const Place& place : kPlaces) {
        sim::SlotConfig slot;
        slot.slot = place.slot;
        slot.bridge.usbPort = place.port;
        slot.bridge.serial = "TOPO" + std::to_string(place.slot);
        slot.tester.diskNumber = place.disk;
        slot.drive.present = place.present;
        slot.drive.serialNumber = "SN-TOPO-" + std::to_string(place.slot);
        config.slots.push_back(slot);
    }
    return config;
}

class BenchTopologyTest : public oxbend_test::StationFolderTest {
protected:
    // Clears both ways of naming the sysfs root, the environment variable and the platform
    // setting, so a test starts from a known state whatever ran before it.
    void SetUp() override {
        ::unsetenv("OXBEND_SYSFS_ROOT");
        platform::SetSysfsRoot({});
    }
    void TearDown() override {
        // The bench has to go before the root is cleared: its destruction puts back the root it
        // found, which would otherwise undo the two clearing steps below.
        m_Bench.reset();
        ::unsetenv("OXBEND_SYSFS_ROOT");
        platform::SetSysfsRoot({});
    }

    // ListVlDevice of the built library, bound by name as the station binds it.
    std::unique_ptr<ROOT_Device> ListThroughHubwalk() {
        void* library = ::dlopen(HUBWALK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        // The function returns a value, so the fatal ASSERT macros cannot be used here; the
        // failure is recorded and the code goes on to a plain check for null.
        EXPECT_NE(library, nullptr) << ::dlerror();
        auto root = std::make_unique<ROOT_Device>();
        // A zeroed record has a MapCount of 0, so if the library or its export cannot be found the
        // caller gets an empty list to walk rather than stray memory.
        std::memset(root.get(), 0, sizeof(ROOT_Device));
        if (library == nullptr) {
            return root;
        }
        const auto listVlDevice =
            reinterpret_cast<ListVlDeviceFunction>(::dlsym(library, hubwalk::kListVlDeviceExport));
        EXPECT_NE(listVlDevice, nullptr);
        if (listVlDevice != nullptr) {
            listVlDevice(root.get());
        }
        ::dlclose(library);
        return root;
    }

    std::unique_ptr<sim::Bench> m_Bench;
};

TEST_F(BenchTopologyTest, HubwalkFindsEveryBridgeOnItsPortWithTheRegisteredPath) {
    m_Bench = sim::Bench::Create(BridgeBench());
    ASSERT_NE(m_Bench->Topology(), nullptr);
    const auto root = ListThroughHubwalk();

    // The list is indexed by port key so that the check does not depend on the order in which
    // Hubwalk walks the tree.
    std::map<std::string, std::string> pathByKey;
    for (std::uint32_t i = 0; i < root->MapCount; ++i) {
        pathByKey[root->Map[i].PortKey] = root->Map[i].DevicePath;
    }
    // Port keys as Hubwalk gives them: root hub, then one digit per port ("1201": port 1 of the
    // hub on root port 2 of the first root hub).
    const std::map<int, std::string> keyBySlot = {{1, "11"},     {2, "1201"}, {3, "1204"},
                                                  {4, "230201"}, {5, "1202"}, {6, "16"}};
    for (const Place& place : kPlaces) {
        // For example, slot 4 on "2-3.2.1" has the key "230201": root hub 2, root port 3, then 02
        // and 01 for the ports behind the two hubs. Slot 6 has no port text, takes "1-6", and so
        // has the key "16".
        const std::string key = keyBySlot.at(place.slot);
        // The count is checked first because operator[] on the map would add an empty entry for a
        // missing key and hide the reason for the failure. The bridge without a drive must be
        // found as well, with "NULL" for its path.
        ASSERT_EQ(pathByKey.count(key), 1u) << "slot " << place.slot << " key " << key;
        const std::string expected = place.present ? m_Bench->DevicePath(place.slot) : "NULL";
        EXPECT_EQ(pathByKey[key], expected) << "slot " << place.slot;
    }
    // Six bridges are mapped, but slot 5 has no drive, which leaves five disks.
    EXPECT_EQ(root->MappedDiskCount, 5u);
}

TEST_F(BenchTopologyTest, TheStationReachesEachDriveThroughHubwalksList) {
    m_Bench = sim::Bench::Create(BridgeBench());
    const auto root = ListThroughHubwalk();
    // Copies the list into the record the station's commands work from, so the commands below
    // reach the drives through what Hubwalk found and not through the bench.
    RefillRootDevice([&](ROOT_Device& record) { std::memcpy(&record, root.get(), sizeof record); });
    platform::VirtualTimeScope virtualTime;

    int reached = 0;
    for (std::uint32_t i = 0; i < root->MapCount; ++i) {
        if (std::strcmp(root->Map[i].DevicePath, "NULL") == 0) {
            continue;
        }
        // Drive numbers count from 1 while the map counts from 0. Skipped "NULL" entries keep
        // their place, so the number follows the position in the list and not the count of drives
        // reached.
        CTesterCommand command(i + 1, LinkMode::kU2A);
        std::uint8_t identify[512] = {};
        ASSERT_TRUE(command.IdentifyDevice(identify)) << root->Map[i].PortKey;
        // The serial number is the ten-word field at word 10 of the IDENTIFY data, 20 characters
        // long.
        const std::string serial = sim_test::AtaString(identify, 10, 10);
        // Finds the slot whose registered path equals the one in the list and gives its serial
        // number. If no slot matches, the text returned equals no drive's serial number, so the
        // comparison fails.
        const std::string expected = [&] {
            for (const Place& place : kPlaces) {
                if (m_Bench->DevicePath(place.slot) == root->Map[i].DevicePath) {
                    return "SN-TOPO-" + std::to_string(place.slot);
                }
            }
            return std::string("(no slot)");
        }();
        // The field is longer than the serial number put into it, so the comparison covers just
        // the length of the expected text.
        EXPECT_EQ(serial.substr(0, expected.size()), expected) << root->Map[i].PortKey;
        ++reached;
    }
    // Without this count the test would pass on an empty list, as the loop would check nothing.
    EXPECT_EQ(reached, 5);
    // The station's record outlives this test, so it is zeroed to keep the bench's paths from
    // reaching later tests.
    RefillRootDevice([](ROOT_Device& record) { std::memset(&record, 0, sizeof record); });
}

TEST_F(BenchTopologyTest, TheTopologyStandInListsEachDiskWithItsNumberAndBlockDevice) {
    m_Bench = sim::Bench::Create(BridgeBench());
    const fs::path sysfs = m_Bench->Topology()->SysfsRoot();
    // Creating the bench has already pointed the platform at its tree; the test sets no root
    // itself.
    EXPECT_EQ(platform::SysfsRoot(), sysfs);
    const auto topology = platform::OpenUsbTopology();
    std::vector<platform::DeviceInterfaceEntry> disks;
    ASSERT_TRUE(topology->ListDeviceInterfaces(platform::kDiskInterfaceGuid, disks));
    std::map<std::string, std::string> listed;
    for (const auto& disk : disks) {
        listed[disk.Path] = disk.InstanceId;
    }
    EXPECT_EQ(listed.size(), 5u);
    for (const Place& place : kPlaces) {
        const std::string path = m_Bench->DevicePath(place.slot);
        EXPECT_EQ(path, sim::BridgeDevicePath(m_Bench->Slot(place.slot)->config));
        // DevicePath gives a path for the empty slot too, so the check is that this path is
        // missing from the list.
        EXPECT_EQ(listed.count(path), place.present ? 1u : 0u) << path;
        if (!place.present) {
            continue;
        }
        EXPECT_EQ(topology->GetStorageDeviceNumber(path), static_cast<int>(place.disk)) << path;
        // The block device is expected in a "dev" folder beside the sysfs root, under the
        // kernel-style name of its disk number: disk 3 is "sdd" and disk 30 is "sdae".
        EXPECT_EQ(platform::DiskPathToBlockDevice(path),
                  sysfs.parent_path() / "dev" / sim::DiskBlockName(place.disk));
        // The station's own device-number request reaches the simulated device: the same number.
        const platform::DeviceHandle handle =
            platform::OpenDevice(path, platform::DeviceAccess::kQueryOnly);
        std::uint32_t number = 0;
        EXPECT_TRUE(platform::DeviceGetNumber(handle, number));
        EXPECT_EQ(number, place.disk);
        platform::CloseDevice(handle);
    }
}

TEST_F(BenchTopologyTest, TheTreeLivesAsLongAsTheBenchAndTheRootGoesBack) {
    ::setenv("OXBEND_SYSFS_ROOT", (Root() / "earlier").c_str(), 1);
    // The earlier root is set before the bench is created, since the bench has to note it in order
    // to put it back later.
    m_Bench = sim::Bench::Create(BridgeBench());
    const fs::path sysfs = m_Bench->Topology()->SysfsRoot();
    EXPECT_TRUE(fs::is_directory(sysfs / "bus" / "usb" / "devices" / "1-2.4"));
    // A library loaded at run time finds the tree through the environment.
    EXPECT_EQ(std::string(std::getenv("OXBEND_SYSFS_ROOT")), sysfs.string());
    // Destroying the bench removes its tree from the disk and restores the earlier root, both in
    // the environment and in what SysfsRoot returns.
    m_Bench.reset();
    EXPECT_FALSE(fs::exists(sysfs));
    EXPECT_EQ(std::string(std::getenv("OXBEND_SYSFS_ROOT")), (Root() / "earlier").string());
    EXPECT_EQ(platform::SysfsRoot(), Root() / "earlier");

    // A tester bench writes no tree and leaves the root alone.
    m_Bench = sim::Bench::Create(sim_test::OneSlotBench(sim::BenchMode::Tester));
    EXPECT_EQ(m_Bench->Topology(), nullptr);
    EXPECT_EQ(platform::SysfsRoot(), Root() / "earlier");
}

TEST(BenchTopologyNames, UsbPortTexts) {
    struct Row {
        const char* port;
        std::vector<unsigned> numbers;  // empty: refused
    };
    // The rows mark the limits: bus 1 to 127, port 1 to 255, and at most seven ports after the
    // bus. "127-255.1.1.1.1.1.1" has seven and is accepted; the last row has eight and is refused.
    // Signs, spaces and empty parts are refused too.
    const Row rows[] = {
        {"1-2", {1, 2}},
        {"1-2.3", {1, 2, 3}},
        {"127-255.1.1.1.1.1.1", {127, 255, 1, 1, 1, 1, 1, 1}},
        {"3-10.12", {3, 10, 12}},
        {"", {}},
        {"1", {}},
        {"0-1", {}},
        {"1-0", {}},
        {"128-1", {}},
        {"1-256", {}},
        {"1-2.", {}},
        {"1-.2", {}},
        {"1-2..3", {}},
        {"1-2.x", {}},
        {" 1-2", {}},
        {"1-+2", {}},
        {"1-1.1.1.1.1.1.1.1", {}},  // eight hubs deep
    };
    for (const Row& row : rows) {
        const auto numbers = sim::ParseUsbPort(row.port);
        if (row.numbers.empty()) {
            EXPECT_FALSE(numbers) << row.port;
        } else {
            // This must be fatal, because the next line dereferences the result.
            ASSERT_TRUE(numbers) << row.port;
            EXPECT_EQ(*numbers, row.numbers) << row.port;
        }
    }
}

TEST(BenchTopologyNames, DiskBlockNamesFollowTheKernelsOrder) {
    // The letters count without a zero digit, so each length starts again at "a": 26 one-letter
    // names fill 0 to 25, the 676 two-letter names fill 26 to 701, and 702 is the first with three
    // letters.
    const std::pair<std::uint32_t, const char*> rows[] = {
        {0, "sda"},   {1, "sdb"},    {25, "sdz"},   {26, "sdaa"},
        {27, "sdab"}, {701, "sdzz"}, {702, "sdaaa"}};
    for (const auto& [number, name] : rows) {
        EXPECT_EQ(sim::DiskBlockName(number), name) << number;
    }
}

TEST(BenchTopologyNames, BridgePortsThatMakeNoTreeAreRefused) {
    struct Row {
        std::vector<std::string> ports;
        const char* problem;  // "" when the ports make one tree
    };
    // The slot named in the message depends on the clash. For two bridges on one port it is the
    // later slot; for a bridge on a port that another bridge needs as its hub, it is the slot on
    // the hub port. Two bridges on "1-2" count as the first kind.
    const Row rows[] = {
        {{"1-1", "1-2.1", "1-2.2", "2-1"}, ""},
        {{"", ""}, ""},  // the defaults differ by slot
        {{"1-1", "1-x"}, "slot 2: UsbPort \"1-x\" is not <bus>-<port>[.<port>...]"},
        {{"1-2.1", "1-2.1"}, "slot 2: another bridge is on USB port 1-2.1"},
        {{"1-2", "1-2.3"}, "slot 1: USB port 1-2 is the hub of another bridge"},
        {{"1-2", "1-2"}, "slot 2: another bridge is on USB port 1-2"},
    };
    for (const Row& row : rows) {
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Bridge;
        for (std::size_t i = 0; i < row.ports.size(); ++i) {
            sim::SlotConfig slot;
            // Slots count from 1, so the two empty texts in the second row stand for "1-1" and
            // "1-2" and do not clash.
            slot.slot = static_cast<int>(i + 1);
            slot.bridge.usbPort = row.ports[i];
            config.slots.push_back(slot);
        }
        EXPECT_EQ(sim::CheckBridgePorts(config), row.problem);
    }
}

// Reading a bench file applies the same port check and hands its message back through the error
// text. The path is written with a backslash, as the station writes paths, and has to resolve to
// the file in the test's folder.
TEST_F(BenchTopologyTest, ABenchFileWithClashingPortsIsRefused) {
    oxbend_test::WriteBytes(Root() / "bench.ini",
                            "[Bench]\r\nMode=Bridge\r\n[Slot 1]\r\nUsbPort=1-4\r\n"
                            "[Slot 2]\r\nUsbPort=1-4.1\r\nBridgeProduct=Other\r\n");
    std::string error;
    EXPECT_FALSE(sim::ReadBenchFile(".\\bench.ini", &error));
    EXPECT_EQ(error, "slot 1: USB port 1-4 is the hub of another bridge");
}

}  // namespace
