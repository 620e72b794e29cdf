// The slot's bad-block summary text from the drive's bad-block table and its RDT record, or from
// a caller's count table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bring_up_fixture.h"
#include "platform/text.h"
#include "sim/controller/controller.h"

namespace {

using steps_test::BringUpTest;

// The temperature segment's degree sign: the code page 950 byte pair A2 58.
std::string Temperature(int celsius) {
    // The literal is split after \x58 because a hex escape takes in every hex digit that follows:
    // joined up it would read \x58C, which does not fit in a char. The segment brings its own
    // closing star, so a part that starts with a star gives two in a row, as in 47**NoRBBLBB.
    return "T(\xA2\x58"
           "C):" +
           std::to_string(celsius) + "*";
}

class BadBlockSummary : public BringUpTest {
protected:
    // A drive whose table was built by an erase, with the flags of some blocks changed.
    CSlotDevice& StartWithTable(const std::vector<sim::BadBlock>& earlyBad,
                                const std::vector<std::pair<sim::BadBlock, std::uint8_t>>& flags) {
        // The erase comes last because it builds the table that is edited below. The checks are
        // EXPECT and not ASSERT because ASSERT can only be used in a function that returns void.
        CSlotDevice& device =
            Start([&](sim::SlotConfig& slot) { slot.drive.factoryBadBlocks = earlyBad; });
        EXPECT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr));
        EXPECT_TRUE(device.DoISPProgramPRAM(false));
        EXPECT_TRUE(device.CheckSystemInfo());
        EXPECT_TRUE(device.DoEraseAllBlock(0x10, true, nullptr, 70, false));
        Slot().Locked([&](sim::SimSlot& slot) {
            sim::BadBlockTable& table = slot.drive.media.table;
            std::vector<std::uint8_t> data = table.Data();
            // Each value replaces the whole entry and is not merged into it, so a block that is
            // also in earlyBad ends up with just the value given here.
            for (const auto& [block, value] : flags) {
                data[table.EntryIndex(block.ce, block.block)] = value;
            }
            table.Load(table.ParameterPage(), data);
            // Cleared after the set-up, so that the log holds only the table commands of the
            // summary calls under test.
            slot.drive.media.bbtCommands.clear();
            return 0;
        });
        return device;
    }

    // The text prints the higher byte of each pair first: bytes 57 and 56 give Loop(T/S):3/10,
    // bytes 59 and 58 give ECC(T/S):34/21. Of the four version characters A1.2 only 1.2 is shown.
    static std::array<std::uint8_t, 64> Record() {
        std::array<std::uint8_t, 64> record{};
        std::memcpy(record.data(), "VLRT", 4);
        record[49] = 47;
        std::memcpy(record.data() + 50, "A1.2", 4);
        record[56] = 10;
        record[57] = 3;
        record[58] = 21;
        record[59] = 34;
        // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, printed as 01:02:05.
        const std::uint32_t seconds = 3725;
        std::memcpy(record.data() + 60, &seconds, 4);
        return record;
    }
};

TEST_P(BadBlockSummary, SegmentsByDetailFlags) {
    const std::vector<sim::BadBlock> fiveEarly = {{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}};
    auto record = Record();
    struct Case {
        const char* name;
        std::vector<std::pair<sim::BadBlock, std::uint8_t>> flags;
        std::uint8_t detail;
        bool doubledLoops;
        std::string text;
    };
    const std::string tail = "FW:1.2*ECC(T/S):34/21*";
    // Detail bit 0x04 adds the P, E and R split, 0x08 the segments from the record and 0x02 the
    // totals by kind. 0x06 sets both 0x02 and 0x04 and expects the totals without the split.
    // NoRBBLBB closes the text only in the cases that change no flags; one program fail on an
    // early-bad block is enough to drop it.
    const Case cases[] = {
        {"five early-bad blocks, origin split",
         {},
         0x04,
         false,
         "OB+OLB/RB:5+0/0*P OLB/RB:0/0*E OLB/RB:0/0*R OLB/RB:0/0*" + Temperature(47) + "*NoRBBLBB"},
        {"with the RDT segments",
         {},
         0x0C,
         false,
         "OB+OLB/RB:5+0/0*P OLB/RB:0/0*E OLB/RB:0/0*R OLB/RB:0/0*" + Temperature(47) + tail +
             "Loop(T/S):3/10*Time:01:02:05*NoRBBLBB"},
        {"loops doubled",
         {},
         0x08,
         true,
         "OB+OLB/RB:5+0/0*" + Temperature(47) + tail + "Loop(T/S):6/20*Time:01:02:05*NoRBBLBB"},
        {"an early-bad block with a program fail",
         {{{0, 1}, 0x82}},
         0x04,
         false,
         "OB+OLB/RB:4+1/0*P OLB/RB:1/0*E OLB/RB:0/0*R OLB/RB:0/0*" + Temperature(47)},
        {"totals by failure kind",
         {{{1, 9}, 0x12}, {{2, 9}, 0x44}, {{3, 9}, 0x01}},
         0x06,
         false,
         "OB+OLB/RB:5+0/1*ProgBB:1*EraseBB:1*ReadBB:2*" + Temperature(47)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new bench and a newly built table, so no flags carry over from the case
        // before.
        CSlotDevice& device = StartWithTable(fiveEarly, c.flags);
        // Bit 0x80 of byte 23 doubles both loop figures, 3/10 to 6/20, and leaves the time and the
        // ECC pair as they are.
        record[23] = c.doubledLoops ? 0x80 : 0x00;
        EXPECT_EQ(device.FormatSlotBadBlockSummary(c.detail, false, nullptr, record.data()),
                  c.text);
        EXPECT_EQ(device.m_BBTBuffer, nullptr);  // the table read for the counts is released
    }
}

TEST_P(BadBlockSummary, PerCeSegmentsForSixteenPositions) {
    // Block 7 of CE 3 starts as early bad, but its entry is replaced by 0xC2. It then counts in
    // neither column, so CE 3 shows 0/ 0 and the origin total is 2, not 3. The 0x40 entry is the
    // one later-bad block of CE 1.
    CSlotDevice& device =
        StartWithTable({{0, 1}, {0, 2}, {3, 7}}, {{{1, 8}, 0x40}, {{3, 7}, 0xC2}});
    const auto record = Record();
    std::string expected = "00: 2/ 0 (P: 0)*01: 0/ 1 (P: 0)*02: 0/ 0 (P: 0)*03: 0/ 0 (P: 0)*";
    // The drive has bad blocks on CEs 0 to 3 only, yet the text always lists sixteen positions,
    // the rest with zeros.
    for (int ce = 4; ce < 16; ++ce) {
        expected += platform::Format("%02d: 0/ 0 (P: 0)*", ce);
    }
    expected += "OB+OLB/RB:2+0/1*" + Temperature(47);
    EXPECT_EQ(device.FormatSlotBadBlockSummary(0x01, false, nullptr, record.data()), expected);
}

// Every CE and both planes hold bad blocks of every origin and failure kind: each figure of the
// summary counts its own blocks, in every detail form.
TEST_P(BadBlockSummary, EveryFigureOnATableSpreadOverCesAndPlanes) {
    const std::uint8_t kinds[] = {0x80, 0x82, 0x84, 0x81, 0x88, 0x40, 0x42, 0x44, 0x41, 0xC2,
                                  0xC4, 0x12, 0x14, 0x11, 0x02, 0x04, 0x01, 0x08, 0x20, 0xB0};
    std::vector<std::pair<sim::BadBlock, std::uint8_t>> flags;
    for (std::uint32_t ce = 0; ce < 4; ++ce) {
        // Kinds from a different start on each CE, so no two CEs count alike; consecutive blocks
        // alternate planes.
        for (std::uint32_t i = 0; i < 3 * ce + 8; ++i) {
            // The four CEs get 8, 11, 14 and 17 entries, 50 in all, in blocks 100-107, 137-147,
            // 174-187 and 211-227. The early-bad blocks passed to StartWithTable must stay outside
            // these ranges, or their entries would be replaced. CE 3 starts at kind 15 and wraps
            // to kind 0 after five entries.
            flags.push_back({{ce, 100 + 37 * ce + i}, kinds[(5 * ce + i) % std::size(kinds)]});
        }
    }
    CSlotDevice& device = StartWithTable({{0, 12}, {1, 701}, {2, 1022}, {3, 3}, {3, 4}}, flags);
    const auto record = Record();
    // These figures must agree with the totals below: the first column adds up to 21, which is
    // 10+11, the second to 11, and the P column to 8, the first P figure of the split.
    std::string perCe = "00: 6/ 3 (P: 1)*01: 1/ 4 (P: 2)*02: 6/ 0 (P: 3)*03: 8/ 4 (P: 2)*";
    for (int ce = 4; ce < 16; ++ce) {
        perCe += platform::Format("%02d: 0/ 0 (P: 0)*", ce);
    }
    const std::string origins = perCe + "OB+OLB/RB:10+11/11*";
    // The two forms by failure kind describe the same blocks, so each split adds up to its total:
    // P 8+5 is 13, E 8+6 is 14, R 7+4 is 11. If kinds or the entry counts change, all these
    // figures have to be worked out again.
    const struct {
        std::uint8_t detail;
        std::string text;
    } cases[] = {
        {0x09, origins + Temperature(47) +
                   "FW:1.2*ECC(T/S):34/21*Loop(T/S):3/10*Time:01:02:05"},
        {0x03, origins + "ProgBB:13*EraseBB:14*ReadBB:11*" + Temperature(47)},
        {0x05, origins + "P OLB/RB:8/5*E OLB/RB:8/6*R OLB/RB:7/4*" + Temperature(47)},
    };
    // All forms run on one device and one table, so a call must leave nothing behind that alters
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.detail));
        Slot().Locked([](sim::SimSlot& slot) {
            slot.drive.media.bbtCommands.clear();
            return 0;
        });
        EXPECT_EQ(device.FormatSlotBadBlockSummary(c.detail, false, nullptr, record.data()),
                  c.text);
    }
}

TEST_P(BadBlockSummary, NoRecordNoTextAndNoCommand) {
    CSlotDevice& device = StartWithTable({}, {});
    // Without a record the result is empty even with every detail bit set. The next call has a
    // record but asks for a count table and passes null, which also gives an empty text.
    EXPECT_EQ(device.FormatSlotBadBlockSummary(0x0F, false, nullptr, nullptr), "");
    EXPECT_EQ(device.FormatSlotBadBlockSummary(0x0F, true, nullptr, Record().data()), "");
    EXPECT_TRUE(
        Slot().Locked([](sim::SimSlot& slot) { return slot.drive.media.bbtCommands.empty(); }));
}

TEST_P(BadBlockSummary, FromACountTable) {
    CSlotDevice& device = StartWithTable({}, {});
    std::vector<std::uint8_t> counts(6028, 0);
    const auto put = [&](std::size_t at, std::uint32_t value) {
        std::memcpy(&counts[at], &value, 4);
    };
    // The early-bad counts start at byte 12 with 64 bytes for each CE, the others at byte 2060
    // with 256. CE 9 adds 16 in the first area and 64 in the second.
    put(12 + 64 * 0 + 4 * 1, 2);                // CE 0, early bad
    put(12 + 64 * 9 + 16 + 4 * 3, 3);           // CE 9 (second half), early bad
    put(2060 + 256 * 1 + 16 * 2 + 0, 4);        // CE 1, later bad
    put(2060 + 256 * 1 + 16 * 2 + 8, 5);        // CE 1, program fail
    put(2060 + 256 * 9 + 64 + 16 * 0 + 4, 6);   // CE 9, erase fail
    put(2060 + 256 * 9 + 64 + 16 * 0 + 12, 7);  // CE 9, read fail
    const auto record = Record();
    // One CE segment is 16 characters long, so 64 characters cover CEs 0 to 3 and leave out CE 9,
    // whose counts show up in the totals below.
    EXPECT_EQ(
        device.FormatSlotBadBlockSummary(0x07, true, counts.data(), record.data()).substr(0, 64),
        "00: 2/ 0 (P: 0)*01: 0/ 4 (P: 5)*02: 0/ 0 (P: 0)*03: 0/ 0 (P: 0)*");
    const std::string text =
        device.FormatSlotBadBlockSummary(0x02, true, counts.data(), record.data());
    // Both halves are added up: OB is 2+3. With a count table the heading is OB/RB, without the
    // OLB figure that the drive's own table gives.
    EXPECT_EQ(text, "OB/RB:5/4*ProgBB:5*EraseBB:6*ReadBB:7*" + Temperature(47));
    EXPECT_TRUE(
        Slot().Locked([](sim::SimSlot& slot) { return slot.drive.media.bbtCommands.empty(); }));
}

INSTANTIATE_TEST_SUITE_P(BothModes, BadBlockSummary,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
