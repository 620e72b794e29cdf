/*
 * Checks the reading of the temperature log and the search for the RDT information record. The log
 * is a run of eight-byte records: sensor readings are remembered, and a time record turns the
 * latest ones into a row. The text of a temperature code lives in a TemperatureText that the
 * caller owns, so it outlasts a record and even a log. FindRdtInfoRecord copies the first marked
 * record it meets into a fixed-size array.
 */
#include "flash_media/rdt_log_temperature.h"

#include <gtest/gtest.h>

#include "rdt_log_bytes.h"

namespace {

using namespace rdt_log_test;

// Fills a whole record, so the scan meets it on a record boundary.
const Bytes kEnd = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// A reading of sensor `sensor` (kind 1-6) with temperature `code`, in cycle 1, step 2.
Bytes Reading(std::uint8_t sensor, std::uint8_t code) {
    // The third byte holds two numbers: step 2 in the high half and the sensor in the low half.
    return Record(8, {1, 0, static_cast<std::uint8_t>(0x20 | sensor), code});
}

// Kind 15 in the low half marks a time record; the milliseconds take the last four bytes.
Bytes TimeRecord(std::uint32_t ms, std::uint8_t cycle = 1, std::uint8_t step = 2) {
    Bytes record = Record(8, {cycle, 0, static_cast<std::uint8_t>(step << 4 | 15)});
    Put32(record, 4, ms);
    return record;
}

// A fresh text for each call keeps the cases independent of one another.
rdtlog::TemperatureScan Scan(const Bytes& log, Rows& rows, bool threeSensors = false) {
    rdtlog::TemperatureText text;
    return rdtlog::ScanTemperatureLog(log.data(), log.size(), threeSensors, text, rows.Sink());
}

TEST(RdtTemperatureLog, RowsCarryTheSensorsLastReadingsAndTheTime) {
    Bytes log;
    Add(log, Record(8, {1, 0, 0x20, 0, 0x10, 0x27}));  // start of the step: no row
    Add(log, Reading(1, 8));
    // Codes 0 and 16 are the two ends of the scale and give the open texts <-35 and >110.
    Add(log, Reading(2, 0));
    Add(log, Reading(6, 16));
    Add(log, TimeRecord(1000));
    // Only sensors 1 and 3 get new readings, so the later rows repeat the old ones of sensors 2
    // and 6.
    Add(log, Reading(1, 9));
    Add(log, Reading(3, 17));  // above 16: the text of the reading before
    Add(log, TimeRecord(5000, 2, 3));
    // Shorter than the time before it, so the expected 5000 is the maximum and neither the last
    // value nor the sum.
    Add(log, TimeRecord(3000));
    Add(log, kEnd);
    Add(log, TimeRecord(9000));  // after the end record
    Rows rows;
    const auto scan = Scan(log, rows);
    EXPECT_TRUE(scan.rows);
    EXPECT_EQ(scan.longestMs, 5000u);
    // All records ahead of the end record count, including those that give no row; the end record
    // does not.
    EXPECT_EQ(scan.recordsRead, 9u);
    EXPECT_EQ(rows.lines,
              (std::vector<std::string>{"1,2,40,<-35,,,,>110,1000", "2,3,50,<-35,50,,,>110,5000",
                                        "1,2,50,<-35,50,,,>110,3000"}));
}

TEST(RdtTemperatureLog, OnlyDramRowsShowThreeSensors) {
    Bytes log;
    Add(log, Reading(1, 4));
    Add(log, Reading(4, 5));
    Add(log, TimeRecord(1234));
    Rows rows;
    Scan(log, rows, true);
    // With three sensors the row has three temperature columns, so the reading of sensor 4 is
    // dropped.
    EXPECT_EQ(rows.lines, std::vector<std::string>{"1,2,0,,,1234"});
}

TEST(RdtTemperatureLog, EmptyAndCutLogs) {
    struct Case {
        Bytes log;
        bool rows;
        std::size_t recordsRead;
    };
    Bytes cut = TimeRecord(7);
    cut.resize(7);  // a record cut off by the log's end is not read
    // The last case shows that the rows flag means a record was read, not that a line was written.
    const Case cases[] = {
        {{}, false, 0},
        {kEnd, false, 0},
        {cut, false, 0},
        {Record(8, {0, 0, 0x07}), true, 1},  // kinds 7-14 carry nothing but are records
    };
    for (const Case& c : cases) {
        Rows rows;
        const auto scan = Scan(c.log, rows);
        EXPECT_EQ(scan.rows, c.rows);
        EXPECT_EQ(scan.recordsRead, c.recordsRead);
        EXPECT_EQ(scan.longestMs, 0u);
        EXPECT_TRUE(rows.lines.empty());
    }
}

TEST(RdtTemperatureLog, TheWorkingTextCarriesOverToTheNextLog) {
    rdtlog::TemperatureText text;
    // Code 17 is out of range and leaves the text as it was, which is still empty at this point;
    // 200 later keeps 110 in the same way.
    EXPECT_EQ(text.Apply(17), "");
    EXPECT_EQ(text.Apply(15), "110");
    EXPECT_EQ(text.Apply(200), "110");
    EXPECT_EQ(text.Apply(3), "-10");
}

// The full record starts at offset 64 and a second one at 128; byte 4 tells which was taken.
TEST(RdtInfoRecord, FirstMarkAtAnEightByteBoundary) {
    Bytes log(64, 0);
    log[4] = 'V', log[5] = 'L', log[6] = 'R', log[7] = 'T';  // not on a boundary
    Bytes record = Record(64, {'V', 'L', 'R', 'T', 0x13});
    record[63] = 0x77;
    Add(log, record);
    Add(log, Record(64, {'V', 'L', 'R', 'T', 0x11}));
    rdtlog::RdtInfoRecord found{};
    ASSERT_TRUE(rdtlog::FindRdtInfoRecord(log.data(), log.size(), found));
    EXPECT_EQ(found[4], 0x13);
    EXPECT_EQ(found[63], 0x77);
    // Limited to the first 64 bytes, the log holds just the misplaced mark, so nothing is found.
    EXPECT_FALSE(rdtlog::FindRdtInfoRecord(log.data(), 64, found));
}

TEST(RdtInfoRecord, ARecordCutByTheLogsEndKeepsOnlyWhatIsInside) {
    Bytes log(16, 0xEE);
    // The record starts at offset 16, and 24 of its bytes are present; the last of them is byte 23
    // of the result.
    Add(log, Record(24, {'V', 'L', 'R', 'T', 0x12, 0, 0, 0, 0, 5}));
    log.back() = 0x42;
    rdtlog::RdtInfoRecord found;
    // Filled with ones so that the zeros expected after byte 23 must have been written by the
    // search.
    found.fill(0xFF);
    ASSERT_TRUE(rdtlog::FindRdtInfoRecord(log.data(), log.size(), found));
    EXPECT_EQ(found[4], 0x12);
    EXPECT_EQ(found[9], 5);
    EXPECT_EQ(found[23], 0x42);
    for (std::size_t i = 24; i < found.size(); ++i) {
        EXPECT_EQ(found[i], 0) << i;
    }
    // A mark whose own four bytes do not fit is no mark.
    const Bytes partial = {'V', 'L', 'R'};
    // Three bytes match, but the fourth lies past the end and must not be read.
    EXPECT_FALSE(rdtlog::FindRdtInfoRecord(partial.data(), partial.size(), found));
}

}  // namespace
