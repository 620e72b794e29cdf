/*
 * Pins down the text keys that name USB ports. Stations have stored these keys, so a change in
 * their format would break the match with saved data, odd forms included. One test builds a large
 * tree and compares the keys from the walk with a table, another calls NextPortKey directly, and
 * the rest check the order in which ports receive their keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hubwalk/Class/ctrl_device.h"
#include "usb_tree_fixture.h"

namespace {

// One expected key. Entries that are not hubs get a disk, whose path identifies the port; hubs
// have no such path and are found by the key itself.
struct KeyCase {
    const char* linuxName;  // bus = root hub number (one controller per bus), then the port path
    bool isHub;
    const char* key;
};

// Port paths from the root hub and the keys stations have stored for them.
constexpr KeyCase kKeyCases[] = {
    {"1-1", false, "11"},           {"1-2", true, "12"},
    {"1-2.1", false, "1201"},       {"1-2.3", true, "1203"},
    {"1-2.3.2", false, "120302"},   {"1-2.4", false, "1204"},
    {"1-3", false, "13"},           {"1-10", false, "1A"},
    {"1-16", false, "110"},         {"1-17", true, "111"},
    {"1-17.1", false, "111001"},    {"1-18", false, "1112"},
    {"3-11", true, "3B"},           {"3-11.2", false, "3B002"},
    {"3-12", false, "30C"},         {"2-2.11", true, "220B"},
    {"2-2.11.1", false, "220B001"}, {"2-2.12", false, "2200C"},
    {"12-1", false, "11"},          {"12-3", false, "13"},
};

class PortKeyTest : public UsbTreeFolderTest {};

TEST_F(PortKeyTest, KeysOfTheWalkFollowTheStoredRule) {
    // Eighteen ports take the key through its changes of form: port 10 gives 1A, port 16 gives 110
    // and port 18 gives 1112.
    Tree().AddRootHub(1, 2, 18, "c1");
    Tree().AddRootHub(2, 2, 2, "c2");
    Tree().AddRootHub(3, 2, 12, "c3");
    // These only fill the places up to bus 12. Its ports 1 and 3 get the keys 11 and 13, the same
    // as on bus 1, so a key is not unique across controllers.
    for (unsigned bus = 4; bus <= 11; ++bus) {
        Tree().AddRootHub(bus, 2, 1, "c" + std::to_string(bus));
    }
    Tree().AddRootHub(12, 2, 3, "c12");
    Tree().AddHub("1-2", 4);
    Tree().AddHub("1-2.3", 2);
    Tree().AddHub("1-17", 1);
    Tree().AddHub("2-2", 12);
    Tree().AddHub("2-2.11", 1);
    Tree().AddHub("3-11", 2);
    for (const KeyCase& c : kKeyCases) {
        if (!c.isHub) {
            platform::BridgeFixture bridge;
            // All disks can share one block name, because the match uses the port path inside the
            // device path.
            bridge.Block = "sdz";
            Tree().AddBridge(c.linuxName, bridge);
        }
    }
    auto root = std::make_unique<ROOT_Device>();
    hubwalk::ListVlDevice(root.get());

    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.linuxName);
        // The '#' in front and the ':' behind delimit the name, so 1-1 does not also match 1-10 or
        // 1-17.1.
        const std::string marker = std::string("#") + c.linuxName + ":1.0&0#";
        int found = 0;
        for (std::uint32_t i = 0; i < root->PortCount; ++i) {
            const ROOT_PortEntry& port = root->Port[i];
            const bool match = c.isHub
                                   ? (port.IsHub == 1 && std::string(port.PortKey) == c.key)
                                   : std::string(port.DevicePath).find(marker) != std::string::npos;
            if (match) {
                ++found;
                EXPECT_STREQ(port.PortKey, c.key);
            }
        }
        // Zero would mean that the port was not listed, and two that the match is ambiguous.
        EXPECT_EQ(found, 1);
    }
}

TEST(PortKeyRule, EachCaseOfTheRule) {
    // The next key is built from the previous one, the depth and the port number. Port numbers
    // appear in hexadecimal, so port 16 after "1F" gives "110". An empty previous key is allowed:
    // port 3 then gives "03".
    struct {
        const char* key;
        int depth;
        unsigned port;
        const char* next;
    } cases[] = {
        {"1", 0, 1, "11"},     {"11", 0, 2, "12"},       {"1F", 0, 16, "110"},
        {"110", 0, 17, "111"}, {"1202", 1, 1, "1201"},   {"12", 2, 5, "1225"},
        {"10", 0, 1, "11"},    {"3B011", 1, 2, "3B002"}, {"", 0, 3, "03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hubwalk::NextPortKey(c.key, c.depth, c.port), c.next) << c.key;
    }
}

TEST_F(PortKeyTest, HubWithFourPortsIsListedBeforeTheNextRootPort) {
    Tree().AddRootHub(1, 2, 3, "c1");
    Tree().AddHub("1-2", 4);
    auto root = std::make_unique<ROOT_Device>();
    hubwalk::ListVlDevice(root.get());
    // A hub's own entry comes first, then its ports, and only then the next root port.
    const char* expected[] = {"11", "12", "1201", "1202", "1203", "1204", "13"};
    ASSERT_EQ(root->PortCount, 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(root->Port[i].PortKey, expected[i]);
    }
}

TEST_F(PortKeyTest, AUsb3ControllerIsOneRootHubWithItsUsb2PortsFirst) {
    Tree().AddRootHub(1, 2, 2, "0000:00:14.0");
    // The same controller name as bus 1 makes both buses one root hub, whose port numbers run on:
    // USB 2 ports 1 and 2, then USB 3 ports as 3 and 4. Device 2-1 is therefore port 3, with key
    // 13 at index 2.
    Tree().AddRootHub(2, 3, 2, "0000:00:14.0");
    platform::BridgeFixture bridge;
    bridge.Block = "sdb";
    bridge.Uas = true;
    Tree().AddBridge("2-1", bridge);
    auto root = std::make_unique<ROOT_Device>();
    hubwalk::ListVlDevice(root.get());
    ASSERT_EQ(root->PortCount, 4u);
    EXPECT_STREQ(root->Port[2].PortKey, "13");
    EXPECT_EQ(root->Port[2].IsMassStorage, 1);
    // A disk attached through UAS is listed under SCSI instead of USBSTOR, and only this start of
    // the path is compared.
    EXPECT_EQ(std::string(root->Port[2].DevicePath).rfind("\\\\?\\SCSI#DISK&VEN_", 0), 0u);
}

}  // namespace
