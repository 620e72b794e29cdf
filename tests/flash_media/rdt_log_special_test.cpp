/*
 * Builds 32-byte special test records and checks how ScanSpecialTable sorts them into four tables:
 * special tests and baking tests, for TLC and for SLC. One log holds the records of all tables
 * mixed, and a scan picks out those of the table it is asked for. Besides the rows, a scan fills
 * failure counts and, for the TLC special test, a list of blocks with too many error bits. The
 * helper Scan starts with empty results, so nothing carries over from one table to the next.
 */
#include "flash_media/rdt_log_special.h"

#include <gtest/gtest.h>

#include "rdt_log_bytes.h"

namespace {

using namespace rdt_log_test;
using rdtlog::SpecialTable;

// Baking tests share one table byte; whether a record belongs to TLC or SLC is told by the
// slcBaking byte.
constexpr std::uint8_t kTlcStl = 0x1B, kSlcStl = 0x1D, kBtl = 0x1C;

// Left at its defaults, this describes a passing TLC special test on CE 0. The tests name just the
// fields they need, and those names must follow the order of declaration here.
struct SpecialFields {
    std::uint8_t kind = 0;
    std::uint8_t ce = 0;
    std::uint8_t channel = 0;
    std::uint8_t plane = 0;
    std::uint32_t block = 0;
    std::uint16_t page = 0;
    std::uint8_t temperature = 0;
    std::uint8_t retry = 0;
    std::uint8_t slcBaking = 0;
    std::uint16_t rawBits = 0;
    std::uint8_t table = kTlcStl;
    std::uint32_t programUs = 0;
    std::uint16_t cycle = 0;
};

// The block takes four bytes from offset 4, and the page overlays the upper two of them. For kinds
// 10 and 11 the block keeps all 32 bits, so no page is written.
Bytes Special(const SpecialFields& f) {
    Bytes r = Record(32, {f.kind, f.ce, f.channel, f.plane});
    Put32(r, 4, f.block);
    if (f.kind != 10 && f.kind != 11) {
        // Has to come after the block, which would otherwise overwrite the page with its own upper
        // half.
        Put16(r, 6, f.page);
    }
    r[8] = f.temperature;
    r[9] = f.retry;
    r[10] = f.slcBaking;
    Put16(r, 11, f.rawBits);
    r[13] = f.table;
    Put32(r, 14, f.programUs);
    Put16(r, 18, f.cycle);
    return r;
}

// Gathers what a scan hands back through its sink and its two output arguments, so that a test can
// compare one value.
struct SpecialScanResult {
    std::vector<std::string> rows;
    rdtlog::SpecialCounts counts;
    std::vector<rdtlog::CriterionEntry> criteria;
};

// The default numbering has no mask, so the rows show the CE as it stands in the record.
SpecialScanResult Scan(const Bytes& log, SpecialTable table, CeNumbering ces = {}) {
    SpecialScanResult result;
    Rows rows;
    rdtlog::ScanSpecialTable(log.data(), log.size(), table, ces, result.counts, result.criteria,
                             rows.Sink());
    result.rows = rows.lines;
    return result;
}

TEST(RdtSpecialLog, RowsOfEachTable) {
    Bytes log;
    // The temperature is a signed byte, so 0xF6 shows as -10. The program time is in microseconds
    // and printed in milliseconds: 2345 becomes 2.345.
    Add(log, Special({.kind = 2,
                      .ce = 1,
                      .channel = 0,
                      .plane = 1,
                      .block = 0x123,
                      .page = 7,
                      .temperature = 0xF6,
                      .retry = 3,
                      .rawBits = 40,
                      .table = kTlcStl,
                      .programUs = 2345,
                      .cycle = 150}));
    // SLC cycles are stored in thousands, so 3 is listed as 3000. A raw bit count of 0xFFFF is
    // shown as Invalid.
    Add(log, Special({.kind = 4,
                      .ce = 1,
                      .channel = 0,
                      .block = 9,
                      .rawBits = 0xFFFF,
                      .table = kSlcStl,
                      .cycle = 3}));
    // Shows the full-width block: 0x00012345 is 74565, which would not fit in 16 bits.
    Add(log, Special({.kind = 11, .ce = 2, .channel = 1, .block = 0x00012345, .table = kSlcStl}));
    // Baking rows have no cycle, page or program time, so they are three columns shorter.
    Add(log, Special({.kind = 0,
                      .ce = 3,
                      .channel = 1,
                      .plane = 1,
                      .block = 77,
                      .temperature = 85,
                      .rawBits = 12,
                      .table = kBtl}));
    Add(log,
        Special({.kind = 5, .ce = 3, .channel = 2, .block = 78, .slcBaking = 1, .table = kBtl}));
    // An unknown kind still gets a row, with a placeholder text as its type.
    Add(log, Special({.kind = 99, .ce = 4, .table = kTlcStl}));

    EXPECT_EQ(Scan(log, SpecialTable::kTlcStl).rows,
              (std::vector<std::string>{
                  "150,1,0,1,291,7,2.345,40,3,-10,Erase fail",
                  "0,4,0,0,0,0,0.000,0,0,0,un_known",
              }));
    EXPECT_EQ(Scan(log, SpecialTable::kSlcStl).rows,
              (std::vector<std::string>{
                  "3000,1,0,0,9,0,0.000,Invalid,0,0,Read uncorrectable fail",
                  "0,2,1,0,74565,0,0.000,0,0,0,ECC- bit statics",
              }));
    EXPECT_EQ(Scan(log, SpecialTable::kTlcBtl).rows,
              std::vector<std::string>{"3,1,1,77,12,0,85,PASS"});
    EXPECT_EQ(Scan(log, SpecialTable::kSlcBtl).rows,
              std::vector<std::string>{"3,2,0,78,0,0,0,Read correctable bit over threshold"});
}

TEST(RdtSpecialLog, CountsFailuresAndTheOverEccFlag) {
    Bytes log;
    // Six kinds on the same CE and channel, of which three count as failures; kind 0, a pass, is
    // not among them.
    for (const std::uint8_t kind : {2, 3, 4, 5, 6, 0}) {
        Add(log, Special({.kind = kind, .ce = 1, .channel = 2, .table = kSlcStl}));
    }
    const auto result = Scan(log, SpecialTable::kSlcStl);
    EXPECT_EQ(result.counts.failures[1][2], 3u);
    EXPECT_TRUE(result.counts.overEcc);
    EXPECT_TRUE(result.criteria.empty());  // only the TLC STL table is held to the criterion
    // The same log has no TLC special records, so the flag must stay down: a scan judges its own
    // table only.
    EXPECT_FALSE(Scan(log, SpecialTable::kTlcStl).counts.overEcc);
}

// Each record before the end record has one reason to be left out: its kind, a CE above 31, a
// channel above 3, or an unknown table byte.
TEST(RdtSpecialLog, LeftOutRecordsAndTheEndRecord) {
    Bytes log;
    Add(log, Special({.kind = 0x0C, .table = kTlcStl}));
    Add(log, Special({.kind = 2, .ce = 32, .table = kTlcStl}));
    Add(log, Special({.kind = 2, .channel = 4, .table = kTlcStl}));
    Add(log, Special({.kind = 2, .table = 0x1E}));
    Add(log, Record(32, {0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0x11, 0x11,
                         0x11, 0x11}));
    // Valid in itself, and ignored only because it follows the end record.
    Add(log, Special({.kind = 2, .table = kTlcStl}));
    Bytes cut = Special({.kind = 2, .table = kTlcStl});
    // One byte short of a full record, so it is not read.
    cut.resize(31);
    const auto result = Scan(log, SpecialTable::kTlcStl);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.counts.failures[0][0], 0u);
    EXPECT_TRUE(Scan(cut, SpecialTable::kTlcStl).rows.empty());
}

TEST(RdtSpecialLog, TlcCriterionByProgramEraseCycle) {
    struct Case {
        std::uint16_t cycle;
        std::uint8_t bits;
        bool listed;
    };
    // The limit rises with the cycle: 22 bits are still allowed at cycle 99, 25 at 150 and 32 at
    // 650. At cycle 1000 the criterion no longer applies, so even 200 bits are not listed.
    const Case cases[] = {
        {150, 26, true}, {150, 25, false},   {0, 23, true},   {99, 22, false},
        {999, 37, true}, {1000, 200, false}, {650, 33, true}, {650, 32, false},
    };
    for (const Case& c : cases) {
        // Kind 0 is a pass, which shows that the criterion looks at the bit count and not at the
        // recorded result.
        const Bytes log = Special({.kind = 0,
                                   .ce = 2,
                                   .channel = 1,
                                   .plane = 1,
                                   .block = 300,
                                   .rawBits = c.bits,
                                   .table = kTlcStl,
                                   .cycle = c.cycle});
        const auto result = Scan(log, SpecialTable::kTlcStl);
        // Must stop the test on a mismatch, since the first entry is read right after.
        ASSERT_EQ(result.criteria.size(), c.listed ? 1u : 0u) << c.cycle << "/" << int(c.bits);
        if (c.listed) {
            EXPECT_EQ(rdtlog::CriterionLine(result.criteria[0]),
                      "[Error] Max Error Bit Over Criteria On CE_2, Die_0 Plane_1, Block_300 (PE "
                      "Cycle = " +
                          std::to_string(c.cycle) + ",Error Bit = " + std::to_string(c.bits) +
                          ") ");
        }
    }
}

TEST(RdtSpecialLog, CriterionListKeepsAtMostItsLimit) {
    Bytes log;
    // 30 bits in cycle 5 are over the limit, so every copy qualifies for the list.
    const Bytes record = Special({.kind = 0, .rawBits = 30, .table = kTlcStl, .cycle = 5});
    for (std::size_t i = 0; i < rdtlog::kCriterionListLimit + 10; ++i) {
        Add(log, record);
    }
    const auto result = Scan(log, SpecialTable::kTlcStl);
    // Entries past the limit are dropped from the list, but their rows are still written.
    EXPECT_EQ(result.criteria.size(), rdtlog::kCriterionListLimit);
    EXPECT_EQ(result.rows.size(), rdtlog::kCriterionListLimit + 10);
}

TEST(RdtSpecialLog, TitlesAndHeaders) {
    // The texts come without the blanks the report puts around them. The comparison is by content;
    // comparing the pointers would say nothing about the text.
    EXPECT_STREQ(rdtlog::SpecialTableTitle(SpecialTable::kSlcBtl), "SLC Baking Test Log(BTL):");
    EXPECT_STREQ(rdtlog::SpecialTableTitle(SpecialTable::kTlcStl), "TLC Special Test Log(STL):");
    EXPECT_STREQ(rdtlog::SpecialTableHeader(SpecialTable::kSlcStl),
                 "Cycle,CE_No,Channel_No,Plane_No,Block_No,Page_No,Max_tProgram(ms),"
                 "Raw_bit_Error,Retry_Count,Temp.,Failed_Type");
    EXPECT_STREQ(rdtlog::SpecialTableHeader(SpecialTable::kTlcBtl),
                 "CE_No,Channel_No,Plane_No,Block_No,Raw_bit_Error,Retry_Count,Temp.,Failed_Type");
}

}  // namespace
