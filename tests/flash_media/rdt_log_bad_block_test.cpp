/*
 * Checks the scan of RDT bad-block logs on logs put together byte by byte in memory, without a
 * simulated drive. BadBlock turns a Fields value into one 32-byte record, and the tests chain such
 * records with filler groups, end marks and ECC-bit sections. Scan passes the log to
 * ScanBadBlockLog with fresh counts and gathers the counts, rows and ECC-bit lines into one
 * ScanResult. The last test calls ScanLoopMarks directly, a separate pass with its own rules about
 * what it skips.
 */
#include "flash_media/rdt_log_bad_block.h"

#include <gtest/gtest.h>

#include "rdt_log_bytes.h"

namespace {

using namespace rdt_log_test;

// The defaults make an erase fail at CE 0, channel 0, block 0, so a test names just the fields it
// is about. Designated initializers must follow the order of declaration, so moving a field here
// breaks the calls.
struct Fields {
    std::uint8_t kind = 2;
    std::uint8_t ce = 0;
    std::uint8_t channel = 0;
    std::uint8_t totalLoops = 0;
    std::uint16_t block = 0;
    std::uint16_t page = 0;
    std::uint8_t runLoop = 0;
    std::uint8_t runCycle = 0;
    // Two values in one byte: the upper four bits are the step, the lower four the stage. 0x53 is
    // reported as step 5, "Post Read".
    std::uint8_t stepStage = 0;
    std::uint16_t overBits = 0;
    // The record has three bytes for it, so values above 0xFFFFFF lose their top byte.
    std::uint32_t stamp = 0;
    std::uint8_t slc = 0;
    std::uint8_t plane = 0;
};

Bytes BadBlock(const Fields& f) {
    Bytes r = Record(32, {f.kind, f.ce, f.channel, f.totalLoops});
    Put16(r, 4, f.block);
    Put16(r, 6, f.page);
    r[8] = f.runLoop;
    r[9] = f.runCycle;
    r[10] = f.stepStage;
    Put16(r, 11, f.overBits);
    // Low byte first: 0x123456 is stored as 56 34 12 and reported in decimal as 1193046.
    r[13] = static_cast<std::uint8_t>(f.stamp);
    r[14] = static_cast<std::uint8_t>(f.stamp >> 8);
    r[15] = static_cast<std::uint8_t>(f.stamp >> 16);
    r[30] = f.slc;
    r[31] = f.plane;
    return r;
}

// The four leading spaces make a group filler; the 9s after them show that the rest need not be
// blank.
const Bytes kFiller = Record(32, {' ', ' ', ' ', ' ', 9, 9});
const Bytes kEndMark = Record(32, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});

struct ScanResult {
    rdtlog::BadBlockScan scan;
    rdtlog::BadBlockCounts counts;
    std::vector<std::string> rows;
    std::vector<std::string> eccBits;
};

// The defaults are a 16 KB log page and two planes. The page size decides where an ECC-bit section
// is looked for, and the plane count decides where an SLC-mode block is counted.
ScanResult Scan(const Bytes& log, std::uint64_t pageBytes = 16384, std::uint32_t planes = 2,
                CeNumbering ces = {}) {
    ScanResult result;
    Rows rows;
    Rows ecc;
    result.scan = rdtlog::ScanBadBlockLog(log.data(), log.size(), pageBytes, planes, ces,
                                          result.counts, rows.Sink(), ecc.Sink());
    result.rows = rows.lines;
    result.eccBits = ecc.lines;
    return result;
}

TEST(RdtBadBlockLog, RowsOfEachKind) {
    Bytes log;
    // A loop mark has no block or page, so most of its columns read NA; total and finished loops,
    // 10 and 4, remain.
    Add(log, BadBlock({.kind = 15, .ce = 1, .channel = 0, .totalLoops = 10, .runLoop = 4}));
    Add(log, BadBlock({.kind = 1,
                       .ce = 2,
                       .channel = 1,
                       .totalLoops = 10,
                       .block = 0x1A,
                       .page = 3,
                       .runLoop = 1,
                       .runCycle = 2,
                       .stamp = 0x123456,
                       .plane = 1}));
    // The row shows the record's own plane byte, 0, although block 0x105 is odd and would count at
    // plane 1.
    Add(log, BadBlock({.kind = 3,
                       .ce = 3,
                       .channel = 1,
                       .totalLoops = 10,
                       .block = 0x105,
                       .page = 12,
                       .runLoop = 2,
                       .runCycle = 5,
                       .stepStage = 0x32,
                       .overBits = 0,
                       .stamp = 99,
                       .slc = 1,
                       .plane = 0}));
    Add(log, BadBlock({.kind = 5,
                       .ce = 0,
                       .channel = 2,
                       .block = 0x20,
                       .stepStage = 0x53,
                       .overBits = 72,
                       .plane = 0}));
    // An unknown kind still gets a row, with its number in hex, and stage 7 has no name, so that
    // column stays empty.
    Add(log, BadBlock({.kind = 0x42, .stepStage = 0x07}));
    Add(log, BadBlock({.kind = 8, .stepStage = 0x10}));
    const auto result = Scan(log);
    EXPECT_TRUE(result.scan.rows);
    EXPECT_EQ(result.rows,
              (std::vector<std::string>{
                  "Loop Mark,1,0,NA,NA,10,4,NA,NA,NA,NA",
                  "Factory bad block,2,1,1,0x1a,3,10,1,2,NA,NA,NA,1193046",
                  "Program fail(SLC Mode),3,1,0,0x105,12,10,2,5,3,Program,0,99",
                  "Read correctable bit over threshold,0,2,0,0x20,0,0,0,0,5,Post Read,72,0",
                  "42:un_known,0,0,0,0x0,0,0,0,0,0,,0,0",
                  "Trigger command time out,0,0,0,0x0,0,0,0,0,1,Pre read,0,0",
              }));
}

// Cells are indexed by CE, channel and plane. Early and ordinary later counts use the record's
// plane byte; SLC-mode ones use the block number modulo the plane count.
TEST(RdtBadBlockLog, CountsByKindModeAndPlane) {
    Bytes log;
    // A program fail in SLC mode counts at its block's plane (0x105 on two planes: 1).
    Add(log, BadBlock({.kind = 3, .ce = 1, .block = 0x105, .slc = 1, .plane = 0}));
    // A factory bad block in SLC mode counts as early bad and SLC-mode later bad.
    Add(log, BadBlock({.kind = 1, .ce = 1, .block = 0x10, .slc = 1, .plane = 1}));
    Add(log, BadBlock({.kind = 2, .ce = 1, .block = 0x11, .plane = 1}));
    Add(log, BadBlock({.kind = 8, .ce = 1, .block = 0x11, .plane = 1}));
    Add(log, BadBlock({.kind = 9, .ce = 1, .block = 0x12, .plane = 1}));  // not a later kind
    Add(log, BadBlock({.kind = 4, .ce = 1, .block = 0xFFFF, .slc = 1, .plane = 1}));  // no block
    Add(log, BadBlock({.kind = 2, .ce = 31, .channel = 3, .block = 4, .plane = 3}));
    const auto result = Scan(log);
    const auto& c = result.counts;
    EXPECT_EQ(c.early[1][0][1], 1u);
    // The two are kinds 2 and 8 on block 0x11. Being the same block does not merge them: records
    // are counted, not blocks.
    EXPECT_EQ(c.later[1][0][1], 2u);
    EXPECT_EQ(c.slcLater[1][0][1], 1u);
    EXPECT_EQ(c.slcLater[1][0][0], 1u);  // 0x10 on two planes
    EXPECT_EQ(c.later[1][0][0], 0u);
    // CE 31, channel 3 and plane 3 are the highest that have a cell. Plane 3 is accepted even
    // though the scan was told of two planes.
    EXPECT_EQ(c.later[31][3][3], 1u);
    EXPECT_TRUE(c.present[1][0]);
    EXPECT_TRUE(c.present[31][3]);
    EXPECT_FALSE(c.present[0][0]);
}

// Each record has one field out of range, three of them by just one, and that is enough to drop
// both its row and its count.
TEST(RdtBadBlockLog, OutOfRangeRecordsArePassedOver) {
    Bytes log;
    Add(log, BadBlock({.kind = 2, .ce = 32}));
    Add(log, BadBlock({.kind = 2, .channel = 4}));
    Add(log, BadBlock({.kind = 2, .plane = 4}));
    Add(log, BadBlock({.kind = 1, .plane = 0xFF}));
    const auto result = Scan(log);
    EXPECT_FALSE(result.scan.rows);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.counts.early, rdtlog::PlaneCounts{});
    EXPECT_EQ(result.counts.later, rdtlog::PlaneCounts{});
}

TEST(RdtBadBlockLog, AnSlcBlockOnADriveWithoutPlanesCountsAtPlaneZero) {
    // The plane byte is 0, so a count in another cell can come only from the block: 7 modulo 4 is
    // 3. A plane count of 0 must not be divided by.
    const Bytes log = BadBlock({.kind = 2, .block = 7, .slc = 1});
    EXPECT_EQ(Scan(log, 16384, 0).counts.slcLater[0][0][0], 1u);
    EXPECT_EQ(Scan(log, 16384, 4).counts.slcLater[0][0][3], 1u);
    EXPECT_EQ(Scan(log, 16384, 8).counts.slcLater, rdtlog::PlaneCounts{});  // plane 7: no cell
}

TEST(RdtBadBlockLog, FillerOnlyAndRecordsAfterTheEndOfLogRecord) {
    Bytes fillers;
    for (int i = 0; i < 4; ++i) {
        Add(fillers, kFiller);
    }
    const auto empty = Scan(fillers);
    EXPECT_FALSE(empty.scan.rows);
    // Filler groups give no rows but still count as read.
    EXPECT_EQ(empty.scan.groupsRead, 4u);

    Bytes log;
    Add(log, BadBlock({.kind = 2, .ce = 1}));
    Add(log, kFiller);
    // Kind 255 ends the rows, not the counting: the erase fail after it raises later[1][0][0] to
    // 2.
    Add(log, BadBlock({.kind = 255, .ce = 1}));
    Add(log, BadBlock({.kind = 2, .ce = 1}));
    Add(log, BadBlock({.kind = 3, .ce = 2, .channel = 1}));
    const auto result = Scan(log);
    EXPECT_EQ(result.rows, std::vector<std::string>{"Erase fail,1,0,0,0x0,0,0,0,0,0,Pre read,0,0"});
    EXPECT_EQ(result.counts.later[1][0][0], 2u);
    EXPECT_EQ(result.counts.later[2][1][0], 1u);
    EXPECT_TRUE(result.counts.present[2][1]);
}

// The ECC-bit section starts on the first log page at or after the end mark's last byte.
Bytes LogWithEccSection(std::size_t endMarkAt, std::size_t sectionAt) {
    Bytes log;
    // Grows in steps of 32 bytes, so `endMarkAt` has to be a multiple of 32 for the mark to land
    // there.
    while (log.size() < endMarkAt) {
        Add(log, kFiller);
    }
    Add(log, kEndMark);
    // `sectionAt` must not lie before the end of the mark, or this would cut the log instead of
    // padding it.
    log.resize(sectionAt, ' ');
    Add(log, {0xCC, 0x33, 0xCC, 0x33});
    // An entry is four bytes: CE, bit count, then the page with its low byte first, giving
    // "3,0x1234,41". The entry after the closing mark must not be reported.
    Add(log, {3, 41, 0x34, 0x12});
    Add(log, {0, 7, 0x05, 0x00});
    Add(log, {0x33, 0xCC, 0x33, 0xCC});
    Add(log, {1, 1, 1, 1});
    return log;
}

TEST(RdtBadBlockLog, EccBitSectionOnTheNextLogPage) {
    // The end mark fills 0x3E0 to 0x3FF, so the next 16 KB page begins at 0x4000.
    const auto result = Scan(LogWithEccSection(0x3E0, 0x4000));
    EXPECT_EQ(result.eccBits, (std::vector<std::string>{"3,0x1234,41", "0,0x5,7"}));
    EXPECT_FALSE(result.scan.rows);
    // Without the section mark there, the log ends at its end mark.
    Bytes moved = LogWithEccSection(0x3E0, 0x4020);
    EXPECT_TRUE(Scan(moved).eccBits.empty());
    // A page size of 0 has no next page.
    EXPECT_TRUE(Scan(LogWithEccSection(0x3E0, 0x4000), 0).eccBits.empty());
    // A section that would begin past the log's end.
    Bytes cut = LogWithEccSection(0x3E0, 0x4000);
    // Leaves two of the opening mark's four bytes.
    cut.resize(0x4002);
    EXPECT_TRUE(Scan(cut).eccBits.empty());
}

TEST(RdtBadBlockLog, FillerAndEndMarksInsideTheEccBitSection) {
    Bytes log;
    Add(log, kEndMark);
    log.resize(512, ' ');
    Add(log, {0xCC, 0x33, 0xCC, 0x33});
    // The opening mark and seven entries make 4 + 7 * 4 = 32 bytes, so the filler that follows
    // starts a group of its own.
    for (std::uint8_t i = 0; i < 7; ++i) {
        Add(log, {i, 10, i, 0});  // fills the first group
    }
    Add(log, kFiller);   // a filler group: its entries are passed over
    Add(log, kEndMark);  // and an end mark leads to the section on the next page
    // The second end mark ends at byte 608, so the next 512-byte page is at 1024. Reading the
    // zeros in between as entries would push the number of lines above 8.
    log.resize(1024, 0);
    Add(log, {0xCC, 0x33, 0xCC, 0x33});
    Add(log, {9, 20, 0x10, 0});
    Add(log, {0x33, 0xCC, 0x33, 0xCC});
    const auto result = Scan(log, 512);
    ASSERT_EQ(result.eccBits.size(), 8u);
    EXPECT_EQ(result.eccBits[0], "0,0x0,10");
    EXPECT_EQ(result.eccBits[6], "6,0x6,10");
    EXPECT_EQ(result.eccBits[7], "9,0x10,20");
}

TEST(RdtBadBlockLog, LoopMarksOfAnUnfinishedRun) {
    Bytes log;
    Add(log, BadBlock({.kind = 15, .ce = 0, .totalLoops = 10, .runLoop = 3}));
    Add(log, BadBlock({.kind = 15, .ce = 1, .channel = 1, .totalLoops = 9, .runLoop = 3}));
    Add(log, BadBlock({.kind = 2, .totalLoops = 10}));
    Add(log, kEndMark);  // not looked for
    Add(log, BadBlock({.kind = 15, .ce = 40, .channel = 7, .totalLoops = 10, .runLoop = 4}));
    Rows lines;
    // Reports only loop marks whose total is the given 10, so the mark with 9 is left out. CE 40
    // and channel 7 are reported here, though the counting scan would pass over such values.
    rdtlog::ScanLoopMarks(log.data(), log.size(), 10, {}, lines.Sink());
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"Loop Mark,0,0,10,3", "Loop Mark,40,7,10,4"}));
}

}  // namespace
