// The simulated drive's flash media: the erase's busy time from the bench file, the CE codes of
// its bad-block table as the station decodes them, and the order it takes a table write in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "flash_media/bbt_geometry.h"
#include "platform/clock.h"
#include "sim/nand/bad_block_table.h"
#include "sim/nand/nand_model.h"
#include "support/sim_bench_fixture.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

class FlashMediaSim : public ::testing::TestWithParam<sim::BenchMode> {
protected:
    void TearDown() override {
        mode.reset();
        bench.reset();
    }

    platform::VirtualTimeScope virtualTime;
    oxbend_test::StationFolder station{false};
    const fs::path folder = station.Path();
    std::unique_ptr<sim::Bench> bench;
    std::optional<sim_test::MapScope> mode;
};

TEST_P(FlashMediaSim, EraseIsBusyForTheBenchFilesTime) {
    const fs::path path = folder / "bench.ini";
    std::ofstream(path) << "[Bench]\nMode="
                        << (GetParam() == sim::BenchMode::Tester ? "Tester" : "Bridge")
                        << "\n[Slot 1]\nDisk=41\nBridgeSerial=SIMTEST0001\nEraseBusyMs=2500\n"
                           "FactoryBadBlocks=1:7\n";
    std::string error;
    bench = sim::Bench::Load(path.string(), &error);
    ASSERT_NE(bench, nullptr) << error;
    ASSERT_EQ(bench->Config().slots.at(0).drive.eraseBusyMs, 2500u);
    mode.emplace(*bench);

    CTesterCommand command(sim_test::DriveNumber(*bench, 1), sim_test::LinkModeOf(*bench));
    ASSERT_EQ(command.SetAPKey(true), 1u);
    ASSERT_EQ(sim_test::ReadCardState(command, GetParam()), 0x50);
    ASSERT_TRUE(command.EraseAllBlock(0x10, false));
    EXPECT_EQ(sim_test::ReadCardState(command, GetParam()), 0xD0);
    platform::SleepMs(2400);
    EXPECT_EQ(sim_test::ReadCardState(command, GetParam()), 0xD0);
    platform::SleepMs(100);
    EXPECT_EQ(sim_test::ReadCardState(command, GetParam()), 0x50);

    // The built table marks the bench's factory bad block.
    std::uint8_t page[512] = {};
    ASSERT_TRUE(command.ReadBBT(page, 1, 1, 0));
    EXPECT_TRUE(bbt::RecordHasMark(page));
    const std::size_t index = bench->Slot(1)->Locked(
        [](sim::SimSlot& slot) { return slot.drive.media.table.EntryIndex(1, 7); });
    const std::uint32_t sectors = bbt::Geometry::FromRecord(page).sizeSectors;
    std::vector<std::uint8_t> table(512 * sectors);
    ASSERT_TRUE(command.ReadBBT(table.data(), sectors, 0, 0));
    EXPECT_EQ(table.at(index), 0x80);
    EXPECT_FALSE(command.ReadBBT(page, 1, 0, static_cast<std::uint16_t>(sectors)));  // past it
}

TEST(FlashMediaTable, CeCodesDecodeToTheirCeIndex) {
    for (const std::uint32_t channels : {1u, 2u, 4u}) {
        sim::FlashGeometry geometry;
        geometry.ceCount = 32;
        geometry.channels = channels;
        geometry.diesPerCe = 2;
        geometry.planes = 2;
        geometry.blocksPerCe = 64;
        const sim::NandModel nand(geometry, {}, 0, 1);
        sim::BadBlockTable table;
        table.Build(nand, 0);
        const std::uint8_t* record = table.ParameterPage().data();
        for (std::uint32_t ce = 0; ce < 32; ++ce) {
            for (std::uint32_t die = 0; die < 2; ++die) {
                SCOPED_TRACE(::testing::Message() << channels << " channels, CE " << ce);
                bbt::DieLocation at;
                ASSERT_TRUE(bbt::LocateDie(record, channels, ce, die, at));
                EXPECT_EQ(at.ceSlot, ce);
                EXPECT_EQ(at.dieSlot, die);
                // The block address the station computes is the NAND model's block number.
                const bbt::Geometry g = bbt::Geometry::FromRecord(record);
                const std::uint16_t address = bbt::BlockAddress(g, at, 3, 1);
                EXPECT_EQ(bbt::EntryIndex(g, at, 3, 1), table.EntryIndex(ce, address));
            }
        }
    }
}

TEST(FlashMediaTable, TakesAWriteOnlyInOrder) {
    sim::FlashGeometry geometry;
    geometry.ceCount = 1;
    geometry.planes = 1;
    geometry.blocksPerCe = 1024;  // with one CE and one plane: a table of two sectors
    const sim::NandModel nand(geometry, {}, 0, 1);
    sim::BadBlockTable table;
    std::array<std::uint8_t, 64> record{};
    std::vector<std::uint8_t> data(4 * 512, 0x11);
    EXPECT_FALSE(table.AcceptWrite(0, data.data(), 2, 4, record));  // no table yet
    table.Build(nand, 0);
    ASSERT_EQ(table.SizeSectors(), 2u);
    EXPECT_FALSE(table.AcceptWrite(0x400, data.data(), 2, 4, record));   // not at the start
    EXPECT_FALSE(table.AcceptWrite(0, data.data(), 3, 4, record));       // past the table
    EXPECT_TRUE(table.AcceptWrite(0, data.data(), 2, 4, record));        // the whole table
    EXPECT_FALSE(table.AcceptWrite(0x0400, data.data(), 1, 4, record));  // record not at 2 KB
    data[0] = 'V';
    EXPECT_TRUE(table.AcceptWrite(0x0800, data.data(), 1, 4, record));
    EXPECT_EQ(record[0], 'V');
    EXPECT_EQ(table.Data(), std::vector<std::uint8_t>(1024, 0x11));
}

INSTANTIATE_TEST_SUITE_P(BothModes, FlashMediaSim,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
