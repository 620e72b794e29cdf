/*
 * Turns the mixed special log into one table per scan. Each scan walks the whole log from its
 * start until the end record, keeps the records whose id bytes match the requested table, and
 * sends them as text to the row sink. Failure counts and the over-ECC flag gather in the caller's
 * SpecialCounts, so passing the same object to the TLC and SLC scans sums both. TLC special-test
 * records are also held against an error-bit table that depends on the cycle count.
 */
#include "flash_media/rdt_log_special.h"

#include "platform/text.h"

namespace rdtlog {
namespace {

// Half the length of a log record; only the first 16 bytes of a record are compared with it.
constexpr std::uint8_t kEndRecord[16] = {0xEE, 0xEE, 0xEE, 0xEE, 0x00, 0x00, 0x00, 0x00,
                                         0xEE, 0xEE, 0xEE, 0xEE, 0x11, 0x11, 0x11, 0x11};
constexpr std::uint8_t kNoTableKind = 0x0C;
constexpr std::uint8_t kTlcStlId = 0x1B;
constexpr std::uint8_t kBtlId = 0x1C;
constexpr std::uint8_t kSlcStlId = 0x1D;
constexpr std::uint16_t kInvalidBits = 0xFFFF;

// Most error bits allowed below each program/erase cycle bound; cycles of 1000 and more are not
// compared.
struct CriterionRow {
    int cycleBelow;
    int errorBits;
};
// Keep the bounds ascending: the lookup takes the first one above the record's cycle count.
constexpr CriterionRow kTlcCriterion[] = {{100, 22}, {200, 25}, {300, 27}, {400, 28}, {500, 29},
                                          {600, 31}, {700, 32}, {800, 34}, {900, 35}, {1000, 36}};

const char* KindText(std::uint8_t kind) {
    // Kinds 1 to 6 are answered here; kind 0 gives null there and so reaches "PASS" below.
    if (const char* shared = SharedFailKindText(kind)) {
        return shared;
    }
    switch (kind) {
        case 0:
            return "PASS";
        case 7:
            return "Read data is 0xFF";
        case 8:
            return "Hang fail";
        case 9:
            return "Emergency save";
        case 10:
            return "Retry level statics";
        case 11:
            return "ECC- bit statics";
        case 15:
            return "Loop mask for the loop that no errors happen";
        case 255:
            return "end of log";
        default:
            return "un_known";
    }
}

bool IsStl(SpecialTable table) {
    return table == SpecialTable::kTlcStl || table == SpecialTable::kSlcStl;
}

bool Selects(SpecialTable table, const std::uint8_t* record) {
    // The CE and channel bounds match the 32 by 4 failure array, which ScanSpecialTable indexes
    // with these bytes without another check.
    if (record[0] == kNoTableKind || record[1] >= 32 || record[2] >= 4) {
        return false;
    }
    switch (table) {
        case SpecialTable::kTlcStl:
            return record[13] == kTlcStlId;
        case SpecialTable::kSlcStl:
            return record[13] == kSlcStlId;
        case SpecialTable::kTlcBtl:
            // Both baking tables share one id, so byte 10 separates TLC (0) from SLC (1).
            return record[13] == kBtlId && record[10] == 0;
        case SpecialTable::kSlcBtl:
            return record[13] == kBtlId && record[10] == 1;
    }
    return false;
}

std::string RowText(SpecialTable table, const std::uint8_t* record, int ce, std::uint32_t block,
                    unsigned page) {
    const std::uint16_t raw = Le16(record + 11);
    const std::string bits = raw == kInvalidBits ? "Invalid" : platform::Format("%d", raw);
    // The byte is signed: 0xF6 is listed as -10.
    const int temperature = static_cast<std::int8_t>(record[8]);
    if (!IsStl(table)) {
        return platform::Format("%d,%d,%d,%u,%s,%d,%d,%s", ce, record[2], record[3], block,
                                bits.c_str(), record[9], temperature, KindText(record[0]));
    }
    // The SLC log counts cycles in thousands, so a stored 3 is listed as 3000; TLC cycles are
    // listed as stored.
    const unsigned cycle = Le16(record + 18) * (table == SpecialTable::kSlcStl ? 1000u : 1u);
    return platform::Format("%u,%d,%d,%d,%u,%u,%.3f,%s,%d,%d,%s", cycle, ce, record[2],
                            record[3], block, page, Le32(record + 14) / 1000.0, bits.c_str(),
                            record[9], temperature, KindText(record[0]));
}

// Judges a record by the first row whose bound exceeds its cycle count, then stops. At cycle 250
// that is the row {300, 27}: 27 error bits pass and 28 are listed. Cycle 100 already falls under
// the 200 bound. Once the list is full, further entries are dropped.
void CheckCriterion(const std::uint8_t* record, int ce, std::uint32_t block,
                    std::vector<CriterionEntry>& criteria) {
    const int cycle = Le16(record + 18);
    for (const CriterionRow& bound : kTlcCriterion) {
        if (bound.cycleBelow > cycle) {
            if (record[11] > bound.errorBits && criteria.size() < kCriterionListLimit) {
                criteria.push_back({ce, record[2], record[3], block, cycle, record[11]});
            }
            return;
        }
    }
}

}  // namespace

const char* SpecialTableTitle(SpecialTable table) {
    switch (table) {
        case SpecialTable::kTlcStl:
            return "TLC Special Test Log(STL):";
        case SpecialTable::kSlcStl:
            return "SLC Special Test Log(STL):";
        case SpecialTable::kTlcBtl:
            return "TLC Baking Test Log(BTL):";
        case SpecialTable::kSlcBtl:
            return "SLC Baking Test Log(BTL):";
    }
    return "";
}

const char* SpecialTableHeader(SpecialTable table) {
    return IsStl(table) ? "Cycle,CE_No,Channel_No,Plane_No,Block_No,Page_No,Max_tProgram(ms),"
                          "Raw_bit_Error,Retry_Count,Temp.,Failed_Type"
                        : "CE_No,Channel_No,Plane_No,Block_No,Raw_bit_Error,Retry_Count,Temp.,"
                          "Failed_Type";
}

void ScanSpecialTable(const std::uint8_t* log, std::size_t size, SpecialTable table,
                      const CeNumbering& ces, SpecialCounts& counts,
                      std::vector<CriterionEntry>& criteria, const RowSink& row) {
    for (std::size_t offset = 0; offset + kSpecialRecordBytes <= size;
         offset += kSpecialRecordBytes) {
        const std::uint8_t* record = log + offset;
        if (HasMark(record, kEndRecord)) {
            break;
        }
        if (!Selects(table, record)) {
            continue;
        }
        const std::uint8_t kind = record[0];
        // The statistics records carry a 32-bit value in the block and page fields.
        const bool statistics = kind == 10 || kind == 11;
        const std::uint32_t block = statistics ? Le32(record + 4) : Le16(record + 4);
        // A statistics value already takes up the page bytes, so its page is listed as 0.
        const unsigned page = statistics ? 0 : Le16(record + 6);
        // Only erase, program and uncorrectable read failures count towards the later-bad limits.
        // They are counted under the raw CE index, not the position shown in the row, because the
        // judgement converts the index itself.
        if (kind >= 2 && kind <= 4) {
            ++counts.failures[record[1]][record[2]];
        }
        // Once set, the flag stays set for the rest of this scan and for later scans given the
        // same counts.
        counts.overEcc = counts.overEcc || kind == 5;
        const int ce = ces.Position(record[1]);
        row(RowText(table, record, ce, block, page));
        if (table == SpecialTable::kTlcStl) {
            CheckCriterion(record, ce, block, criteria);
        }
    }
}

std::string CriterionLine(const CriterionEntry& entry) {
    return platform::Format(
        "[Error] Max Error Bit Over Criteria On CE_%d, Die_%d Plane_%d, Block_%u (PE Cycle = "
        "%d,Error Bit = %d) ",
        entry.ce, 0, entry.plane, entry.block, entry.cycle, entry.errorBits);
}

}  // namespace rdtlog
