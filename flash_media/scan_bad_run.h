// The working state of one ScanBadProcess call and the phases that share it: the scan-mode early
// judgement, the check-mode judgement with its address listing and detail lines, and the over-limit
// list with the automatic capacity that decide the result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "slot_engine/flash_package_list.h"
#include "slot_engine/slot_device.h"

namespace scanbad {

inline constexpr std::uint32_t kMaxCes = 64;
inline constexpr std::uint32_t kMaxDies = 16;
inline constexpr std::uint32_t kMaxPlanes = 4;
inline constexpr std::uint32_t kLaterLists = 10;
// The caller's record has room for CE indices 0-31 with dies 0-3 only.
inline constexpr std::uint32_t kRecordCes = 32;
inline constexpr std::uint32_t kRecordDies = 4;
// One block list holds at most this many sectors (128 KB).
inline constexpr std::uint32_t kMaxListSectors = 256;

struct Run {
    CSlotDevice& device;
    bool scan = true;
    std::int32_t kinds = 0;  // check mode: 0 early and later, 2 later only, 3 early only, 1 none
    platform::ProgressBar* progress = nullptr;
    std::int32_t span = 0;
    std::int32_t progressStep = 1;
    std::int32_t progressTotal = 0;
    bool forceAddressList = false;
    bool withDetails = false;
    bool addressList = false;
    BlockInfoRecord* record = nullptr;

    std::int32_t autoCapacity = 0;  // AutoCapacity_Enable
    bool dynamicCePercents = false;
    std::uint32_t limitPerPlane = 0;
    std::uint32_t laterLimitPerCe = 1;
    std::uint32_t ceLoopCount = 0;
    std::uint8_t header[64] = {};  // the table's parameter record

    CSlotDevice::PlaneCounts early = {};
    CSlotDevice::PlaneCounts later[kLaterLists] = {};  // [list][CE][die][plane]
    bool overLimitCe[kMaxCes] = {};
    bool overLimit = false;
    bool laterOver = false;
    FlashPackageList packages;

    explicit Run(CSlotDevice& owner) : device(owner) {}

    // Planes of the judgement and the lines: 1, 2 or 4; 0 for any other plane number.
    std::uint32_t HandledPlanes() const;
    // Dies walked per CE, within the counts.
    std::uint32_t Dies() const;
    // The CE's physical position, or -1 when the CE loop skips CE index `ce`.
    std::int32_t Position(std::uint32_t ce) const;
    void MarkOverLimit(std::uint32_t ce);
    void AdvanceProgress();
    // The per-plane limit of `percent` on this drive's geometry (truncating 32-bit arithmetic).
    std::uint32_t PercentLimit(std::uint32_t percent) const;
    // Blocks of one block list (16-bit addresses) in 512-byte sectors, a part sector counting.
    std::uint32_t ListSectors() const;
    // "               All ... Count= %d (%f%s)": the count and its share of the CE's blocks.
    std::string CountShare(const char* label, std::uint32_t count) const;
    // The mark, the limit and the counts of one CE index and die, inside the record's room.
    void WriteRecord(std::uint32_t ce, std::uint32_t die);
};

// "Plane0=%d,Plane1=%d..." of the first `planes` counts, with `separator` between them.
std::string PlaneList(const std::uint32_t (&counts)[4], std::uint32_t planes,
                      const char* separator);

// Scan mode (early bad blocks against the limit per plane); false after a failure block.
bool ScanEarlyBad(Run& run);
// Check mode (early and later bad blocks, the later limit per CE); false after a failure (the
// identity read of the detail lines fails without a block).
bool CheckBadBlocks(Run& run);
// Check mode: the identity, info-block and SMART lines; false when the identity read fails.
bool ReportDriveDetails(Run& run);
// Check mode: the table totals and, with a record read, the RDT summary.
void ReportTableSummary(Run& run, const std::uint8_t* rdtRecord, bool rdtRead);
// Check mode address listing of one CE index and die: the lists before the count lines and the
// lines after the record.
void BuildAddressLists(Run& run, std::uint32_t ce, std::uint32_t die);
void ReportAddressLists(Run& run, std::uint32_t ce, std::uint32_t die);
// The over-limit list, the later limit and the automatic capacity; the step's result.
bool DecideResult(Run& run);

}  // namespace scanbad
