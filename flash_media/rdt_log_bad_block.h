// The RDT bad-block log: 32-byte records of every block that failed during the RDT (with its
// location, loop, step and fail kind) and of the factory bad blocks, then, from the first log
// page after the end mark, the ECC-bit section with the largest error-bit count per block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "flash_media/rdt_log_scan.h"
#include "slot_engine/ce_numbering.h"

namespace rdtlog {

inline constexpr std::size_t kBadBlockGroupBytes = 32;

// Counts per CE index (0-31), channel (0-3) and plane (0-3).
using PlaneCounts = std::array<std::array<std::array<std::uint32_t, 4>, 4>, 32>;

struct BadBlockCounts {
    PlaneCounts early{};                            // factory bad blocks
    PlaneCounts later{};                            // blocks that failed in normal mode
    PlaneCounts slcLater{};                         // blocks that failed in SLC mode
    std::array<std::array<bool, 4>, 32> present{};  // the CE/channel has a record
};

struct BadBlockScan {
    bool rows = false;           // a record was listed
    std::size_t groupsRead = 0;  // 32-byte groups read before the record scan stopped
};

// Counts every record into `counts` by its CE index and lists each one before the "end of log"
// record through `row`, naming its CE by position (`ces`); lists the ECC-bit entries through
// `eccBit`, their CEs named the same way. `pageBytes` is the log page size (the
// ECC-bit section begins on a page), `planes` the drive's planes per die (the plane of an SLC
// record is its block modulo the planes). A record with a CE of 32 or more, a channel of 4 or
// more or a plane of 4 or more is passed over; without a page size the log ends at its end mark.
BadBlockScan ScanBadBlockLog(const std::uint8_t* log, std::size_t size, std::uint64_t pageBytes,
                             std::uint32_t planes, const CeNumbering& ces, BadBlockCounts& counts,
                             const RowSink& row, const RowSink& eccBit);

// The loop-mark form of a log whose RDT did not complete: one line per loop-mark record of the
// run's `totalLoops` (its CE by position); every group is a record, nothing is counted.
void ScanLoopMarks(const std::uint8_t* log, std::size_t size, std::uint32_t totalLoops,
                   const CeNumbering& ces, const RowSink& line);

}  // namespace rdtlog
