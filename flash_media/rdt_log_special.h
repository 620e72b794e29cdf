// The RDT special log: 32-byte records of the TLC and SLC special tests (STL) and the TLC and SLC
// baking tests (BTL), each naming a flash location and what happened there. The log holds the
// four tables mixed; each table is listed by a scan of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flash_media/rdt_log_scan.h"
#include "slot_engine/ce_numbering.h"

namespace rdtlog {

inline constexpr std::size_t kSpecialRecordBytes = 32;
// The most entries the TLC error-bit criterion list keeps.
inline constexpr std::size_t kCriterionListLimit = 6400;

enum class SpecialTable { kTlcStl, kSlcStl, kTlcBtl, kSlcBtl };
inline constexpr SpecialTable kSpecialTables[] = {SpecialTable::kTlcStl, SpecialTable::kSlcStl,
                                                  SpecialTable::kTlcBtl, SpecialTable::kSlcBtl};

// "TLC Special Test Log(STL):" and the like.
const char* SpecialTableTitle(SpecialTable table);
// The column header of the STL or the BTL tables.
const char* SpecialTableHeader(SpecialTable table);

// Failures (erase, program, uncorrectable read) per CE index and channel.
using CeChannelCounts = std::array<std::array<std::uint32_t, 4>, 32>;

struct SpecialCounts {
    CeChannelCounts failures{};
    bool overEcc = false;  // a record reported correctable bits over the threshold
};

// A TLC special-test record whose error bits exceed the criterion of its program/erase cycle.
struct CriterionEntry {
    int ce = 0;  // its position
    int channel = 0;
    int plane = 0;
    std::uint32_t block = 0;
    int cycle = 0;
    int errorBits = 0;
};

// Lists the rows of one table (each CE by its position, `ces`), counts its failures into
// `counts` by CE index and, for the TLC STL table, adds the records over the criterion to
// `criteria` (at most kCriterionListLimit entries).
void ScanSpecialTable(const std::uint8_t* log, std::size_t size, SpecialTable table,
                      const CeNumbering& ces, SpecialCounts& counts,
                      std::vector<CriterionEntry>& criteria, const RowSink& row);

// "[Error] Max Error Bit Over Criteria On CE_..., Die_0 Plane_..." for one criterion entry.
std::string CriterionLine(const CriterionEntry& entry);

}  // namespace rdtlog
