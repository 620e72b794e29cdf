// The RDT SDR log: 8-byte records of the firmware's DRAM (SDR) test passes with their result,
// temperature and time; a result byte of 0xFF or the record CC 33 CC 33 CC 33 CC 33 ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "flash_media/rdt_log_scan.h"
#include "flash_media/rdt_log_temperature.h"

namespace rdtlog {

inline constexpr std::size_t kSdrRecordBytes = 8;

struct SdrScan {
    bool rows = false;            // at least one record was listed
    bool allPassed = true;        // no failed and no unrecognised result
    std::uint64_t timeSumMs = 0;  // the summed test times
    std::size_t recordsRead = 0;  // records read before the scan stopped
};

// Lists one row per record: cycle, step, temperature text, result text and time.
SdrScan ScanSdrLog(const std::uint8_t* log, std::size_t size, TemperatureText& text,
                   const RowSink& row);

}  // namespace rdtlog
