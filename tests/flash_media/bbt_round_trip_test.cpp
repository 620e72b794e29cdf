// A drive's bad-block table from end to end on the simulated bench, in both modes: erased with
// the table built from its factory bad blocks, read back, written to BBT.txt, read from BBT.txt
// into a new table and written to the drive again; every copy agrees.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "flash_media/bbt_geometry.h"
#include "flash_media_fixture.h"
#include "platform/window_ui_recorder.h"

namespace {

using flash_media_test::FlashMediaTest;

constexpr char kBBTPath[] = "C:\\Configuration\\BBT\\BBT.txt";

struct DriveCase {
    const char* name;
    sim::FlashGeometry geometry;
    std::vector<sim::BadBlock> factoryBad;
    std::uint32_t randomBadPerCe;
    std::uint16_t ceMap;
    bool poll;
};

// Supplies the RDT record a case starts from and two views of the table, the drive's own and the
// device's, both as vectors that compare directly.
class BbtRoundTrip : public FlashMediaTest {
protected:
    static std::array<std::uint8_t, 64> RdtRecord() {
        // Bytes 21 and 22 stay zero here; DoWriteBBT later puts the table's checksum there.
        std::array<std::uint8_t, 64> record{};
        std::memcpy(record.data(), "VLRT", 4);
        record[4] = 0x01;
        record[17] = 0x10;  // the RDT run built the table
        record[49] = 47;
        std::memcpy(record.data() + 50, "A1.2", 4);
        return record;
    }

    std::vector<std::uint8_t> DriveTable() {
        return OnDrive([](sim::Controller& d) { return d.media.table.Data(); });
    }

    // Copies as many bytes as the record's size gives, so m_BBTBuffer must hold a table read with
    // that record. The copy outlives ReleaseBBTBuffer.
    std::vector<std::uint8_t> HeldTable(const CSlotDevice& device, const std::uint8_t* record) {
        const std::size_t bytes = bbt::Geometry::FromRecord(record).TableBytes();
        return std::vector<std::uint8_t>(device.m_BBTBuffer, device.m_BBTBuffer + bytes);
    }
};

// Each step feeds the next, so their order matters. `original`, taken straight from the drive
// after the erase, is the reference for each later copy, and the first comparison that fails shows
// which step changed the table.
TEST_P(BbtRoundTrip, ErasedBuiltReadSavedLoadedAndWrittenAgainAllAgree) {
    sim::FlashGeometry wide;
    wide.ceCount = 2;
    wide.channels = 1;
    wide.diesPerCe = 2;
    wide.planes = 4;
    wide.blocksPerCe = 2048;
    wide.pageBytes = 8192;
    // Zero as the CE map means that none is set. In the last case 0x0003 leaves CEs 0 and 1, so
    // the bad block of CE 2 must have no entry and 2 of the 3 bad blocks are counted.
    const DriveCase cases[] = {
        {"bench default, two channels",
         sim::FlashGeometry{},
         {{0, 12}, {2, 700}, {3, 1023}},
         3,
         0,
         false},
        {"one channel, two dies, four planes, polled",
         wide,
         {{1, 5}, {0, 1500}, {1, 2047}},
         2,
         0,
         true},
        {"CE map of the first two CEs",
         sim::FlashGeometry{},
         {{0, 1}, {1, 2}, {2, 3}},
         0,
         0x0003,
         false},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSlotDevice& device = StartOnBurnerCode([&](sim::SlotConfig& slot) {
            slot.drive.geometry = c.geometry;
            slot.drive.factoryBadBlocks = c.factoryBad;
            slot.drive.randomBadBlocksPerCe = c.randomBadPerCe;
            slot.drive.eraseBusyMs = 12000;
        });
        // Placed before the erase, so the read below also shows that the erase leaves the record
        // alone.
        OnDrive([](sim::Controller& d) { return d.rdtInfoRecord = RdtRecord(); });
        // The map has to be set before the erase, because the table built there has entries for
        // the mapped CEs only.
        if (c.ceMap != 0) {
            ASSERT_TRUE(device.DoSetCEMap(c.ceMap, false));
        }

        // Erased, with the table built from the factory bad blocks.
        platform::RecordingProgressBar bar;
        ASSERT_TRUE(device.DoEraseAllBlock(0x10, true, &bar, 70, c.poll))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        EXPECT_GT(bar.GetPos(), 0);

        // Read back: the record, the parameter page and the table as the drive holds them.
        std::array<std::uint8_t, 64> rdt{};
        std::array<std::uint8_t, 64> parameter{};
        std::uint16_t recordChecksum = 0;
        std::uint16_t readChecksum = 0;
        ASSERT_TRUE(device.DoReadRDTInfo(rdt.data(), &recordChecksum)) << device.m_ErrorMessage;
        EXPECT_EQ(rdt, RdtRecord());
        ASSERT_TRUE(device.DoReadBBT(parameter.data(), &readChecksum)) << device.m_ErrorMessage;
        const std::vector<std::uint8_t> original = DriveTable();
        ASSERT_EQ(HeldTable(device, parameter.data()), original);

        // The drive marked exactly the factory bad blocks of its mapped CEs early bad; the CEs
        // outside the map have no entries.
        const sim::NandModel nand = OnDrive([](sim::Controller& d) { return d.nand; });
        std::uint32_t mappedBad = 0;
        // The list comes from the drive's NAND model and not from the case, since a case can also
        // ask for random bad blocks.
        for (const sim::BadBlock& bad : nand.FactoryBadBlocks()) {
            const bool mapped = c.ceMap == 0 || ((c.ceMap >> bad.ce) & 1) != 0;
            mappedBad += mapped ? 1 : 0;
            // EntryIndex answers the largest size_t for a CE outside the map, so the bound is
            // asserted before the table is indexed.
            const std::size_t index = OnDrive(
                [&](sim::Controller& d) { return d.media.table.EntryIndex(bad.ce, bad.block); });
            if (mapped) {
                ASSERT_LT(index, original.size());
                EXPECT_EQ(original[index], 0x80) << bad.ce << ":" << bad.block;
            } else {
                EXPECT_EQ(index, std::numeric_limits<std::size_t>::max()) << bad.ce;
            }
        }
        const std::uint32_t ces = device.m_CECount;
        EXPECT_EQ(ces, c.ceMap != 0 ? static_cast<std::uint32_t>(std::popcount(c.ceMap))
                                    : c.geometry.ceCount);
        // This counts in the table the device still holds, so it must come before
        // ReleaseBBTBuffer.
        EXPECT_EQ(device.CountBadBlocks(ces, -1, parameter.data(), 0x80, 0), mappedBad);

        // Saved to BBT.txt and read back into a table built as the Bad Table page builds it.
        std::filesystem::create_directories(Root() / "Configuration" / "BBT");
        ASSERT_TRUE(device.WriteBBTTextFile(kBBTPath, ces, parameter.data(), rdt.data()));
        // Dropped here, so the table built below can get its bad blocks only from the file.
        device.ReleaseBBTBuffer();
        std::array<std::uint8_t, 64> fileRdt{};
        std::array<std::uint8_t, 64> fileParameter{};
        ASSERT_TRUE(device.ReadBBTTextRDTInfo(kBBTPath, fileRdt.data()));
        ASSERT_TRUE(device.ReadBBTTextParameter(kBBTPath, fileParameter.data()));
        EXPECT_EQ(fileRdt, rdt);
        EXPECT_EQ(fileParameter, parameter);
        const std::size_t tableBytes = bbt::Geometry::FromRecord(fileParameter.data()).TableBytes();
        // Bytes beyond the checksum's range stay 0xFF, those inside are set to 0 for good, and the
        // file then adds the bad blocks. Without the zero fill the good blocks would stay 0xFF and
        // the comparison would fail.
        std::vector<std::uint8_t> rebuilt(tableBytes, 0xFF);
        const std::uint64_t needed =
            bbt::ChecksumBytes(device.m_BlockCount, device.m_CECount, device.m_PlaneNumber);
        ASSERT_LE(needed, tableBytes);
        std::fill_n(rebuilt.begin(), needed, 0x00);
        ASSERT_TRUE(device.ReadBBTTextBadBlocks(kBBTPath, rebuilt.data(), fileParameter.data()));
        EXPECT_EQ(rebuilt, original);

        // Written to the drive again and read back: the same table, record and checksums.
        std::uint16_t writtenChecksum = 0;
        // This call stores the checksum in bytes 21 and 22 of fileRdt, which is why the record
        // read afterwards is compared with fileRdt and not with the earlier `rdt`.
        ASSERT_TRUE(device.DoWriteBBT(rebuilt.data(), fileRdt.data(), fileParameter.data(),
                                      &writtenChecksum))
            << device.m_ErrorMessage;
        EXPECT_EQ(writtenChecksum, readChecksum);
        EXPECT_EQ(DriveTable(), original);
        std::array<std::uint8_t, 64> rdtAgain{};
        std::uint16_t recordChecksumAgain = 0;
        ASSERT_TRUE(device.DoReadRDTInfo(rdtAgain.data(), &recordChecksumAgain));
        // The checksum that comes with the record and the one DoReadBBT gives for the table must
        // both agree with the value of the write.
        EXPECT_EQ(recordChecksumAgain, writtenChecksum);
        EXPECT_EQ(rdtAgain, fileRdt);
        std::array<std::uint8_t, 64> parameterAgain{};
        std::uint16_t readChecksumAgain = 0;
        ASSERT_TRUE(device.DoReadBBT(parameterAgain.data(), &readChecksumAgain));
        EXPECT_EQ(parameterAgain, parameter);
        EXPECT_EQ(readChecksumAgain, readChecksum);
        EXPECT_EQ(HeldTable(device, parameterAgain.data()), original);
        device.ReleaseBBTBuffer();
        // Looked for once at the end, so a step that returned true yet printed a failure is caught
        // too.
        EXPECT_FALSE(ReportHas("[ Fail ]"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, BbtRoundTrip,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
