// One fuzz input through every RDT log scanner: the libFuzzer target (rdt_log_fuzzer.cpp) and the
// corpus test (tests/flash_media/rdt_log_corpus_test.cpp) share it. The first four bytes choose
// the scanners' settings (bit 0 of byte 0 the DRAM-only rows, byte 1 the log page in sectors,
// byte 2 the planes, byte 3 the run's loops); the rest is the log, read as each kind of log in
// turn, and as the limit texts. False when a scanner reports more than its log can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flash_media/rdt_log_bad_block.h"
#include "flash_media/rdt_log_limits.h"
#include "flash_media/rdt_log_sdr.h"
#include "flash_media/rdt_log_special.h"
#include "flash_media/rdt_log_temperature.h"

namespace rdtlog_fuzz {

inline bool FuzzRdtLogParsers(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kSettings = 4;
    if (size < kSettings) {
        return true;
    }
    const bool threeSensors = (data[0] & 1) != 0;
    const std::uint64_t pageBytes = std::uint64_t{data[1]} * 512;
    const std::uint32_t planes = data[2];
    const std::uint32_t loops = data[3];
    const std::uint8_t* log = data + kSettings;
    const std::size_t length = size - kSettings;
    const CeNumbering ces{rdtlog::Le32(data), (data[0] & 2) != 0};

    std::size_t rows = 0;
    const rdtlog::RowSink count = [&rows](const std::string&) { ++rows; };
    bool ok = true;

    rdtlog::TemperatureText text;
    const auto temperature = rdtlog::ScanTemperatureLog(log, length, threeSensors, text, count);
    ok = ok && rows <= temperature.recordsRead && temperature.recordsRead * 8 <= length;
    rdtlog::RdtInfoRecord record{};
    rdtlog::FindRdtInfoRecord(log, length, record);

    rows = 0;
    const auto sdr = rdtlog::ScanSdrLog(log, length, text, count);
    ok = ok && rows == sdr.recordsRead && sdr.recordsRead * 8 <= length;

    rdtlog::SpecialCounts counts;
    std::vector<rdtlog::CriterionEntry> criteria;
    for (const rdtlog::SpecialTable table : rdtlog::kSpecialTables) {
        rows = 0;
        rdtlog::ScanSpecialTable(log, length, table, ces, counts, criteria, count);
        ok = ok && rows <= length / rdtlog::kSpecialRecordBytes;
    }
    ok = ok && criteria.size() <= rdtlog::kCriterionListLimit;

    rows = 0;
    std::size_t eccBits = 0;
    rdtlog::BadBlockCounts planesCount;
    const auto badBlocks =
        rdtlog::ScanBadBlockLog(log, length, pageBytes, planes, ces, planesCount, count,
                                [&eccBits](const std::string&) { ++eccBits; });
    ok = ok && rows <= badBlocks.groupsRead && badBlocks.groupsRead * 32 <= length &&
         eccBits <= length / 4;
    rdtlog::ScanLoopMarks(log, length, loops, ces, count);

    const std::string asText(reinterpret_cast<const char*>(log), length);
    rdtlog::EarlyBadLimit(asText, asText, planes * 97);
    rdtlog::PageLimitPerPlane(asText, loops * 1031, data[1], planes);
    ces.Index(data[3] & 63);
    return ok;
}

}  // namespace rdtlog_fuzz
