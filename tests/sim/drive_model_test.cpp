// The drive behind either wire: the host data path in all address forms, the system-information
// sector and flash IDs from the bench geometry, seeded factory bad blocks, and slots driven from
// many threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sim/nand/nand_model.h"
#include "support/sim_bench_fixture.h"

namespace {

using sim::BenchMode;

class DriveModel : public ::testing::TestWithParam<BenchMode> {
protected:
    void Build(int slots = 1) {
        sim::BenchConfig config = sim_test::OneSlotBench(GetParam());
        config.slots[0].drive.geometry.ceCount = 6;
        config.slots[0].drive.cePositionMask = 0x0000000F000000F3ull;
        config.slots[0].drive.capacitySectors = 0x20000000;
        for (int i = 2; i <= slots; ++i) {
            sim::SlotConfig slot = config.slots[0];
            slot.slot = i;
            slot.tester.diskNumber = 40 + i;
            slot.bridge.serial = "SIMTEST000" + std::to_string(i);
            config.slots.push_back(slot);
        }
        bench = sim::Bench::Create(config);
        mode.emplace(*bench);
    }

    platform::VirtualTimeScope virtualTime;
    std::unique_ptr<sim::Bench> bench;
    std::optional<sim_test::MapScope> mode;
};

std::vector<std::uint8_t> Pattern(std::size_t bytes, std::uint8_t seed) {
    std::vector<std::uint8_t> data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        data[i] = static_cast<std::uint8_t>(i * 31 + seed);
    }
    return data;
}

TEST_P(DriveModel, HostDataRoundTripsInEveryAddressForm) {
    Build();
    CTesterCommand command(sim_test::DriveNumber(*bench, 1), sim_test::LinkModeOf(*bench));
    auto data = Pattern(65536, 1);
    std::vector<std::uint8_t> back(65536);
    ASSERT_TRUE(command.WriteDma(data.data(), 65536, 0x0123456));
    ASSERT_TRUE(command.ReadSectors(back.data(), 65536, 0x0123456));
    EXPECT_EQ(back, data);
    // 48-bit, beyond the 28-bit range. The SATA3 tester (kind 4) takes layout B, the older
    // testers layout A; behind a bridge both become the same ATA PASS-THROUGH(16).
    const std::uint32_t lba = 0x10000010;
    data = Pattern(65536, 2);
    ASSERT_TRUE(command.WriteDmaExt_SATA3(data.data(), 128, lba, 0));
    ASSERT_TRUE(command.ReadDmaExt_SATA3(back.data(), 128, lba, 0));
    EXPECT_EQ(back, data);
    bench->Slot(1)->Locked([](sim::SimSlot& slot) { slot.config.tester.kind = 1; });
    std::fill(back.begin(), back.end(), 0);
    ASSERT_TRUE(command.ReadDmaExt(back.data(), 65536, lba, 0));
    EXPECT_EQ(back, data);
    // Beyond the capacity: refused.
    EXPECT_FALSE(command.ReadDmaExt(back.data(), 65536, 0xFFFFFF00, 0));
}

TEST_P(DriveModel, SystemInformationAndFlashIdsFollowTheBench) {
    Build();
    CTesterCommand command(sim_test::DriveNumber(*bench, 1), sim_test::LinkModeOf(*bench));
    ASSERT_EQ(command.SetAPKey(true), 1u);
    std::uint8_t info[512];
    ASSERT_TRUE(command.GetSystemInfo(info, 1));
    EXPECT_EQ(info[0], 6);
    EXPECT_EQ(info[2], 2);
    EXPECT_EQ(info[3], 9);  // 512 MB
    EXPECT_EQ(info[28] | info[29] << 8, 1024);
    // Super blocks: a block of every plane of every CE, so that their product is the flash size
    // and blocks x CEs x planes the length of the bad-block table.
    const std::uint32_t blocks = info[208] | info[209] << 8 | info[210] << 16;
    const std::uint32_t sectorsPerBlock =
        info[212] | info[213] << 8 | info[214] << 16 | static_cast<std::uint32_t>(info[215]) << 24;
    EXPECT_EQ(blocks, 1024u / 2u);
    EXPECT_EQ(sectorsPerBlock, 6u * 2u * 256u * 16384u / 512u);
    EXPECT_EQ(info[228] & 0x02, 0x02);  // two planes
    EXPECT_EQ(info[231] & 0x20, 0x20);  // 16 KB page
    EXPECT_EQ(info[229] & 0x38, 0x20);  // TLC
    EXPECT_EQ(info[201], '0');
    EXPECT_EQ(info[202], '1');
    EXPECT_EQ(info[328], 0xF3);
    EXPECT_EQ(info[332], 0x0F);

    std::uint8_t table[512];
    ASSERT_TRUE(command.ScanAllFlashID(table));
    for (int position = 0; position < 64; ++position) {
        const bool populated = ((0x0000000F000000F3ull >> position) & 1) != 0;
        EXPECT_EQ(table[8 * position], populated ? 0x98 : 0x00) << position;
        std::uint8_t one[512];
        ASSERT_TRUE(command.GetFlashID(one, static_cast<std::uint8_t>(position)));
        EXPECT_EQ(std::memcmp(one, table + 8 * position, 8), 0) << position;
    }
}

TEST_P(DriveModel, SlotsRunInParallel) {
    Build(24);
    std::vector<std::thread> workers;
    std::vector<int> failures(24, 0);
    for (int slot = 1; slot <= 24; ++slot) {
        workers.emplace_back([&, slot] {
            CTesterCommand command(sim_test::DriveNumber(*bench, slot),
                                   sim_test::LinkModeOf(*bench));
            auto data = Pattern(65536, static_cast<std::uint8_t>(slot));
            std::vector<std::uint8_t> back(65536);
            for (int round = 0; round < 20; ++round) {
                const std::uint32_t lba = static_cast<std::uint32_t>(round) * 128;
                if (!command.WriteDma(data.data(), 65536, lba) ||
                    !command.ReadDma(back.data(), 65536, lba) || back != data) {
                    ++failures[slot - 1];
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(failures, std::vector<int>(24, 0));
}

INSTANTIATE_TEST_SUITE_P(Modes, DriveModel, ::testing::Values(BenchMode::Tester, BenchMode::Bridge),
                         sim_test::ModeName);

TEST(NandModel, SeededFactoryBadBlocksAreTheSameEveryTime) {
    sim::FlashGeometry geometry;
    geometry.ceCount = 2;
    geometry.blocksPerCe = 500;
    const sim::NandModel first(geometry, {{1, 7}, {5, 1}}, 4, 1234);
    const sim::NandModel again(geometry, {{1, 7}, {5, 1}}, 4, 1234);
    const sim::NandModel other(geometry, {{1, 7}}, 4, 99);
    EXPECT_EQ(first.FactoryBadBlocks(), again.FactoryBadBlocks());
    EXPECT_NE(first.FactoryBadBlocks(), other.FactoryBadBlocks());
    EXPECT_TRUE(first.IsFactoryBad(1, 7));
    EXPECT_FALSE(first.IsFactoryBad(5, 1));  // no CE 5: ignored
    // Listed block 1:7 plus four per CE (one of CE 1's may fall on 1:7).
    EXPECT_GE(first.FactoryBadBlocks().size(), 8u);
    EXPECT_LE(first.FactoryBadBlocks().size(), 9u);
}

// The model keeps only the bad blocks: a geometry of hundreds of gigabytes of flags costs nothing.
TEST(NandModel, HugeGeometryKeepsOnlyItsBadBlocks) {
    sim::FlashGeometry geometry;
    geometry.ceCount = 64;
    geometry.blocksPerCe = 0xFFFFFFFF;
    const sim::NandModel nand(geometry, {{63, 0xFFFFFFFE}}, 1000, 7);
    const auto bad = nand.FactoryBadBlocks();
    EXPECT_GE(bad.size(), 64000u);
    EXPECT_LE(bad.size(), 64001u);
    EXPECT_TRUE(nand.IsFactoryBad(63, 0xFFFFFFFE));
    for (const sim::BadBlock& block : bad) {
        ASSERT_TRUE(nand.IsFactoryBad(block.ce, block.block));
    }
}

// Random bad blocks are drawn without retrying: a count of every block (or more) marks every
// block, each CE gets exactly its count, and the blocks lie inside the CE.
TEST(NandModel, RandomBadBlocksAreDistinctAndCounted) {
    sim::FlashGeometry geometry;
    geometry.ceCount = 3;
    geometry.blocksPerCe = 4096;
    struct Row {
        std::uint32_t perCe, expectedPerCe;
    };
    for (const Row row :
         {Row{1, 1}, Row{100, 100}, Row{4095, 4095}, Row{4096, 4096}, Row{0xFFFFFFFF, 4096}}) {
        const sim::NandModel nand(geometry, {}, row.perCe, 5);
        std::vector<std::uint32_t> perCe(geometry.ceCount, 0);
        for (const sim::BadBlock& block : nand.FactoryBadBlocks()) {
            ASSERT_LT(block.ce, geometry.ceCount);
            ASSERT_LT(block.block, geometry.blocksPerCe);
            ++perCe[block.ce];
        }
        EXPECT_EQ(perCe, std::vector<std::uint32_t>(geometry.ceCount, row.expectedPerCe))
            << row.perCe;
    }
}

}  // namespace
