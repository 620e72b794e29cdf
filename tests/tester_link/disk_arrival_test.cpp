// Disk arrival and removal on the main page, with the built Hubwalk library walking a simulated
// bridge bench whose drives are pulled and plugged while the page is shown. The notifications
// are delivered when PullDrive and PlugDrive return (no watcher thread runs), and the test waits
// for the arrival threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench_mapping_fixture.h"
#include "tester_link/disk_arrival.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping.h"

namespace {

using oxbend_test::BenchPlace;
using Log = std::vector<std::string>;

// Drives the path from a pulled or plugged drive to the mapping file, gDeviceNum and the page's
// log of timers and identify calls. Start scans and registers the page, then Pull and Plug cause
// one event and return what the page logged for it. Ports count from 0 and slots from 1, so port 2
// is slot 3; a drive number is likewise the device list index plus 1. The mapping type decides
// which port a drive gets and under which key its path is stored.
class DiskArrivalTest : public oxbend_test::BenchMappingTest {
protected:
    // The interval must be 0 before a page registers, so that events arrive inside PullDrive and
    // PlugDrive.
    DiskArrivalTest() { platform::SetDiskWatchInterval(0); }
    ~DiskArrivalTest() override {
        // The page's arrival object goes first, so none is alive when the interval is set back.
        m_Arrival.reset();
        platform::SetDiskWatchInterval(500);
    }

    // The bench, a Scan with `type`, then the page registered for notifications. Bench slots in
    // `pulledFirst` are pulled before the Scan.
    void Start(std::int32_t type, const std::vector<int>& pulledFirst = {},
               const std::vector<BenchPlace>& places = {{"1-1.1", 1}, {"1-1.3", 2}, {"1-1.4", 3}}) {
        // The order matters: drives are pulled before the Scan so that it does not see them, and
        // the type is set before the Scan reads it. Registration comes last, and the log is
        // emptied so that tests see the entries of their own events. A failed ASSERT here leaves
        // Start but not the calling test.
        BuildBench(places);
        for (int slot : pulledFirst) {
            ASSERT_TRUE(m_Bench->PullDrive(slot));
        }
        gMappingType = type;
        RefreshPortMapping(m_Page);
        m_Arrival = std::make_unique<CDiskArrival>(m_Page);
        m_Arrival->RegisterDiskNotification();
        m_Page.TakeLog();
    }
    Log Plug(int benchSlot) {
        EXPECT_TRUE(m_Bench->PlugDrive(benchSlot));
        // Arrivals are handled on threads of their own; taking the log before they end could miss
        // the identify entry.
        m_Arrival->WaitForArrivalThreads();
        return m_Page.TakeLog();
    }
    Log Pull(int benchSlot) {
        EXPECT_TRUE(m_Bench->PullDrive(benchSlot));
        m_Arrival->WaitForArrivalThreads();
        return m_Page.TakeLog();
    }
    // Gives the tiles and bars a visible state, so a reset, or its absence, can be told from a
    // tile that was blank all along.
    void ShowOnEveryTile(const std::string& text) {
        for (int index = 0; index < 32; ++index) {
            m_Page.Tile(index).SetText(text);
            m_Page.Bar(index).SetPos(40);
        }
    }

    std::unique_ptr<CDiskArrival> m_Arrival;
};

// Bench slot 2 is at list index 2, behind an empty hub port. Type 1 keeps that index as the port,
// while types 0 and 2 close the gap and give it port 1.
struct RemovalCase {
    std::int32_t type;
    int port;  // the port of bench slot 2 after the Scan
    const char* key;
    int timer;
};

TEST_F(DiskArrivalTest, APulledDriveLeavesItsPortAndItsTileIsResetTenTicksLater) {
    const RemovalCase cases[] = {
        {0, 1, kSymbolicTempKey, 5},
        {1, 2, kSymbolicLinkKey, 4},
        {2, 1, kSymbolicLinkKey, 4},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // Paths and keys stored by the previous type would otherwise steer this Scan.
        std::filesystem::remove(Root() / "MP_SSD_NODE" / "AutoMapping.ini");
        Start(c.type);
        ASSERT_EQ(Port(c.port, c.key), PathOf(2));

        const std::string timer = std::to_string(c.timer);
        EXPECT_EQ(Pull(2), (Log{"kill timer " + timer, "set timer " + timer + " 100"}));
        // Type 0 forgets the run's path; the others keep the port with an empty path.
        EXPECT_EQ(Port(c.port, c.key), c.type == 0 ? "<absent>" : "");

        ShowOnEveryTile("Pass");
        m_Arrival->OnTimer(c.timer == 4 ? 5 : 4);  // the other timer's count is its own
        // Stops one tick short of the limit, so nothing may have changed yet; the single tick
        // after the checks completes the count and stops the timer.
        for (int tick = 1; tick < CDiskArrival::kResetTicks; ++tick) {
            m_Arrival->OnTimer(c.timer);
        }
        EXPECT_EQ(m_Page.Tile(c.port).GetText(), "Pass");
        EXPECT_EQ(m_Page.TakeLog(), Log{});

        m_Arrival->OnTimer(c.timer);
        EXPECT_EQ(m_Page.TakeLog(), Log{"kill timer " + timer});
        EXPECT_EQ(m_Page.Tile(c.port).GetText(), "");
        EXPECT_EQ(m_Page.Tile(c.port).BackgroundColor(), oxbend_test::kGrayText);
        EXPECT_EQ(m_Page.Bar(c.port).GetPos(), 0);
        // Port 0 still holds bench slot 1.
        EXPECT_EQ(m_Page.Tile(0).GetText(), "Pass");
        // Start assigns new objects to these pointers, and an assignment builds the new one before
        // the old one goes. Clearing them here keeps two benches or two registered pages from
        // existing together.
        m_Arrival.reset();
        m_Bench.reset();
    }
}

// The empty hub port keeps its place: port 1 stores its key with the path "NULL", and slot 2 stays
// unmapped. The plugged drive returns to port 2, list index 2, hence drive 3.
TEST_F(DiskArrivalTest, TypeOneRelearnsEveryPortAndIdentifiesThePluggedSlot) {
    Start(1);
    Pull(2);
    EXPECT_EQ(Plug(2), Log{"identify 2 drive 3"});
    EXPECT_EQ(m_Arrival->ArrivedDevice(), PathOf(2));
    EXPECT_EQ(Port(2, kSymbolicLinkKey), PathOf(2));
    EXPECT_EQ(Port(2, kPortNodeKey), "1103");
    EXPECT_EQ(Port(1, kSymbolicLinkKey), "NULL");
    EXPECT_EQ(Port(1, kPortNodeKey), "1102");
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {3, 2}, {4, 3}}));
    EXPECT_EQ(m_Page.DeviceNums(), GlobalDeviceNums());
}

// Ports 0 and 2 are still taken after the pull, so port 1 is the first free one. The drive number
// is 3 all the same, because it follows the list and not the port.
TEST_F(DiskArrivalTest, TypeZeroGivesTheArrivalTheFirstFreeRunPort) {
    Start(0);
    Pull(2);
    EXPECT_EQ(Plug(2), Log{"identify 1 drive 3"});
    EXPECT_EQ(Port(1, kSymbolicTempKey), PathOf(2));
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(DiskArrivalTest, TypeTwoPutsTheArrivalOnItsLearnedPortOrTheFirstUnlearnedOne) {
    // Learned: port 4 holds the key of bench slot 2's hub port.
    StorePort(4, kPortNodeKey, "1103");
    // Bench slot 2 is absent during the Scan, so bench slots 1 and 3 take ports 0 and 1. On
    // arrival the key "1103" leads to port 4, which is slot 5, although ports 2 and 3 are free.
    Start(2, {2});
    ASSERT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {2, 3}}));
    EXPECT_EQ(Plug(2), Log{"identify 4 drive 3"});
    EXPECT_EQ(Port(4, kSymbolicLinkKey), PathOf(2));
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {2, 3}, {5, 2}}));
}

// The Scan gave keys to ports 0 and 1, so port 2 is the first without one. The arrival also stores
// its key there.
TEST_F(DiskArrivalTest, TypeTwoGivesAnUnknownPortTheFirstPortWithoutAKey) {
    Start(2, {2});
    EXPECT_EQ(Plug(2), Log{"identify 2 drive 3"});
    EXPECT_EQ(Port(2, kPortNodeKey), "1103");
    EXPECT_EQ(Port(2, kSymbolicLinkKey), PathOf(2));
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {2, 3}, {3, 2}}));
}

// Bench slot 3 has disk number 9 but list index 3, so the page is told drive 4.
TEST_F(DiskArrivalTest, TheIdentifyDriveNumberIsTheListIndexAlsoWithGapsInDiskNumbers) {
    Start(1, {}, {{"1-1.1", 1}, {"1-1.3", 5}, {"1-1.4", 9}});
    Pull(3);
    EXPECT_EQ(Plug(3), Log{"identify 3 drive 4"});
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {3, 2}, {4, 3}}));
}

TEST_F(DiskArrivalTest, TwoQuickArrivalsIdentifyEachTheirOwnDrive) {
    Start(1, {2, 3});
    // Both drives arrive with no wait between them, so their threads may overlap and log in either
    // order. Sorting makes the comparison independent of that.
    ASSERT_TRUE(m_Bench->PlugDrive(2));
    ASSERT_TRUE(m_Bench->PlugDrive(3));
    m_Arrival->WaitForArrivalThreads();
    Log log = m_Page.TakeLog();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"identify 2 drive 3", "identify 3 drive 4"}));
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {3, 2}, {4, 3}}));
}

TEST_F(DiskArrivalTest, NothingHappensWhileAnotherPageIsShown) {
    Start(1);
    gActivePage = 3;
    const std::vector<std::uint32_t> before = GlobalDeviceNums();
    // Three events leave the drive pulled, so the stored path and drive numbers are now out of
    // date and the Scan below has a change to find.
    EXPECT_EQ(Pull(2), Log{});
    EXPECT_EQ(Plug(2), Log{});
    EXPECT_EQ(Pull(2), Log{});
    EXPECT_EQ(GlobalDeviceNums(), before);
    EXPECT_EQ(Port(2, kSymbolicLinkKey), PathOf(2));
    EXPECT_EQ(m_Arrival->ArrivedDevice(), "");

    // The next Scan with the main page shown picks the change up.
    gActivePage = 1;
    RefreshPortMapping(m_Page);
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {4, 3}}));
}

TEST_F(DiskArrivalTest, EventsNamingNoKnownDiskChangeNothing) {
    Start(1);
    const std::vector<std::uint32_t> before = GlobalDeviceNums();
    // The handler is called directly, without the bench. It returns true for events it ignores as
    // well.
    EXPECT_TRUE(m_Arrival->OnDeviceChange(platform::DiskInterfaceEvent::Arrival, "\\\\?\\SHORT"));
    EXPECT_EQ(m_Arrival->ArrivedDevice(), "");
    EXPECT_TRUE(m_Arrival->OnDeviceChange(platform::DiskInterfaceEvent::RemoveComplete,
                                          oxbend_test::DiskPath("GONE")));
    m_Arrival->WaitForArrivalThreads();
    EXPECT_EQ(m_Page.TakeLog(), Log{});
    EXPECT_EQ(GlobalDeviceNums(), before);

    // Without the page's window the list is refreshed, and nothing else happens.
    m_Page.m_WindowExists = false;
    // Here the device list and the mapping part ways: list entry 2 becomes "NULL" while the port
    // and gDeviceNum keep the pulled drive.
    EXPECT_EQ(Pull(2), Log{});
    EXPECT_EQ(Port(2, kSymbolicLinkKey), PathOf(2));
    EXPECT_EQ(GlobalDeviceNums(), before);
    EXPECT_EQ(CopyDeviceList()[2].DevicePath, "NULL");
}

struct DestroyCase {
    std::uint8_t lock;
    bool fileStays;
};

// The round with lock 1 is the one that proves the run's paths are removed from a file that stays;
// with lock 0 the whole file is gone and the keys with it.
TEST_F(DiskArrivalTest, DestroyingThePageCleansTheMappingFile) {
    for (const DestroyCase c : {DestroyCase{0, false}, DestroyCase{1, true}}) {
        SCOPED_TRACE("lock " + std::to_string(c.lock));
        Start(0);
        ASSERT_TRUE(platform::WriteProfileString(".\\param.ini", "Flash Info", "Current_DeviceSize",
                                                 "512"));
        ASSERT_EQ(Port(0, kSymbolicTempKey), PathOf(1));
        gMappingLock = c.lock;
        m_Arrival->OnDestroy();
        EXPECT_EQ(m_Page.TakeLog(), Log{"kill timer 6"});
        EXPECT_EQ(platform::FileExists(kAutoMappingPath), c.fileStays);
        for (int p = 0; p < 24; ++p) {
            EXPECT_EQ(Port(p, kSymbolicTempKey), "<absent>");
        }
        EXPECT_EQ(platform::GetProfileString(".\\param.ini", "Flash Info", "Current_DeviceSize",
                                             "<absent>"),
                  "<absent>");
        // The page no longer hears of disks.
        EXPECT_EQ(Pull(2), Log{});
        m_Arrival.reset();
        m_Bench.reset();
        // The locked round leaves the file behind. Removing one that is already gone is no error.
        std::filesystem::remove(Root() / "MP_SSD_NODE" / "AutoMapping.ini");
    }
}

}  // namespace
