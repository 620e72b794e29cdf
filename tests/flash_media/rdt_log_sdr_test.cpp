/*
 * Feeds hand-built eight-byte records to ScanSdrLog and checks the rows it sends to the sink, the
 * time sum and the pass verdict. The scan stops at an end record or at the end of the log. The
 * temperature text is passed in by the caller and keeps its last value between records.
 */
#include "flash_media/rdt_log_sdr.h"

#include <gtest/gtest.h>

#include "rdt_log_bytes.h"

namespace {

using namespace rdt_log_test;

// The step sits in the high half of the third byte, so 0x30 is step 3; the time fills bytes 4 to
// 7.
Bytes Pass(std::uint8_t result, std::uint8_t cycle, std::uint8_t code, std::uint32_t ms) {
    Bytes record = Record(8, {result, cycle, 0x30, code});
    Put32(record, 4, ms);
    return record;
}

TEST(RdtSdrLog, ListsEveryPassUntilAnEndRecord) {
    struct Case {
        const char* name;
        Bytes end;
    };
    // The empty entry adds nothing to the log, so there the scan runs on into the last pass.
    const Case ends[] = {
        {"result FF", Record(8, {0xFF, 1, 2, 3})},
        {"CC 33", {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
        {"log end", {}},
    };
    for (const Case& c : ends) {
        SCOPED_TRACE(c.name);
        Bytes log;
        Add(log, Pass(0, 1, 8, 61500));
        Add(log, Pass(1, 2, 17, 58500));  // code 17: the text before
        Add(log, c.end);
        Add(log, Pass(2, 3, 4, 1));
        rdtlog::TemperatureText text;
        // Sets a text other than 40 beforehand, so the first row proves that its own code replaced
        // it.
        text.Apply(10);
        Rows rows;
        const auto scan = rdtlog::ScanSdrLog(log.data(), log.size(), text, rows.Sink());
        const bool endRecord = !c.end.empty();
        EXPECT_TRUE(scan.rows);
        EXPECT_FALSE(scan.allPassed);
        // 61500 + 58500 = 120000; the pass behind the end record would add 1.
        EXPECT_EQ(scan.timeSumMs, endRecord ? 120000u : 120001u);
        std::vector<std::string> expected = {"1,3,40,SDR Test PASS,61500",
                                             "2,3,40,SDR Test Failed,58500"};
        if (!endRecord) {
            expected.push_back("3,3,0,SDR Test UnKnown results,1");
        }
        EXPECT_EQ(rows.lines, expected);
    }
}

TEST(RdtSdrLog, EmptyLogAndAllPasses) {
    rdtlog::TemperatureText text;
    Rows rows;
    const Bytes end = Record(8, {0xFF});
    auto scan = rdtlog::ScanSdrLog(end.data(), end.size(), text, rows.Sink());
    EXPECT_FALSE(scan.rows);
    // An empty log also counts as all passed, so the verdict means something only together with
    // rows.
    EXPECT_TRUE(scan.allPassed);
    EXPECT_EQ(scan.recordsRead, 0u);

    Bytes log;
    Add(log, Pass(0, 1, 8, 10));
    Add(log, Pass(0, 2, 9, 20));
    scan = rdtlog::ScanSdrLog(log.data(), log.size(), text, rows.Sink());
    EXPECT_TRUE(scan.allPassed);
    EXPECT_EQ(scan.recordsRead, 2u);
    EXPECT_EQ(scan.timeSumMs, 30u);
}

}  // namespace
