// The port mapping with the built Hubwalk library walking a simulated bridge bench: each mapping
// type ties the bench's drives to the slots its rule gives, and a slot's drive number reaches
// that drive through gRootDevice.
#include <gtest/gtest.h>

#include "bench_mapping_fixture.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping.h"

namespace {

using oxbend_test::BenchMappingTest;

struct TypeCase {
    std::int32_t type;
    std::vector<std::pair<int, int>> slots;  // slot, bench slot
    const char* key;                         // the key written for each mapped port
};

TEST_F(BenchMappingTest, EachMappingTypeTiesTheBenchDrivesToItsSlots) {
    BuildBench();
    const TypeCase cases[] = {
        {0, {{1, 1}, {2, 2}, {3, 3}}, kSymbolicTempKey},
        {1, {{1, 1}, {3, 2}, {4, 3}}, kSymbolicLinkKey},
        {2, {{1, 1}, {2, 2}, {3, 3}}, kSymbolicLinkKey},
    };
    for (const TypeCase& c : cases) {
        std::filesystem::remove(Root() / "MP_SSD_NODE" / "AutoMapping.ini");
        gMappingType = c.type;
        RefreshPortMapping(m_Page);
        EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots(c.slots)) << "type " << c.type;
        EXPECT_EQ(m_Page.DeviceNums(), GlobalDeviceNums());
        for (const auto& [slot, benchSlot] : c.slots) {
            EXPECT_EQ(Port(slot - 1, c.key), PathOf(benchSlot)) << "type " << c.type;
        }
    }
    // Hubwalk's port keys are what the file learns.
    EXPECT_EQ(Port(0, kPortNodeKey), "1101");
    EXPECT_EQ(Port(1, kPortNodeKey), "1103");
    EXPECT_EQ(Port(2, kPortNodeKey), "1104");
    EXPECT_TRUE(m_Recorder.Texts().empty());
}

TEST_F(BenchMappingTest, LearnedPortsKeepTheirSlotsWhileADriveIsAway) {
    BuildBench();
    gMappingType = 2;
    RefreshPortMapping(m_Page);
    ASSERT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {2, 2}, {3, 3}}));

    ASSERT_TRUE(m_Bench->PullDrive(2));
    RefreshPortMapping(m_Page);
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {3, 3}}));
    EXPECT_EQ(Port(1, kPortNodeKey), "1103");

    ASSERT_TRUE(m_Bench->PlugDrive(2));
    RefreshPortMapping(m_Page);
    EXPECT_EQ(BenchSlotsOfSlots(), BenchSlots({{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(BenchMappingTest, WithoutTheLibraryAScanMapsNoSlot) {
    BuildBench();
    std::filesystem::remove(Root() / "Configuration" / "System" / "Hubwalk.so");
    RefreshPortMapping(m_Page);
    RefreshPortMapping(m_Page);
    EXPECT_EQ(m_Recorder.Texts(), std::vector<std::string>{"ghDLL_Hubwalk is NULL"});
    EXPECT_EQ(GlobalDeviceNums(), Slots({}));
    const CHubwalkLoader* loader = GetHubwalkLoader();
    EXPECT_EQ(loader->ghDLL_Hubwalk, nullptr);
    EXPECT_EQ(loader->gLib_ListVlDevice, nullptr);
    EXPECT_FALSE(RefreshRootDeviceList());
}

}  // namespace
