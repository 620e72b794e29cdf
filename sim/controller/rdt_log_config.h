// What a simulated drive's built-in reliability test (RDT) left behind, as the bench file
// describes it: whether the run started and ended, its result code, its temperatures over time,
// the blocks that went bad with their ECC bits, the special-test and baking-test records and the
// DRAM (SDR) test passes. The controller builds its four RDT logs from it (rdt_logs.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// Fail kinds of the bad-block and special logs.
enum : std::uint8_t {
    kRdtPass = 0,
    kRdtFactoryBad = 1,
    kRdtEraseFail = 2,
    kRdtProgramFail = 3,
    kRdtReadFail = 4,
    kRdtEccOver = 5,
    kRdtCompareFail = 6,
    kRdtAllFF = 7,
    kRdtTimeOut = 8,
};

// A block that failed during the run (CE number, block, fail kind; `slc`: tested in SLC mode).
struct RdtBadBlock {
    std::uint32_t ce = 0;
    std::uint32_t block = 0;
    std::uint8_t kind = kRdtEraseFail;
    bool slc = false;
};

// The largest error-bit count of a block.
struct RdtEccBits {
    std::uint32_t ce = 0;
    std::uint32_t block = 0;
    std::uint8_t bits = 0;
};

enum class RdtSpecialTable : std::uint8_t { TlcStl, SlcStl, TlcBtl, SlcBtl };

// One record of the special-test or baking-test tables.
struct RdtSpecialRecord {
    RdtSpecialTable table = RdtSpecialTable::TlcStl;
    std::uint32_t ce = 0;
    std::uint32_t block = 0;
    std::uint8_t kind = kRdtPass;
    std::uint16_t cycle = 0;      // program/erase cycle
    std::uint16_t errorBits = 0;  // raw bit errors
};

struct RdtLogConfig {
    bool startMark = false;  // IDENTIFY word 141 bit 5
    bool endMark = false;    // IDENTIFY word 141 bit 4
    // Result code of the RDT information record; none leaves the record out.
    std::optional<std::uint8_t> resultCode = 0;
    std::uint8_t loops = 1;          // system information byte 365
    std::uint8_t fastPageLoops = 0;  // byte 366
    // Temperature/time log: cycles of steps, the temperature (degrees C) of each step taken in
    // turn from the list, the sensors read per step and the time each step takes.
    std::uint32_t cycles = 1;
    std::uint32_t stepsPerCycle = 4;
    std::vector<int> temperatures{40};
    std::uint32_t sensors = 3;
    std::uint32_t stepMs = 1800000;
    std::vector<RdtBadBlock> laterBad;
    std::vector<RdtEccBits> eccBits;
    std::vector<RdtSpecialRecord> special;
    // SDR test passes, each 0 pass, 1 fail or another (unrecognised) result. None: no SDR log at
    // all; an empty list: a log of its end record only.
    std::optional<std::vector<std::uint8_t>> sdrResults = std::vector<std::uint8_t>{0, 0};
    std::uint32_t sdrMs = 60000;

    // The drive ran an RDT (it set a mark): only then does the system information size its logs.
    bool Ran() const { return startMark || endMark; }
};

}  // namespace sim
