// Counting the drive's bad-block table: per CE, die and plane by bad kind, the four totals, and
// the blocks of one CE (or all) with an include and an exclude mask.
#include <cstring>

#include "flash_media/bbt_walk.h"

namespace bbt {

bool WalkSelectsCe(const CSlotDevice& device, const std::uint8_t* record, std::uint32_t ce) {
    return !IsAbsentCe(record, ce) && SlotSelectsCe(device, ce);
}

Selection SelectByKind(std::uint8_t badKind, std::uint8_t failKind, bool forAddressList) {
    struct Row {
        std::uint8_t include, excludeCounts, excludeLists;
    };
    // Indexed by failKind - 1, so the order of the rows is part of the interface. Kinds 6 to 9
    // repeat the include masks of kinds 1, 2, 3 and 5 but exclude 0x80 where those exclude 0x30.
    // Kind 4 is the one row whose exclude mask differs between counts and lists.
    static constexpr Row kRows[] = {
        {0x04, 0x30, 0x30}, {0x02, 0x30, 0x30}, {0x01, 0x30, 0x30},
        {0x40, 0x00, 0x30}, {0x08, 0x30, 0x30}, {0x04, 0x80, 0x80},
        {0x02, 0x80, 0x80}, {0x01, 0x80, 0x80}, {0x08, 0x80, 0x80},
    };
    Selection selection;
    if ((badKind & 1) != 0) {
        selection.include = forAddressList ? kEarlyBad : kEarlyBad | kRDTBad;
    }
    if ((badKind & 2) != 0) {
        if (failKind >= 1 && failKind <= 9) {
            const Row& row = kRows[failKind - 1];
            // Assigned, not ORed: a specific fail kind replaces what bit 0 of badKind selected,
            // whereas the branch below adds to it. So badKind 3 with failKind 1 selects 0x04
            // alone, but with failKind 0 it selects early and later bad blocks together.
            selection.include = row.include;
            selection.exclude = forAddressList ? row.excludeLists : row.excludeCounts;
            selection.notRaidWithOthers = failKind == 5;
        } else {
            selection.include |= kLaterBad;
        }
    }
    return selection;
}

}  // namespace bbt

void CSlotDevice::CountBadBlocksPerPlane(PlaneCounts& counts, std::uint32_t ceCount,
                                         const std::uint8_t* parameterRecord, std::uint8_t badKind,
                                         std::uint8_t failKind) {
    // counts is a reference, so sizeof gives the size of the whole table and CEs skipped below
    // still read 0.
    std::memset(counts, 0, sizeof counts);
    const bbt::Selection selection = bbt::SelectByKind(badKind, failKind, false);
    // The caps of 64 CEs, 16 dies and 4 planes bound the indexes into counts; whatever lies beyond
    // them is left out.
    for (std::uint32_t ce = 0; ce < ceCount && ce < 64; ++ce) {
        if (!bbt::WalkSelectsCe(*this, parameterRecord, ce)) {
            continue;
        }
        for (std::uint32_t die = 0; die < m_DiePerFlash && die < 16; ++die) {
            bbt::ForEachDieEntry(*this, m_BBTBuffer, parameterRecord, ce, die,
                                 [&](std::uint8_t entry, std::uint16_t, std::uint32_t plane) {
                                     if (plane < 4 && selection.Has(entry)) {
                                         ++counts[ce][die][plane];
                                     }
                                 });
        }
    }
}

void CSlotDevice::CountBadBlockTotals(std::uint32_t* totals4, std::uint32_t ceCount,
                                      const std::uint8_t* parameterRecord) {
    totals4[0] = totals4[1] = totals4[2] = 0;
    bbt::ForEachWalkedEntry(*this, ceCount, parameterRecord,
                            [&](std::uint32_t, std::uint32_t, std::uint8_t entry) {
                                // The early-bad total asks for the exact value, so an entry with
                                // further bits set is not counted in it. The next two test single
                                // bits, and one entry can raise both.
                                totals4[0] += entry == bbt::kEarlyBad ? 1 : 0;
                                totals4[1] += (entry & bbt::kRDTBad) != 0 ? 1 : 0;
                                totals4[2] += (entry & 0x3F) != 0 ? 1 : 0;
                            });
    const bbt::Geometry g = bbt::Geometry::FromRecord(parameterRecord);
    totals4[3] =
        static_cast<std::uint32_t>(g.EntryCount()) - (totals4[0] + totals4[1] + totals4[2]);
}

std::uint32_t CSlotDevice::CountBadBlocks(std::uint32_t ceCount, std::int32_t ce,
                                          const std::uint8_t* parameterRecord, std::uint8_t include,
                                          std::uint8_t exclude) {
    // Raid-bad blocks are counted only when no other failure kind marks them.
    const std::uint8_t excluded = include == 0x08 && exclude == 0xC0 ? 0xC7 : exclude;
    std::uint32_t count = 0;
    bbt::ForEachWalkedEntry(*this, ceCount, parameterRecord,
                            [&](std::uint32_t walked, std::uint32_t, std::uint8_t entry) {
                                // A negative ce counts the entries of every CE walked. For include
                                // 0x08 with exclude 0xC0 the mask has become 0xC7: an entry 0x08
                                // is counted, while 0x09 is not, since 0x09 & 0xC7 leaves 0x01.
                                if ((ce < 0 || walked == static_cast<std::uint32_t>(ce)) &&
                                    (entry & include) != 0 &&
                                    (excluded == 0 || (entry & excluded) == 0)) {
                                    ++count;
                                }
                            });
    return count;
}

void CSlotDevice::CountBadBlockEntries(EntryCounts& counts, std::uint32_t ceCount,
                                       const std::uint8_t* parameterRecord) {
    // Every CE is cleared, including those the walk passes over, so no counts remain from an
    // earlier call.
    for (auto& ce : counts) {
        ce.fill(0);
    }
    bbt::ForEachWalkedEntry(*this, ceCount, parameterRecord,
                            [&](std::uint32_t ce, std::uint32_t, std::uint8_t entry) {
                                // The raw entry byte is the index, which makes one histogram per
                                // CE: after a single walk, the count for any mask can be summed
                                // from it without reading the table again. counts needs an element
                                // for the highest CE number walked.
                                ++counts[ce][entry];
                            });
}
