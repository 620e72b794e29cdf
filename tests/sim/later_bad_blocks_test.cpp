// The drive's later bad blocks and SMART spare blocks: their bench-file keys, the blocks the seed
// places on every plane, the flag bytes they leave in the bad-block table the controller builds,
// and the SMART entry table and data the controller answers with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "sim/bench_file.h"
#include "sim/controller/controller.h"
#include "sim/nand/later_bad_blocks.h"
#include "sim/nand/nand_model.h"
#include "support/sim_bench_fixture.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

class LaterBadBenchFile : public ::testing::Test {
protected:
    std::unique_ptr<sim::Bench> Load(const std::string& slotKeys, std::string* error) {
        const fs::path path = m_Folder.Path() / "bench.ini";
        std::ofstream(path) << "[Bench]\nMode=Tester\nSeed=5\n[Slot 1]\n" << slotKeys;
        return sim::Bench::Load(path.string(), error);
    }

    oxbend_test::StationFolder m_Folder{false};
};

TEST_F(LaterBadBenchFile, ReadsTheKeys) {
    std::string error;
    const auto bench = Load(
        "LaterBadBlocks=1:7:program 2:9, 3:11:0x44 0:5:rdt\nRandomLaterBadPerPlane=2\n"
        "SmartSpareBlocks=12\n",
        &error);
    ASSERT_NE(bench, nullptr) << error;
    const sim::DriveConfig& drive = bench->Config().slots.at(0).drive;
    const std::vector<sim::LaterBadBlock> listed = {
        {1, 7, 0x12}, {2, 9, 0x14}, {3, 11, 0x44}, {0, 5, 0x40}};
    EXPECT_EQ(drive.laterBadBlocks, listed);
    EXPECT_EQ(drive.randomLaterBadPerPlane, 2u);
    EXPECT_EQ(drive.smartSpareBlocks, 12u);
}

TEST_F(LaterBadBenchFile, RefusesBadEntries) {
    for (const char* keys :
         {"LaterBadBlocks=1\n", "LaterBadBlocks=64:1\n", "LaterBadBlocks=1:2:worn\n",
          "LaterBadBlocks=1:2:0\n", "RandomLaterBadPerPlane=many\n", "SmartSpareBlocks=-1\n"}) {
        std::string error;
        EXPECT_EQ(Load(keys, &error), nullptr) << keys;
        EXPECT_FALSE(error.empty()) << keys;
    }
}

// The seed places the same count on every plane of every die, never on a factory bad block, and
// the same seed places the same blocks.
TEST(LaterBadPlacement, CountPerPlaneAvoidsFactoryBadBlocks) {
    sim::FlashGeometry geometry;
    geometry.ceCount = 3;
    geometry.diesPerCe = 2;
    geometry.planes = 2;
    geometry.blocksPerCe = 64;  // 16 rows per die and plane
    std::vector<sim::BadBlock> factory;
    for (std::uint32_t row = 0; row < 14; ++row) {
        factory.push_back({1, (16 * 1 + row) * 2 + 1});  // die 1, plane 1: two good rows left
    }
    const sim::NandModel nand(geometry, factory, 0, 3);
    const auto placed = sim::PlaceLaterBadBlocks(nand, {{0, 3, 0x18}, {5, 1, 0x14}}, 3, 77);
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, int> perPlane;
    for (const sim::LaterBadBlock& bad : placed) {
        if (bad.flags == 0x18) {
            continue;  // the listed one
        }
        EXPECT_FALSE(nand.IsFactoryBad(bad.ce, bad.block));
        ++perPlane[{bad.ce, bad.block / 32, bad.block % 2}];
    }
    EXPECT_EQ(placed.front(), (sim::LaterBadBlock{0, 3, 0x18}));  // CE 5 is not on the drive
    EXPECT_EQ(perPlane.size(), 12u);
    for (const auto& [plane, count] : perPlane) {
        const bool crowded =
            std::get<0>(plane) == 1 && std::get<1>(plane) == 1 && std::get<2>(plane) == 1;
        EXPECT_EQ(count, crowded ? 2 : 3);
    }
    EXPECT_EQ(sim::PlaceLaterBadBlocks(nand, {}, 3, 77),
              std::vector<sim::LaterBadBlock>(placed.begin() + 1, placed.end()));
}

class LaterBadDrive : public ::testing::TestWithParam<sim::BenchMode> {
protected:
    platform::VirtualTimeScope virtualTime;
};

TEST_P(LaterBadDrive, TableCarriesTheFlagsAndSmartTheSpareBlocks) {
    sim::BenchConfig config = sim_test::OneSlotBench(GetParam());
    config.slots[0].drive.factoryBadBlocks = {{1, 7}};
    config.slots[0].drive.laterBadBlocks = {{1, 7, 0x12}, {2, 9, 0x14}};
    config.slots[0].drive.smartSpareBlocks = 21;
    const auto bench = sim::Bench::Create(config);
    sim_test::MapScope mode(*bench);
    const auto entries = bench->Slot(1)->Locked([](sim::SimSlot& slot) {
        slot.drive.media.table.Build(slot.drive.nand, 0);
        const auto& table = slot.drive.media.table;
        return std::pair{table.Data().at(table.EntryIndex(1, 7)),
                         table.Data().at(table.EntryIndex(2, 9))};
    });
    EXPECT_EQ(entries.first, 0x92);  // factory bad and later program fail
    EXPECT_EQ(entries.second, 0x14);

    CTesterCommand command(sim_test::DriveNumber(*bench, 1), sim_test::LinkModeOf(*bench));
    ASSERT_EQ(command.SetAPKey(true), 1u);
    std::uint8_t table[512] = {};
    ASSERT_TRUE(command.DirectReadInfoBlock(table, 1));
    EXPECT_EQ(table[32], 0xB4);
    EXPECT_EQ(table[40] | table[41] << 8, 0x0305);
    std::uint8_t smart[512] = {};
    ASSERT_TRUE(command.SmartReadData(smart));
    EXPECT_EQ(smart[2 + 24], 0xB4);
    EXPECT_EQ(smart[2 + 24 + 5], 21);
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : smart) {
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    EXPECT_EQ(sum, 0);

    // The info block is written back page by page.
    std::uint8_t page[512] = {};
    page[475] = 9;
    ASSERT_TRUE(command.DirectWriteInfoBlock(page, 0));
    std::uint8_t back[512] = {};
    ASSERT_TRUE(command.DirectReadInfoBlock(back, 0));
    EXPECT_EQ(back[475], 9);
}

INSTANTIATE_TEST_SUITE_P(Modes, LaterBadDrive,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge));

}  // namespace
