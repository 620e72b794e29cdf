// The drive's own part of the line: the RDT firmware in flash runs the drive's RDT once per RDT
// parameter block, in the drive's own time, and leaves the bad-block table, the RDT information
// record the MP scan checks, its logs and its marks; the firmware runs under the name it carries;
// the burner code's jump leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "sim/controller/controller.h"
#include "sim/controller/rdt_logs.h"

namespace {

constexpr std::uint8_t kFactoryBad = 0x80;

class RdtRun : public ::testing::Test {
protected:
    RdtRun() {
        config.geometry.ceCount = 4;
        config.geometry.blocksPerCe = 1024;
        config.factoryBadBlocks = {{1, 12}};
        config.laterBadBlocks = {{2, 40, 0x14}, {3, 7, 0x12}};
    }

    sim::Controller& Drive() {
        if (!drive) {
            drive = std::make_unique<sim::Controller>(config, sim::UnlockConfig{}, 7);
        }
        return *drive;
    }

    // What the RDT station leaves: the RDT parameter block (DRAM and flash test on) and the RDT
    // firmware, named in its code, programmed into flash.
    void PrepareRdt(std::uint16_t ceMap = 0) {
        std::vector<std::uint8_t> block(512, 0);
        std::memcpy(block.data(), "RDT", 3);
        block[3] = 1;
        block[28] = 1;
        block[416] = static_cast<std::uint8_t>(ceMap);
        block[417] = static_cast<std::uint8_t>(ceMap >> 8);
        Send(0x31, 0x08, 1, block);  // pre-format, RDT form (mode in LBA high)
        std::vector<std::uint8_t> code(sim::FirmwareStore::kSeedBytes, 0x5A);
        std::memcpy(code.data() + sim::FirmwareStore::kNameMarkOffset, "FWNMRDT0A100", 12);
        Send(0x31, 0x80, 0, code);  // the run firmware's seed, under burner code
        Send(0x31, 0x41, 0, {});    // into flash
    }

    sim::AtaOutcome Send(std::uint8_t command, std::uint8_t sub, std::uint8_t lbaHigh,
                         std::vector<std::uint8_t> data) {
        sim::AtaRequest request;
        request.command = command;
        request.features = sub;
        request.lba[2] = lbaHigh;
        request.phase = data.empty() ? sim::DataPhase::None : sim::DataPhase::Out;
        request.data = data.empty() ? nullptr : data.data();
        request.length = static_cast<std::uint32_t>(data.size());
        sim::AtaOutcome outcome;
        Drive().Execute(request, outcome);
        EXPECT_FALSE(outcome.Failed()) << std::hex << int(command) << "/" << int(sub);
        return outcome;
    }

    void RunBurnerCode() {
        sim::Controller& d = Drive();
        d.Restart(sim::CodeState::Burner);
        d.unlocked = true;
    }

    static std::uint16_t Crc(const std::vector<std::uint8_t>& data, std::size_t bytes) {
        std::uint16_t crc = 0xFFFF;
        for (std::size_t i = 0; i < bytes; ++i) {
            crc ^= static_cast<std::uint16_t>(data[i] << 8);
            for (int bit = 0; bit < 8; ++bit) {
                crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
            }
        }
        return static_cast<std::uint16_t>(~crc);
    }

    platform::VirtualTimeScope time;
    sim::DriveConfig config;
    std::unique_ptr<sim::Controller> drive;
};

TEST_F(RdtRun, TheRdtFirmwareRunsTheTestAtItsStartAndLeavesTableRecordLogsAndMarks) {
    RunBurnerCode();
    PrepareRdt();
    sim::Controller& d = Drive();
    EXPECT_TRUE(d.rdtPending);
    EXPECT_FALSE(d.media.table.Built());

    d.Restart(d.flashBootCode);  // the jump after programming starts the firmware

    EXPECT_EQ(d.code, sim::CodeState::Flash);
    EXPECT_EQ(d.FirmwareName(), "RDT0A100");
    EXPECT_TRUE(d.RunsRdtFirmware());
    EXPECT_FALSE(d.rdtPending);
    EXPECT_EQ(d.CardState(), 0x51);  // up at once: the test ran in the drive's own time

    // The table: factory bad blocks early bad, the blocks that went bad RDT bad with their fail
    // bits, every other block good.
    const sim::BadBlockTable& table = d.media.table;
    ASSERT_TRUE(table.Built());
    EXPECT_EQ(table.Data()[table.EntryIndex(1, 12)], kFactoryBad);
    EXPECT_EQ(table.Data()[table.EntryIndex(2, 40)], 0x44);
    EXPECT_EQ(table.Data()[table.EntryIndex(3, 7)], 0x42);
    EXPECT_EQ(table.Data()[table.EntryIndex(0, 0)], 0x00);

    // The record beside it, as the MP scan checks it.
    const auto& record = d.rdtInfoRecord;
    EXPECT_EQ(std::memcmp(record.data(), "VLRT", 4), 0);
    EXPECT_EQ(record[4], 0);          // result: passed
    EXPECT_EQ(record[12] & 0x02, 2);  // the CE map is in bytes 19-20
    EXPECT_EQ(record[19] | record[20] << 8, 0x0303);  // the CEs' positions 0, 1, 8 and 9
    EXPECT_EQ(record[17] & 0x10, 0x10);  // the run built the table
    const std::size_t checksumBytes = 1024 * 4;  // blocks of a plane x CEs x planes
    EXPECT_EQ(record[21] | record[22] << 8, Crc(table.Data(), checksumBytes));
    EXPECT_EQ(table.Checksum(), Crc(table.Data(), checksumBytes));

    // Marks and logs.
    EXPECT_TRUE(d.rdt.startMark && d.rdt.endMark);
    EXPECT_FALSE(sim::BuildRdtLog(d, sim::RdtLog::Temperature).empty());
    EXPECT_FALSE(sim::BuildRdtLog(d, sim::RdtLog::BadBlock).empty());
    ASSERT_TRUE(d.rdt.sdrResults.has_value());
    EXPECT_EQ(*d.rdt.sdrResults, (std::vector<std::uint8_t>{0, 0}));
    ASSERT_EQ(d.rdt.laterBad.size(), 2u);
    EXPECT_EQ(d.rdt.laterBad[0].kind, sim::kRdtEraseFail);
    EXPECT_EQ(d.rdt.laterBad[1].kind, sim::kRdtProgramFail);

    // Once per parameter block: a later start keeps what the run left.
    d.media.table.SetEntry(0, 0, 0x41);
    d.PowerOff();
    d.PowerOn();
    EXPECT_EQ(d.FirmwareName(), "RDT0A100");
    EXPECT_EQ(d.media.table.Data()[d.media.table.EntryIndex(0, 0)], 0x41);
}

// The map names positions: 0101 is the first CE of each channel, CEs 0 and 2.
TEST_F(RdtRun, TheTestCoversTheCeMapOfTheParameterBlock) {
    RunBurnerCode();
    PrepareRdt(0x0101);
    sim::Controller& d = Drive();
    d.Restart(d.flashBootCode);
    EXPECT_EQ(d.media.table.CeMap(), 0x0101);
    EXPECT_EQ(d.rdtInfoRecord[19] | d.rdtInfoRecord[20] << 8, 0x0101);
    EXPECT_NE(d.media.table.EntryIndex(2, 0), SIZE_MAX);
    EXPECT_EQ(d.media.table.EntryIndex(1, 0), SIZE_MAX);
}

TEST_F(RdtRun, ADramFaultFailsEveryPassOfTheRdtsDramTest) {
    config.ddrBadByte = 0x10000000;
    RunBurnerCode();
    PrepareRdt();
    sim::Controller& d = Drive();
    d.Restart(d.flashBootCode);
    ASSERT_TRUE(d.rdt.sdrResults.has_value());
    EXPECT_EQ(*d.rdt.sdrResults, (std::vector<std::uint8_t>{1, 1}));
}

// Firmware without a name in its code (the MP firmware) runs under the drive's flash-code name
// and runs no RDT, even with a parameter block waiting.
TEST_F(RdtRun, FirmwareWithoutANameRunsUnderTheDrivesFlashName) {
    RunBurnerCode();
    Send(0x31, 0x80, 0, std::vector<std::uint8_t>(sim::FirmwareStore::kSeedBytes, 0x11));
    Send(0x31, 0x41, 0, {});
    sim::Controller& d = Drive();
    d.rdtPending = true;
    d.Restart(d.flashBootCode);
    EXPECT_EQ(d.FirmwareName(), config.flashName);
    EXPECT_FALSE(d.RunsRdtFirmware());
    EXPECT_TRUE(d.rdtPending);
    EXPECT_FALSE(d.media.table.Built());
}

// The burner code's jump to boot: the RAM load started once; the jump then lands where flash
// leads, the boot code of an erased drive or the firmware programmed.
TEST_F(RdtRun, TheBurnerCodesJumpLeavesTheBurnerCode) {
    sim::Controller& d = Drive();
    d.pramLoad.seeded = true;  // a load of no sections is complete
    d.unlocked = true;
    Send(0x31, 0x0F, 0, {});
    EXPECT_EQ(d.code, sim::CodeState::Burner);
    d.unlocked = true;
    Send(0x31, 0x0F, 0, {});
    EXPECT_EQ(d.code, sim::CodeState::Boot);
}

}  // namespace
