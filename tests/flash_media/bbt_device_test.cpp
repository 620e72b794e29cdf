// The CE map, the drive's bad-block table and the unique IDs on the simulated bench in both
// modes: what each command carries, what the drive keeps, and each failure with its id.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "bbt_record.h"
#include "flash_media/bbt_geometry.h"
#include "flash_media_fixture.h"
#include "sim/controller/flash_unique_id.h"

namespace {

using bbt_test::MakeRecord;
using bbt_test::RecordLayout;
using flash_media_test::FlashMediaTest;

// The fixture works from both ends: a test puts a table on the simulated drive, calls the device's
// methods, and then looks through OnDrive at the commands logged and the data kept.
class DriveTable : public FlashMediaTest {
protected:
    // A table of `sectors` on the drive (its data `dataSectors` long), bytes numbered.
    std::array<std::uint8_t, 64> LoadTable(std::uint16_t sectors, std::uint16_t dataSectors) {
        RecordLayout layout;
        layout.rows = 1;
        layout.sizeSectors = sectors;
        const auto record = MakeRecord(layout);
        std::array<std::uint8_t, 512> page{};
        std::memcpy(page.data(), record.data(), record.size());
        // The record claims `sectors` while the data may be shorter, which is how a chunk gets
        // refused halfway: with 300 claimed and 200 held, the chunk of sectors 128 to 255 runs
        // past the data.
        std::vector<std::uint8_t> data(std::size_t{dataSectors} * 512);
        for (std::size_t i = 0; i < data.size(); ++i) {
            // 512 * 7 is a multiple of 256, so i * 7 alone would make all sectors equal. Adding i
            // / 512 makes sector 1 start with 1 and sector 2 with 2, so a chunk stored at the
            // wrong offset shows.
            data[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
        }
        OnDrive([&](sim::Controller& d) {
            d.media.table.Load(page, data);
            d.media.bbtCommands.clear();
            return 0;
        });
        m_Loaded = data;
        return record;
    }

    std::vector<sim::BbtCommand> Commands() {
        return OnDrive([](sim::Controller& d) { return d.media.bbtCommands; });
    }

    std::vector<std::uint8_t> m_Loaded;
};

TEST_P(DriveTable, CEMapMergesAndSendsWithTheStationsDynamicFlag) {
    struct Case {
        std::uint16_t held, ui;
        bool compare;
        std::uint16_t result;
        bool sent;
    };
    // With compare, two nonzero maps are ANDed and a zero one yields to the other: 0x0F0F and
    // 0x00FF give 0x000F, 0x0000 and 0x0030 give 0x0030. Without compare the UI map replaces the
    // held one. A result of 0 is kept in the device but not sent, and the call still succeeds.
    const Case cases[] = {
        {0x000F, 0x0000, true, 0x000F, true},  {0x0F0F, 0x00FF, true, 0x000F, true},
        {0x0000, 0x0030, true, 0x0030, true},  {0x0F0F, 0x0000, false, 0x0000, false},
        {0x0F0F, 0x0101, false, 0x0101, true},
    };
    CSlotDevice& device = StartOnBurnerCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.held << " " << c.ui << " " << c.compare);
        // No case produces 0xEEEE or the count of 99 below, so a map that was not sent can be told
        // from one that was.
        OnDrive([](sim::Controller& d) { return d.media.ceMap = 0xEEEE; });
        device.m_CEMap = c.held;
        device.m_CECount = 99;
        EXPECT_TRUE(device.DoSetCEMap(c.ui, c.compare));
        EXPECT_EQ(device.m_CEMap, c.result);
        EXPECT_TRUE(HasLine(platform::Format("   Original CE Map=%x, UI CE Map=%x, Compare=%d ",
                                             c.held, c.ui, c.compare ? 1 : 0)));
        EXPECT_TRUE(HasLine(platform::Format("   Set CE Map=%x ", c.result)));
        EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.ceMap; }),
                  c.sent ? c.result : 0xEEEE);
        // The count is the number of set bits, taken over only when the map is sent: 0x0101 gives
        // 2, a result of 0 leaves 99.
        EXPECT_EQ(device.m_CECount,
                  c.sent ? static_cast<std::uint32_t>(std::popcount(c.result)) : 99u);
    }

    // Byte 2: the RDT station's own flag, else the dynamic-CE flag of the options.
    Param("Options", "AutoCapacity_DynamicCE_En", "3");
    Param("02_RDT", "RDT_DynamicCE_En", "5");
    for (const std::int32_t station : {1, 3}) {
        device.m_StationNumber = station;
        ASSERT_TRUE(device.DoSetCEMap(0x0003, false));
        EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.dynamicCe; }),
                  station == 1 ? 5 : 3);
    }
}

// The error code tells the two failures apart: a refused map command returns false and leaves the
// code as it was, a refused unlock key sets I_x01. Neither prints a fail line, so reporting is
// left to the caller.
TEST_P(DriveTable, CEMapFailuresLeaveTheIdsToTheCaller) {
    CSlotDevice& device = StartOnBurnerCode();
    device.m_ErrorCode = "Z_Z99";
    Inject("ata:31/06 status=2 once");
    EXPECT_FALSE(device.DoSetCEMap(0x0003, false));
    EXPECT_EQ(device.m_ErrorCode, "Z_Z99");

    Inject("ata:E0 status=2 always");
    EXPECT_FALSE(device.DoSetCEMap(0x0003, false));
    EXPECT_EQ(device.m_ErrorCode, "I_x01");
    EXPECT_FALSE(ReportHas("[ Fail ]"));
}

TEST_P(DriveTable, ReadsTheTableInChunksOf128Sectors) {
    CSlotDevice& device = StartOnBurnerCode();
    const auto record = LoadTable(300, 300);
    device.m_BBTBuffer = new std::uint8_t[16];  // a table still held is freed first
    std::array<std::uint8_t, 64> parameter{};
    std::uint16_t checksum = 0;
    ASSERT_TRUE(device.DoReadBBT(parameter.data(), &checksum)) << device.m_ErrorMessage;
    EXPECT_EQ(parameter, record);
    // The 1 in second place marks the parameter page, read first because its record gives the
    // table's size. The 300 sectors follow as 128 + 128 + 44, with offsets counted in sectors,
    // unlike the byte offsets of a write.
    EXPECT_EQ(
        Commands(),
        (std::vector<sim::BbtCommand>{
            {false, 1, 0, 1}, {false, 0, 0, 128}, {false, 0, 128, 128}, {false, 0, 256, 44}}));
    ASSERT_NE(device.m_BBTBuffer, nullptr);
    EXPECT_EQ(0, std::memcmp(device.m_BBTBuffer, m_Loaded.data(), m_Loaded.size()));
    // The checksum spans blocks times CEs times planes, taken from the device and not from the
    // size in the record.
    const std::uint64_t covered =
        bbt::ChecksumBytes(device.m_BlockCount, device.m_CECount, device.m_PlaneNumber);
    EXPECT_EQ(checksum, bbt::TableChecksum(m_Loaded.data(), covered));
    EXPECT_TRUE(HasLine("   Find BBT parameter "));
    EXPECT_TRUE(HasLine(platform::Format("   Read BBT checksum:%x ", checksum)));
    device.ReleaseBBTBuffer();
}

// These failures return false, keep the error code and print no fail line; at most a plain line
// names the cause. The buffer must be null afterwards, even when a first chunk had already
// arrived.
TEST_P(DriveTable, QuietReadFailuresLeaveNoTable) {
    struct Case {
        const char* name;
        std::uint16_t sectors, dataSectors;
        const char* fault;
        const char* line;  // the plain line, or none
    };
    // The third case gets sectors 0 to 127 and fails on the next chunk, as the drive holds 200. In
    // the last, 7 sectors are 3584 bytes, fewer than the 4096 the checksum covers.
    const Case cases[] = {
        {"no table on the drive", 0, 0, nullptr, nullptr},
        {"parameter page refused", 300, 300, "ata:21/7F status=2 once",
         "Issue Read BBT Command Failed !!!"},
        {"chunk refused", 300, 200, nullptr, "Issue Read BBT Command Failed !!!"},
        {"checksum past the table", 7, 7, nullptr,
         "BBT parameter does not fit its table (checksum over 4096 bytes of 3584) !!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSlotDevice& device = StartOnBurnerCode();
        if (c.sectors != 0) {
            LoadTable(c.sectors, c.dataSectors);
        }
        if (c.fault != nullptr) {
            Inject(c.fault);
        }
        device.m_ErrorCode = "Z_Z99";
        std::array<std::uint8_t, 64> parameter{};
        std::uint16_t checksum = 0;
        EXPECT_FALSE(device.DoReadBBT(parameter.data(), &checksum));
        EXPECT_EQ(device.m_BBTBuffer, nullptr);
        EXPECT_EQ(device.m_ErrorCode, "Z_Z99");
        EXPECT_FALSE(ReportHas("[ Fail ]"));
        if (c.line != nullptr) {
            EXPECT_EQ(device.m_ErrorMessage, c.line);
            EXPECT_TRUE(HasLine(std::string("   ") + c.line + " ")) << Report();
        }
    }
}

// A failing unlock key does set a code, and the code tells the step: I_J01 for the first key of
// either read, I_T01 for the write and, on the tester, for the key of a chunk.
TEST_P(DriveTable, UnlockKeyFailuresOfTheReadsAndTheWrite) {
    CSlotDevice& device = StartOnBurnerCode();
    const auto record = LoadTable(300, 300);
    std::array<std::uint8_t, 64> parameter{};
    Inject("ata:E0 status=2 always");
    EXPECT_FALSE(device.DoReadBBT(parameter.data(), nullptr));
    EXPECT_EQ(device.m_ErrorCode, "I_J01");
    EXPECT_FALSE(device.DoReadRDTInfo(parameter.data(), nullptr));
    EXPECT_EQ(device.m_ErrorCode, "I_J01");
    std::vector<std::uint8_t> table(m_Loaded);
    EXPECT_FALSE(device.DoWriteBBT(table.data(), nullptr, record.data(), nullptr));
    EXPECT_EQ(device.m_ErrorCode, "I_T01");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Issue Set AP key command Fail."));

    if (GetParam() == sim::BenchMode::Tester) {
        // The chunk's key is the checked form; the first key of the read passes.
        CSlotDevice& again = StartOnBurnerCode();
        LoadTable(300, 300);
        // Failing only the checked form lets the parameter page through, so the read stops at its
        // first chunk and must still leave no buffer.
        Inject(UnlockKeyFault(true, "status=2 always"));
        EXPECT_FALSE(again.DoReadBBT(parameter.data(), nullptr));
        EXPECT_EQ(again.m_ErrorCode, "I_T01");
        EXPECT_EQ(again.m_BBTBuffer, nullptr);
    }
}

struct WriteCase {
    std::uint32_t pageBytes;
    std::uint16_t sectors;
    std::vector<sim::BbtCommand> writes;
};

TEST_P(DriveTable, WritesChunksOfAPageAtByteOffsetsThenTheRecord) {
    // A chunk is one page: 16384 bytes are 32 sectors, so 100 sectors go as 32 + 32 + 32 + 4.
    // Offsets step by a whole page even after a short chunk, which puts the record of the
    // 40-sector table at 3 * 0x2000 = 0x6000. Offsets have 16 bits, so in the first case the
    // record's 0x10000 is sent as 0x0000.
    const WriteCase cases[] = {
        {16384,
         100,
         {{true, 0, 0x0000, 32},
          {true, 0, 0x4000, 32},
          {true, 0, 0x8000, 32},
          {true, 0, 0xC000, 4},
          {true, 0, 0x0000, 1}}},
        {8192,
         40,
         {{true, 0, 0x0000, 16},
          {true, 0, 0x2000, 16},
          {true, 0, 0x4000, 8},
          {true, 0, 0x6000, 1}}},
        {4096, 16, {{true, 0, 0x0000, 8}, {true, 0, 0x1000, 8}, {true, 0, 0x2000, 1}}},
        {2048, 6, {{true, 0, 0x0000, 4}, {true, 0, 0x0800, 2}, {true, 0, 0x1000, 1}}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.pageBytes);
        // One CE of 256 blocks and one plane makes the checksum cover 256 bytes, inside even the
        // smallest table here, 6 sectors or 3072 bytes.
        CSlotDevice& device = StartOnBurnerCode([&](sim::SlotConfig& slot) {
            slot.drive.geometry.pageBytes = c.pageBytes;
            slot.drive.geometry.ceCount = 1;
            slot.drive.geometry.blocksPerCe = 256;
            slot.drive.geometry.planes = 1;
        });
        const auto record = LoadTable(c.sectors, c.sectors);
        std::vector<std::uint8_t> table(std::size_t{c.sectors} * 512);
        for (std::size_t i = 0; i < table.size(); ++i) {
            table[i] = static_cast<std::uint8_t>(i * 13 + 1);
        }
        std::array<std::uint8_t, 64> rdt{};
        std::memcpy(rdt.data(), "VLRT", 4);
        rdt[4] = 0x12;
        std::uint16_t checksum = 0;
        ASSERT_TRUE(device.DoWriteBBT(table.data(), rdt.data(), record.data(), &checksum))
            << device.m_ErrorMessage;
        EXPECT_EQ(Commands(), c.writes);
        EXPECT_EQ(checksum, bbt::TableChecksum(table.data(), 256));
        EXPECT_TRUE(HasLine(platform::Format("   Write BBT checksum:%x ", checksum)));
        // DoWriteBBT puts the checksum into the caller's record, low byte first in bytes 21 and
        // 22. The drive's copy is therefore compared with `rdt` as it stands after the call.
        EXPECT_EQ(rdt[21] | rdt[22] << 8, checksum);
        OnDrive([&](sim::Controller& d) {
            EXPECT_EQ(d.media.table.Data(), table);
            EXPECT_EQ(d.rdtInfoRecord, rdt);
            return 0;
        });
    }
}

// The three calls pass no record, no record but a checksum pointer, and a record without the mark.
// Each time the drive gets a record that is zero apart from VLRT and, when asked for, the
// checksum.
TEST_P(DriveTable, WrittenRecordAlwaysCarriesItsMark) {
    CSlotDevice& device = StartOnBurnerCode();
    const auto record = LoadTable(64, 64);
    std::vector<std::uint8_t> table(m_Loaded);
    std::array<std::uint8_t, 64> expected{};
    std::memcpy(expected.data(), "VLRT", 4);

    ASSERT_TRUE(device.DoWriteBBT(table.data(), nullptr, record.data(), nullptr));
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.rdtInfoRecord; }), expected);

    std::uint16_t checksum = 0;
    ASSERT_TRUE(device.DoWriteBBT(table.data(), nullptr, record.data(), &checksum));
    expected[21] = static_cast<std::uint8_t>(checksum);
    expected[22] = static_cast<std::uint8_t>(checksum >> 8);
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.rdtInfoRecord; }), expected);

    std::array<std::uint8_t, 64> foreign{};
    foreign.fill(0x77);
    ASSERT_TRUE(device.DoWriteBBT(table.data(), foreign.data(), record.data(), &checksum));
    EXPECT_EQ(foreign, expected);  // cleared and marked in the caller's record
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.rdtInfoRecord; }), expected);
}

// Unlike a refused read, a refused write sets F_T32 and prints a fail line, whether the drive or
// the operating system reports the error.
TEST_P(DriveTable, WriteFailures) {
    CSlotDevice& device = StartOnBurnerCode();
    const auto record = LoadTable(64, 64);
    std::vector<std::uint8_t> table(m_Loaded);
    for (const char* fault : {"ata:31/81 status=2 once", "ata:31/81 oserror=31 always"}) {
        SCOPED_TRACE(fault);
        Inject(fault);
        EXPECT_FALSE(device.DoWriteBBT(table.data(), nullptr, record.data(), nullptr));
        EXPECT_EQ(device.m_ErrorCode, "F_T32");
        EXPECT_EQ(device.m_ErrorMessage, "Issue Write BBT Command Failed !!!");
        EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Issue Write BBT Command Failed !!!"));
    }

    // A checksum reaching past the caller's table: nothing is sent.
    const auto small = LoadTable(7, 7);
    std::vector<std::uint8_t> smallTable(7 * 512);
    std::uint16_t checksum = 0;
    EXPECT_FALSE(device.DoWriteBBT(smallTable.data(), nullptr, small.data(), &checksum));
    EXPECT_EQ(device.m_ErrorCode, "F_T32");
    EXPECT_EQ(device.m_ErrorMessage, "BBT checksum over 4096 bytes past the table of 3584 !!!");
    // LoadTable emptied the log just before, so an empty one means this call sent neither a chunk
    // nor the record.
    EXPECT_TRUE(Commands().empty());
}

TEST_P(DriveTable, UniqueIdsOfToggleFlash) {
    // 0x33 has bits 0, 1, 4 and 5 set, so those positions are populated and position 2 is a gap.
    const auto toggle = [](sim::SlotConfig& slot) {
        slot.drive.sysInfoBytes.push_back({222, 0x04});
        slot.drive.cePositionMask = 0x33;
    };
    CSlotDevice& device = StartOnBurnerCode(toggle);
    ASSERT_TRUE(device.m_IFToggleA);
    ASSERT_TRUE(device.DoReadUniqueID(4, 0x10, 512)) << device.m_ErrorMessage;
    const sim::DriveConfig config = OnDrive([](sim::Controller& d) { return d.config; });
    const auto pattern = sim::FlashUniqueIdPattern(config, 4);
    // The pattern repeats every 32 bytes and the read starts at 0x10, so buffer byte 0 is pattern
    // byte 16 and buffer byte 16 is pattern byte 0.
    for (std::size_t i = 0; i < 512; ++i) {
        ASSERT_EQ(device.m_PageBuffer2[i], pattern[(0x10 + i) % 32]) << i;
    }
    // Positions 4 and 5 must differ, or the match above would not prove which one was read.
    EXPECT_NE(sim::FlashUniqueIdPattern(config, 5), pattern);

    // Every populated position of the scan, each read on its own.
    ASSERT_TRUE(device.ReadFlashUniqueIDs()) << device.m_ErrorMessage;
    EXPECT_EQ(device.m_FlashIdTable[8 * 5], config.flashId[0]);
    EXPECT_EQ(device.m_FlashIdTable[8 * 2], 0);
    // The fault hits only the first position. The scan goes on to the others, then returns false
    // and replaces the older error code.
    Inject("ata:21/16 status=2 once");
    device.m_ErrorCode = "M_D14";  // what an earlier step left
    EXPECT_FALSE(device.ReadFlashUniqueIDs());
    EXPECT_EQ(device.m_ErrorMessage, "Issue ReadUniqueID Command Failed !!!");
    EXPECT_EQ(device.m_ErrorCode, "I_x102");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Issue ReadUniqueID Command Failed !!!"));
    EXPECT_TRUE(ReportHas("Error Code : 0x479"));
    // The last position was read after the failed first one.
    const auto last = sim::FlashUniqueIdPattern(config, 5);
    EXPECT_EQ(device.m_PageBuffer2[0], last[0]);

    // Without a toggle interface nothing is read.
    CSlotDevice& plain = StartOnBurnerCode();
    // With a fault on every such read, success means that no command was sent, and the 0x5A stays
    // in the buffer.
    Inject("ata:21/16 status=2 always");
    plain.m_PageBuffer2[0] = 0x5A;
    EXPECT_TRUE(plain.DoReadUniqueID(0, 0, 512));
    EXPECT_TRUE(plain.ReadFlashUniqueIDs());
    EXPECT_EQ(plain.m_PageBuffer2[0], 0x5A);
}

// Each test runs once per mode; GetParam() returns the mode, which the tester-only part of the
// unlock key test asks for.
INSTANTIATE_TEST_SUITE_P(BothModes, DriveTable,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
