/*
 * Turns the bad-block records of one file into the text cells of two eight-row lists.
 * ReadBlockInfoView loads the whole file, walks its records in order and hands those of the wanted
 * kind to ShowRdtRecord or ShowScanRecord, which build rows with MakeRow and store them with
 * PlaceRow. A later matching record overwrites the rows of an earlier one, while the over-limit
 * names of all matching records collect in one string that becomes the label at the end.
 */
#include "dialogs/block_info_view.h"

#include <cstring>
#include <vector>

#include "platform/file_system.h"
#include "platform/text.h"
#include "slot_engine/block_info_record.h"

namespace {

constexpr int kShownCEs = 16;
constexpr int kPlanes = 4;
constexpr int kScanUnits = 4;
constexpr int kRdtUnits = 2;
// Must equal the length of channel0 and channel1 in BlockInfoTable, and twice this must cover
// kShownCEs, or PlaceRow would drop rows.
constexpr int kRowsPerList = 8;

// Compares just the leading characters, so Kind needs no terminating zero and whatever follows the
// tag is ignored.
bool KindFits(const BlockInfoRecord& record, BlockInfoView view) {
    switch (view) {
        case BlockInfoView::RDT:
            return std::memcmp(record.Kind, "RDT", 3) == 0;
        case BlockInfoView::Scan1:
            return std::memcmp(record.Kind, "SCA1", 4) == 0;
        case BlockInfoView::Scan2:
            return std::memcmp(record.Kind, "SCA2", 4) == 0;
    }
    return false;
}

std::uint32_t First(const BlockInfoRecord& r, int ce, int unit, int plane) {
    return r.FactoryBad[ce][unit][plane];
}

// Only element 0 of the last dimension counts, both in the cells and in the limit check.
std::uint32_t Second(const BlockInfoRecord& r, int ce, int unit, int plane) {
    return r.RDTBad[ce][unit][plane][0];
}

// With first counts 3, 0, 1, 0 and second counts 1, 0, 0, 2 the cells read "3 / 1", "0 / 0", "1 /
// 0", "0 / 2" and the total reads "7".
BlockInfoRow MakeRow(const std::array<std::uint32_t, kPlanes>& first,
                     const std::array<std::uint32_t, kPlanes>& second) {
    BlockInfoRow row;
    std::uint32_t all = 0;
    for (int plane = 0; plane < kPlanes; ++plane) {
        all += first[plane] + second[plane];
        row.planes[plane] = platform::Format("%d / %d", static_cast<int>(first[plane]),
                                             static_cast<int>(second[plane]));
    }
    row.all = platform::Format("%d", static_cast<int>(all));
    return row;
}

// Some plane of that unit holds more bad blocks than the record's limit.
bool UnitOverLimit(const BlockInfoRecord& r, int ce, int unit) {
    for (int plane = 0; plane < kPlanes; ++plane) {
        // A sum equal to the limit still passes: with a limit of 40, 30 + 10 is within it and 30 +
        // 11 is over.
        if (First(r, ce, unit, plane) + Second(r, ce, unit, plane) > r.MaxBadPerPlane) {
            return true;
        }
    }
    return false;
}

// Row 10 lands in channel1[2]; a row outside 0 to 15 is ignored.
void PlaceRow(BlockInfoTable& table, int listRow, const BlockInfoRow& row) {
    if (listRow >= 0 && listRow < kRowsPerList) {
        table.channel0[listRow] = row;
    } else if (listRow >= kRowsPerList && listRow < 2 * kRowsPerList) {
        table.channel1[listRow - kRowsPerList] = row;
    }
}

// The RDT record: unit 0 fills the first list, unit 1 the second one (CE 8-15).
void ShowRdtRecord(const BlockInfoRecord& r, BlockInfoTable& table, std::string& overLimit) {
    for (int unit = 0; unit < kRdtUnits; ++unit) {
        for (int ce = 0; ce < kShownCEs; ++ce) {
            std::array<std::uint32_t, kPlanes> first{};
            std::array<std::uint32_t, kPlanes> second{};
            for (int plane = 0; plane < kPlanes; ++plane) {
                first[plane] = First(r, ce, unit, plane);
                second[plane] = Second(r, ce, unit, plane);
            }
            const bool inList = unit == 0 ? ce < kRowsPerList : ce >= kRowsPerList;
            if (inList) {
                PlaceRow(table, ce, MakeRow(first, second));
            }
            // Stands outside the inList test, so the label also covers the unit of a CE that has
            // no row.
            if (UnitOverLimit(r, ce, unit)) {
                overLimit += platform::Format("CE_%d, ", ce);
            }
        }
    }
}

// A scan record: the four units added up per plane. A CE is over the limit when a plane of one
// of its units is, the same measure as the RDT view's and the limit's own (per plane).
void ShowScanRecord(const BlockInfoRecord& r, BlockInfoTable& table, std::string& overLimit) {
    for (int ce = 0; ce < kShownCEs; ++ce) {
        std::array<std::uint32_t, kPlanes> first{};
        std::array<std::uint32_t, kPlanes> second{};
        bool over = false;
        for (int unit = 0; unit < kScanUnits; ++unit) {
            for (int plane = 0; plane < kPlanes; ++plane) {
                first[plane] += First(r, ce, unit, plane);
                second[plane] += Second(r, ce, unit, plane);
            }
            // Checked per unit, not on the sums: with a limit of 50, four units of 20 in one plane
            // show 80 in the cell, yet the CE is not named.
            over = over || UnitOverLimit(r, ce, unit);
        }
        PlaceRow(table, ce, MakeRow(first, second));
        if (over) {
            overLimit += platform::Format("CE_%d, ", ce);
        }
    }
}

}  // namespace

BlockInfoTable ReadBlockInfoView(const std::string& path, BlockInfoView view) {
    BlockInfoTable table;
    std::string overLimit;
    if (platform::FileExists(path)) {
        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes)) {
            return table;
        }
        // Whole-number division drops a trailing part record, so the copy below stays inside the
        // buffer.
        const std::size_t records = bytes.size() / sizeof(BlockInfoRecord);
        for (std::size_t index = 0; index < records; ++index) {
            BlockInfoRecord record;
            // Copied out because the byte buffer need not be aligned for a record.
            std::memcpy(&record, bytes.data() + index * sizeof record, sizeof record);
            if (!KindFits(record, view)) {
                continue;
            }
            if (view == BlockInfoView::RDT) {
                ShowRdtRecord(record, table, overLimit);
            } else {
                ShowScanRecord(record, table, overLimit);
            }
        }
    }
    // Reached for a missing file too, which gives an empty label rather than no value. Each name
    // brings its own ", " so one hit on CE 3 starts the label with "CE_3, ".
    table.overLimit = overLimit.empty() ? std::string() : overLimit + " bad block too much!!";
    return table;
}
