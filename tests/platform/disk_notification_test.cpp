// Disk-interface notifications over a USB fixture tree: changes made inside a DiskTreeChange are
// delivered when it ends, the watcher thread notices changes made behind its back, and a
// registration hears nothing once it is gone.
#include "platform/disk_notification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "platform/linux/sysfs_root.h"
#include "platform/usb_topology.h"
#include "support/station_folder_fixture.h"

namespace {

using platform::DiskInterfaceEvent;

// Records events as text, "+" for an arrival and "-" for a removal, each followed by the path. The
// callback holds a pointer to this object, so the log must outlive the registration that uses it.
// The lock is needed because the watcher thread can add events while the test thread takes them.
class EventLog {
public:
    platform::DiskInterfaceCallback Callback() {
        return [this](DiskInterfaceEvent event, const std::string& path) {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Events.push_back((event == DiskInterfaceEvent::Arrival ? "+" : "-") + path);
        };
    }
    // Swapping empties the log under the lock, so each call returns just the events since the
    // previous one.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<std::string> events;
        events.swap(m_Events);
        return events;
    }

private:
    std::mutex m_Lock;
    std::vector<std::string> m_Events;
};

class DiskNotification : public ::testing::Test {
protected:
    DiskNotification() : m_Folder(false), m_Tree(m_Folder.Path() / "sys") {
        m_Tree.AddRootHub(1, 2, 4, "0000:00:14.0");
        AddBridge("1-1", "sdb");
        platform::SetSysfsRoot(m_Folder.Path() / "sys");
        // With no timed watching, events in the first test come from ended changes and explicit
        // checks. The watcher test sets its own interval.
        platform::SetDiskWatchInterval(0);
    }
    ~DiskNotification() override {
        // The interval and the root are process-wide settings. They are put back in the destructor
        // body, which runs before the members are destroyed, so the root no longer points into the
        // folder when that goes away.
        platform::SetDiskWatchInterval(500);
        platform::SetSysfsRoot({});
    }

    // AddBridge and Path both build their fixture here, so the path a test expects matches the
    // bridge in the tree for the same port and block name.
    static platform::BridgeFixture Bridge(const std::string& block) {
        platform::BridgeFixture bridge;
        bridge.Block = block;
        return bridge;
    }
    void AddBridge(const std::string& port, const std::string& block) {
        m_Tree.AddBridge(port, Bridge(block));
    }
    static std::string Path(const std::string& port, const std::string& block) {
        return platform::UsbFixtureTree::BridgeDiskPath(port, Bridge(block));
    }

    oxbend_test::StationFolder m_Folder;
    platform::UsbFixtureTree m_Tree;
};

TEST_F(DiskNotification, AChangeIsDeliveredWhenItEndsRemovalsFirst) {
    EventLog first;
    EventLog second;
    auto one = platform::RegisterDiskInterfaceNotification(first.Callback());
    auto two = platform::RegisterDiskInterfaceNotification(second.Callback());
    ASSERT_NE(one, nullptr);
    // The disk present at registration raises nothing.
    platform::CheckDiskInterfaces();
    EXPECT_TRUE(first.Take().empty());

    {
        const platform::DiskTreeChange change;
        // The steps are made out of order on purpose: 1-3 before 1-2, and the removal last.
        // Delivery puts the removal first and then the arrivals as 1-2, 1-3.
        AddBridge("1-3", "sdd");
        AddBridge("1-2", "sdc");
        m_Tree.RemoveDevice("1-1");
        EXPECT_TRUE(first.Take().empty());
    }
    const std::vector<std::string> expected = {"-" + Path("1-1", "sdb"), "+" + Path("1-2", "sdc"),
                                               "+" + Path("1-3", "sdd")};
    EXPECT_EQ(first.Take(), expected);
    EXPECT_EQ(second.Take(), expected);

    // Ending one registration silences that log only; the first still hears the next removal.
    two.reset();
    {
        const platform::DiskTreeChange change;
        m_Tree.RemoveDevice("1-2");
    }
    EXPECT_EQ(first.Take(), std::vector<std::string>{"-" + Path("1-2", "sdc")});
    EXPECT_TRUE(second.Take().empty());

    one.reset();
    {
        const platform::DiskTreeChange change;
        m_Tree.RemoveDevice("1-3");
    }
    EXPECT_TRUE(first.Take().empty());
}

TEST_F(DiskNotification, TheWatcherThreadNoticesAChangeMadeBehindItsBack) {
    platform::SetDiskWatchInterval(10);
    EventLog log;
    auto registration = platform::RegisterDiskInterfaceNotification(log.Callback());
    // No DiskTreeChange surrounds this, so nothing but the watcher thread can report it. The
    // interval was set before registering.
    AddBridge("1-4", "sde");
    std::vector<std::string> events;
    // Real time: the watcher looks every 10 ms; allow a slow machine plenty.
    for (int wait = 0; wait < 500 && events.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Each Take empties the log, so the loop must stop at the first non-empty result or it
        // would lose the event. It gives up after 500 waits of 10 ms, about 5 seconds.
        events = log.Take();
    }
    EXPECT_EQ(events, std::vector<std::string>{"+" + Path("1-4", "sde")});
    registration.reset();
}

TEST_F(DiskNotification, AnEmptyCallbackIsRefused) {
    EXPECT_EQ(platform::RegisterDiskInterfaceNotification({}), nullptr);
}

}  // namespace
