#include "sim/controller/rdt_run.h"

#include "sim/controller/controller.h"
#include "sim/controller/rdt_logs.h"

namespace sim {
namespace {

// Parameter block: "RDT" mark, DRAM test enable (byte 3), flash test enable (byte 28), the CE
// map (bytes 416-417, bit n = CE position n; 0 = every CE).
constexpr std::size_t kDramTestByte = 3;
constexpr std::size_t kFlashTestByte = 28;
constexpr std::size_t kCeMapBytes = 416;

// Record flags: bytes 12-13 bit 1 (the CE map is in bytes 19-20), byte 17 bit 4 (the run built
// the table); bytes 21-22 the table's checksum.
constexpr std::uint8_t kCeMapKept = 0x02;
constexpr std::uint8_t kBuiltTable = 0x10;

constexpr std::uint8_t kRdtBadFlag = 0x40;
constexpr std::uint8_t kFailBits = 0x0F;
constexpr std::uint8_t kSdrFail = 1;

// The fail kind of a block the test found bad, from its table flags.
std::uint8_t FailKind(std::uint8_t flags) {
    if ((flags & 0x02) != 0) {
        return kRdtProgramFail;
    }
    if ((flags & 0x01) != 0) {
        return kRdtReadFail;
    }
    return kRdtEraseFail;
}

void RunFlashTest(Controller& drive, std::uint16_t ceMap) {
    drive.media.table.Build(drive.nand, ceMap);
    for (const LaterBadBlock& bad : drive.nand.LaterBadBlocks()) {
        drive.media.table.SetEntry(bad.ce, bad.block,
                                   static_cast<std::uint8_t>(kRdtBadFlag | (bad.flags & kFailBits)));
        drive.rdt.laterBad.push_back({bad.ce, bad.block, FailKind(bad.flags), false});
    }
}

// Every pass of the DRAM test covers the whole DDR: a bad byte fails each.
void RunDramTest(Controller& drive) {
    std::vector<std::uint8_t> passes = drive.rdt.sdrResults.value_or(std::vector<std::uint8_t>{0, 0});
    if (drive.ddrBadByte && *drive.ddrBadByte < std::uint64_t{drive.config.ddrSizeMB} << 20) {
        passes.assign(passes.size(), kSdrFail);
    }
    drive.rdt.sdrResults = passes;
}

}  // namespace

void RunRdt(Controller& drive) {
    const auto& block = drive.preFormat.rdtParameterBlock;
    drive.rdtPending = false;
    // The run's description (temperatures, step times, loops, special tests) is the bench's;
    // what it finds is the drive's own.
    drive.rdt = drive.config.rdt;
    drive.rdt.startMark = true;
    drive.rdt.endMark = true;
    if (!drive.rdt.resultCode) {
        drive.rdt.resultCode = 0;
    }
    const auto ceMap = static_cast<std::uint16_t>(block[kCeMapBytes] | block[kCeMapBytes + 1] << 8);
    if (block[kFlashTestByte] != 0) {
        RunFlashTest(drive, ceMap);
    }
    if (block[kDramTestByte] != 0) {
        RunDramTest(drive);
    } else {
        drive.rdt.sdrResults.reset();
    }

    auto record = BuildRdtInfoRecord(drive);
    const BadBlockTable& table = drive.media.table;
    if (table.Built()) {
        const std::uint16_t tableMap = table.CeMap();
        if (tableMap != 0) {
            record[12] |= kCeMapKept;
        }
        record[17] |= kBuiltTable;
        record[19] = static_cast<std::uint8_t>(tableMap);
        record[20] = static_cast<std::uint8_t>(tableMap >> 8);
        const std::uint16_t checksum = table.Checksum();
        record[21] = static_cast<std::uint8_t>(checksum);
        record[22] = static_cast<std::uint8_t>(checksum >> 8);
    }
    drive.rdtInfoRecord = record;
}

}  // namespace sim
