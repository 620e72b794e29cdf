// The simulated drive's flash media: the erase's busy time from the bench file, the CE codes of
// its bad-block table as the station decodes them, and the order it takes a table write in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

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

// Each CE's code byte is its position where the station reads those into one slot per CE; every
// block of every CE is found in an entry of its own, at the entry the drive keeps it in.
TEST(FlashMediaTable, CeCodesArePositionsTheStationLocatesApart) {
    struct Case {
        std::uint32_t ces, channels;
        std::uint64_t positions;  // 0: the drive's own layout
        std::vector<std::uint8_t> codes;  // empty: the CE numbers
        bool checkCodes = true;
    };
    const Case cases[] = {
        {4, 2, 0, {0, 1, 8, 9}},
        {3, 2, 0, {0, 1, 8}},
        {4, 1, 0, {0, 1, 2, 3}},
        {32, 4, 0, {}},
        // Positions that would leave slots empty: codes read as the CEs' order.
        {4, 2, 0x33, {0, 8, 1, 9}},
        {8, 4, 0, {}},
        {32, 2, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ces << " CEs on " << c.channels << " channels");
        sim::FlashGeometry geometry;
        geometry.ceCount = c.ces;
        geometry.channels = c.channels;
        geometry.diesPerCe = 2;
        geometry.planes = 2;
        geometry.blocksPerCe = 64;
        const sim::NandModel nand(geometry, {}, 0, 1, c.positions);
        sim::BadBlockTable table;
        table.Build(nand, 0);
        const std::uint8_t* record = table.ParameterPage().data();
        const bbt::Geometry g = bbt::Geometry::FromRecord(record);
        EXPECT_EQ(g.ceSlots, c.ces);
        std::set<std::uint64_t> entries;
        for (std::uint32_t ce = 0; ce < c.ces; ++ce) {
            if (c.checkCodes) {
                EXPECT_EQ(record[4 + ce], c.codes.empty() ? ce : c.codes[ce]) << "CE " << ce;
            }
            for (std::uint32_t die = 0; die < 2; ++die) {
                SCOPED_TRACE(::testing::Message() << "CE " << ce << " die " << die);
                bbt::DieLocation at;
                ASSERT_TRUE(bbt::LocateDie(record, c.channels, ce, die, at));
                EXPECT_EQ(at.dieSlot, die);
                for (std::uint32_t row = 0; row < g.rows; ++row) {
                    for (std::uint32_t plane = 0; plane < 2; ++plane) {
                        // The block address the station computes is the NAND model's block number.
                        const std::uint16_t address = bbt::BlockAddress(g, at, row, plane);
                        const std::uint64_t entry = bbt::EntryIndex(g, at, row, plane);
                        ASSERT_EQ(entry, table.EntryIndex(ce, address));
                        ASSERT_LT(entry, table.Data().size());
                        EXPECT_TRUE(entries.insert(entry).second);
                    }
                }
            }
        }
        if (c.ces < 32) {
            EXPECT_EQ(record[4 + c.ces], '?');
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
