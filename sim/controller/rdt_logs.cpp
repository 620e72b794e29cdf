/*
 * Turns a drive's RDT description and flash geometry into the byte images of its logs, and into
 * the fields that announce them. BuildRdtLog returns nothing for a drive with neither mark and
 * otherwise hands over to one builder per log, which appends fixed-size records to a byte vector
 * and closes them with an end pattern. The special and bad-block logs are padded to 16 KB units,
 * while the temperature and SDR logs are counted in 8-byte records. PutRdtSystemInfo measures the
 * logs by building them, so a change in a builder also changes the lengths it reports. The drive
 * is only read here.
 */
#include "sim/controller/rdt_logs.h"

#include <algorithm>
#include <array>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSectorBytes = 512;
constexpr std::size_t kUnitBytes = 16384;
constexpr std::uint8_t kLoopMark = 15;
constexpr std::uint8_t kTimeRecord = 15;
constexpr std::uint8_t kSlcEccThreshold = 40;
constexpr std::uint8_t kTlcEccThreshold = 60;

void Append(Bytes& log, const std::uint8_t* bytes, std::size_t count) {
    log.insert(log.end(), bytes, bytes + count);
}

// Rounds the size up to the next multiple: 100 bytes with a multiple of 32 become 128. A log
// already on a boundary, or empty, keeps its size. The multiple must not be 0.
void PadTo(Bytes& log, std::size_t multiple, std::uint8_t fill = 0) {
    log.resize((log.size() + multiple - 1) / multiple * multiple, fill);
}

// The firmware's temperature code: "<-35" 0, "-30" 1, ... "110" 15, ">110" 16.
std::uint8_t TemperatureCode(int celsius) {
    if (celsius > 110) {
        return 16;
    }
    if (celsius < -30) {
        return 0;
    }
    // The checks above leave -30 to 110, so the sum is 10 to 150 and the code 1 to 15. The
    // division drops the remainder: 40 to 49 degrees all give 8.
    return static_cast<std::uint8_t>((celsius + 40) / 10);
}

// Keeps a geometry count of 0 from becoming a divisor in the remainders below.
std::uint32_t AtLeastOne(std::uint32_t count) {
    return std::max<std::uint32_t>(count, 1);
}

// A CE of the drive as the logs name it: by its CE index, on the channel of its position (so a
// two-channel drive's CEs 2 and 3, at positions 8 and 9, are on channel 1).
struct LoggedCe {
    std::uint8_t ce;
    std::uint8_t channel;
};

LoggedCe LogCe(const Controller& drive, std::uint32_t ce) {
    const std::uint32_t position = drive.nand.Ces().Position(ce);
    return {static_cast<std::uint8_t>(ce), static_cast<std::uint8_t>(CeLayout::Channel(position))};
}

// The remainder uses 1 to 4 planes whatever the geometry says: block 7 is on plane 1 with two
// planes and on plane 3 with four or more.
std::uint8_t PlaneOf(const FlashGeometry& g, std::uint32_t block) {
    return static_cast<std::uint8_t>(block % std::min<std::uint32_t>(AtLeastOne(g.planes), 4));
}

// Equals the last time record of the temperature log. The defaults give 1 * 4 * 1800000 = 7200000
// ms; the 32-bit product holds about 49 days.
std::uint32_t FlashTestMs(const RdtLogConfig& rdt) {
    return rdt.cycles * rdt.stepsPerCycle * rdt.stepMs;
}

// The list repeats: with {30, 50, 70}, step 4 gives 50. An empty list reads as 40 degrees, which
// also avoids a remainder by zero.
int StepTemperature(const RdtLogConfig& rdt, std::size_t step) {
    return rdt.temperatures.empty() ? 40 : rdt.temperatures[step % rdt.temperatures.size()];
}

}  // namespace

// RunRdt calls this once the failed blocks are in laterBad, because the count is taken here, and
// then adds the table's flags, map and checksum. TemperatureLog calls it when the drive keeps no
// record.
std::array<std::uint8_t, 64> BuildRdtInfoRecord(const Controller& drive) {
    const RdtLogConfig& rdt = drive.rdt;
    std::array<std::uint8_t, 64> record{'V', 'L', 'R', 'T'};
    record[4] = rdt.resultCode.value_or(0);
    const auto badCount = static_cast<std::uint32_t>(rdt.laterBad.size());
    // Three bytes, low byte first: 300 blocks give 2C 01 00.
    record[9] = static_cast<std::uint8_t>(badCount);
    record[10] = static_cast<std::uint8_t>(badCount >> 8);
    record[11] = static_cast<std::uint8_t>(badCount >> 16);
    PutLe16(&record[19], drive.nand.Ces().AllCesMap());
    const auto [low, high] = std::minmax_element(rdt.temperatures.begin(), rdt.temperatures.end());
    // For an empty list both iterators are the end, so neither they nor back() may be read; the
    // three bytes then stay 0.
    if (low != rdt.temperatures.end()) {
        record[47] = static_cast<std::uint8_t>(*low);
        record[48] = static_cast<std::uint8_t>(*high);
        record[49] = static_cast<std::uint8_t>(rdt.temperatures.back());
    }
    // The version characters of the RDT firmware's name ("RDT0A100" gives "A100").
    const std::string& name = drive.FirmwareName();
    for (std::size_t i = 0; i < 4; ++i) {
        // A short name is filled up with blanks: "RDT0A1" gives "A1" and two blanks.
        record[50 + i] = i + 4 < name.size() ? static_cast<std::uint8_t>(name[i + 4]) : ' ';
    }
    record[56] = rdt.fastPageLoops;
    record[57] = rdt.loops;
    record[58] = kSlcEccThreshold;
    record[59] = kTlcEccThreshold;
    PutLe32(&record[60], FlashTestMs(rdt) / 1000);
    return record;
}

namespace {

// Per step: its start, one reading per sensor and its time record (the time since the run
// began); then the end record and the RDT information record.
Bytes TemperatureLog(const Controller& drive) {
    const RdtLogConfig& rdt = drive.rdt;
    Bytes log;
    std::uint32_t elapsedMs = 0;
    for (std::uint32_t cycle = 0; cycle < rdt.cycles; ++cycle) {
        for (std::uint32_t step = 0; step < rdt.stepsPerCycle; ++step) {
            const auto c = static_cast<std::uint8_t>(cycle);
            // The step takes the high four bits and the record type the low four: 0 for a start, 1
            // to 6 for a sensor, 15 for the time. Step 2 gives 0x20, 0x23 for its third sensor and
            // 0x2F.
            const auto s = static_cast<std::uint8_t>(step << 4);
            std::uint8_t start[8] = {c, 0, s};
            PutLe32(start + 4, elapsedMs);
            Append(log, start, 8);
            // The step number runs on across cycles, so with 4 steps per cycle, step 2 of cycle 1
            // takes list entry 6. All sensors of a step report the same code.
            const std::uint8_t code =
                TemperatureCode(StepTemperature(rdt, cycle * rdt.stepsPerCycle + step));
            for (std::uint32_t sensor = 1; sensor <= std::min<std::uint32_t>(rdt.sensors, 6);
                 ++sensor) {
                const std::uint8_t reading[8] = {c, 0, static_cast<std::uint8_t>(s | sensor), code};
                Append(log, reading, 8);
            }
            // Advanced between the readings and the time record, so that record holds the step's
            // end, which the next step's start repeats.
            elapsedMs += rdt.stepMs;
            std::uint8_t time[8] = {c, 0, static_cast<std::uint8_t>(s | kTimeRecord)};
            PutLe32(time + 4, elapsedMs);
            Append(log, time, 8);
        }
    }
    const std::uint8_t end[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    Append(log, end, 8);
    if (rdt.resultCode) {
        // The record the run left beside the table, else one made from the run's description.
        const bool kept = std::equal(drive.rdtInfoRecord.begin(), drive.rdtInfoRecord.begin() + 4,
                                     "VLRT");
        // A kept record also carries the table flags and checksum that RunRdt added, which a newly
        // built one lacks.
        const auto record = kept ? drive.rdtInfoRecord : BuildRdtInfoRecord(drive);
        Append(log, record.data(), record.size());
    }
    return log;
}

std::uint8_t SpecialTableId(RdtSpecialTable table) {
    switch (table) {
        case RdtSpecialTable::TlcStl:
            return 0x1B;
        case RdtSpecialTable::SlcStl:
            return 0x1D;
        // Both baking tables share this id; byte 10 of the record tells the SLC one apart.
        default:
            return 0x1C;
    }
}

Bytes SpecialLog(const Controller& drive) {
    const RdtLogConfig& rdt = drive.rdt;
    const FlashGeometry& g = drive.config.geometry;
    Bytes log;
    // Without records there is not even an end mark, so the reported length is 0 units.
    if (rdt.special.empty()) {
        return log;
    }
    for (const RdtSpecialRecord& entry : rdt.special) {
        const LoggedCe ce = LogCe(drive, entry.ce);
        std::uint8_t record[32] = {entry.kind, ce.ce, ce.channel, PlaneOf(g, entry.block)};
        PutLe16(record + 4, static_cast<std::uint16_t>(entry.block));
        // This and the other values taken from the block number are the same at every build: block
        // 1234 gives 1500 + 234 = 1734 at byte 14.
        PutLe16(record + 6, static_cast<std::uint16_t>(entry.block % AtLeastOne(g.pagesPerBlock)));
        record[8] = static_cast<std::uint8_t>(StepTemperature(rdt, entry.block));
        record[9] = entry.kind == kRdtPass ? 0 : 3;
        record[10] = entry.table == RdtSpecialTable::SlcBtl ? 1 : 0;
        PutLe16(record + 11, entry.errorBits);
        record[13] = SpecialTableId(entry.table);
        PutLe32(record + 14, 1500 + entry.block % 1000);
        PutLe16(record + 18, entry.cycle);
        Append(log, record, sizeof record);
    }
    const std::uint8_t end[32] = {0xEE, 0xEE, 0xEE, 0xEE, 0,    0,    0,    0,
                                  0xEE, 0xEE, 0xEE, 0xEE, 0x11, 0x11, 0x11, 0x11};
    Append(log, end, sizeof end);
    PadTo(log, kUnitBytes);
    return log;
}

// Goes into the low half of byte 10 of a bad-block record, below a fixed 1: an erase failure gives
// 0x11, a time-out 0x12, a read failure 0x13.
std::uint8_t StageOf(std::uint8_t kind) {
    switch (kind) {
        case kRdtEraseFail:
            return 1;
        case kRdtProgramFail:
        case kRdtTimeOut:
            return 2;
        default:
            return 3;
    }
}

// Cuts the page down to whole sectors, with one as the minimum: 18592 bytes become 36 * 512 =
// 18432.
std::size_t LogPageBytes(const FlashGeometry& g) {
    return std::max<std::size_t>(g.pageBytes / kSectorBytes * kSectorBytes, kSectorBytes);
}

// The factory bad blocks, the blocks that went bad and one loop mark per loop, a filler group,
// the end mark; from the next log page the ECC-bit section.
Bytes BadBlockLog(const Controller& drive) {
    const RdtLogConfig& rdt = drive.rdt;
    const FlashGeometry& g = drive.config.geometry;
    const auto totalLoops = static_cast<std::uint8_t>(rdt.loops + rdt.fastPageLoops);
    Bytes log;
    for (const BadBlock& bad : drive.nand.FactoryBadBlocks()) {
        const LoggedCe ce = LogCe(drive, bad.ce);
        std::uint8_t record[32] = {kRdtFactoryBad, ce.ce, ce.channel, totalLoops};
        PutLe16(record + 4, static_cast<std::uint16_t>(bad.block));
        record[31] = PlaneOf(g, bad.block);
        Append(log, record, sizeof record);
    }
    std::uint32_t stamp = 0x000100;
    for (const RdtBadBlock& bad : rdt.laterBad) {
        const LoggedCe ce = LogCe(drive, bad.ce);
        std::uint8_t record[32] = {bad.kind, ce.ce, ce.channel, totalLoops};
        PutLe16(record + 4, static_cast<std::uint16_t>(bad.block));
        PutLe16(record + 6, static_cast<std::uint16_t>(bad.block % AtLeastOne(g.pagesPerBlock)));
        record[8] = 1;
        record[9] = 1;
        record[10] = static_cast<std::uint8_t>(1 << 4 | StageOf(bad.kind));
        // An ECC failure reports 60 + 12 = 72 bits, above the TLC threshold, for SLC blocks too;
        // other kinds report 0.
        PutLe16(record + 11, bad.kind == kRdtEccOver ? kTlcEccThreshold + 12 : 0);
        // Raised before use, so the first block gets 0x137 and the second 0x16E.
        stamp += 0x37;
        record[13] = static_cast<std::uint8_t>(stamp);
        record[14] = static_cast<std::uint8_t>(stamp >> 8);
        record[15] = static_cast<std::uint8_t>(stamp >> 16);
        record[30] = bad.slc ? 1 : 0;
        record[31] = PlaneOf(g, bad.block);
        Append(log, record, sizeof record);
    }
    for (std::uint8_t loop = 1; loop <= totalLoops; ++loop) {
        std::uint8_t record[32] = {kLoopMark, 0, 0, totalLoops};
        record[8] = loop;
        Append(log, record, sizeof record);
    }
    const std::uint8_t filler[32] = {' ', ' ', ' ', ' '};
    Append(log, filler, sizeof filler);
    const std::uint8_t end[32] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    Append(log, end, sizeof end);
    // Must come before the section mark, so that the ECC-bit section starts on a log page
    // boundary. This gap is filled with blanks, the one at the log's end with zeros.
    PadTo(log, LogPageBytes(g), ' ');
    const std::uint8_t sectionMark[4] = {0xCC, 0x33, 0xCC, 0x33};
    Append(log, sectionMark, 4);
    for (const RdtEccBits& entry : rdt.eccBits) {
        std::uint8_t bits[4] = {LogCe(drive, entry.ce).ce, entry.bits};
        PutLe16(bits + 2, static_cast<std::uint16_t>(entry.block));
        Append(log, bits, 4);
    }
    const std::uint8_t sectionEnd[4] = {0x33, 0xCC, 0x33, 0xCC};
    Append(log, sectionEnd, 4);
    PadTo(log, kUnitBytes);
    return log;
}

Bytes SdrLog(const Controller& drive) {
    const RdtLogConfig& rdt = drive.rdt;
    Bytes log;
    if (!rdt.sdrResults) {
        return log;
    }
    const std::uint8_t code = TemperatureCode(StepTemperature(rdt, 0));
    std::uint8_t cycle = 0;
    for (const std::uint8_t result : *rdt.sdrResults) {
        std::uint8_t record[8] = {result, cycle++, 1 << 4, code};
        // Each pass reports its own duration, not a running total as in the temperature log.
        PutLe32(record + 4, rdt.sdrMs);
        Append(log, record, sizeof record);
    }
    const std::uint8_t end[8] = {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33};
    Append(log, end, sizeof end);
    return log;
}

}  // namespace

std::vector<std::uint8_t> BuildRdtLog(const Controller& drive, RdtLog log) {
    if (!drive.rdt.Ran()) {
        return {};
    }
    switch (log) {
        case RdtLog::Temperature:
            return TemperatureLog(drive);
        case RdtLog::Special:
            return SpecialLog(drive);
        case RdtLog::BadBlock:
            return BadBlockLog(drive);
        case RdtLog::Sdr:
            return SdrLog(drive);
    }
    return {};
}

std::uint16_t RdtIdentifyWord(const RdtLogConfig& rdt) {
    return static_cast<std::uint16_t>((rdt.startMark ? 0x20 : 0) | (rdt.endMark ? 0x10 : 0));
}

// Leaves the sector untouched for a drive that ran no RDT. The buffer must reach at least byte
// 371.
void PutRdtSystemInfo(const Controller& drive, std::uint8_t* sector) {
    const RdtLogConfig& rdt = drive.rdt;
    if (!rdt.Ran()) {
        return;
    }
    const auto length = [&](RdtLog log) {
        return static_cast<std::uint32_t>(BuildRdtLog(drive, log).size());
    };
    PutLe32(sector + 40,
            static_cast<std::uint32_t>(LogPageBytes(drive.config.geometry) / kSectorBytes));
    PutLe32(sector + 316, length(RdtLog::BadBlock) / kUnitBytes);
    // With the defaults and one mark set: 4 steps of 5 records, the end record and the 64-byte
    // information record as 8 more give 29.
    PutLe32(sector + 320, length(RdtLog::Temperature) / 8);
    PutLe32(sector + 324, length(RdtLog::Sdr) / 8);
    sector[365] = rdt.loops;
    sector[366] = rdt.fastPageLoops;
    PutLe32(sector + 368, length(RdtLog::Special) / kUnitBytes);
}

}  // namespace sim
