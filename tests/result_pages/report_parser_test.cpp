// The two result-page report parsers on the lines the bad-block scan and the RDT read-out write,
// one behaviour per test, with the examples the pages were always checked against.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "result_pages/later_bad_report.h"
#include "result_pages/rdt_report.h"
#include "result_pages/report_text_scan.h"

namespace {

using Row = std::vector<std::string>;

// Feeds short literal report texts to the two parsers and compares the grids and value fields they
// leave in a view. The parser tests share one order: ResetView prepares the view, ParseReportText
// fills it, then rows and fields are read back. Cells are compared as text, so a kept blank, or an
// empty cell in place of "0", makes a difference. The helpers that scan fields, remove words and
// split lines are checked first, without a view.
TEST(ReportTextScan, ScanFormatsCutFieldsAsTheCLibraryDoes) {
    struct Case {
        const char* text;
        const char* format;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"0/1->2,3,0,1,0",
         "%[^/]/%[^-]%->%[^,],%[^,],%[^,],%[^,],%[^,]",
         {"0", "1", "2", "3", "0", "1", "0"}},
        {"0/1->2,3",
         "%[^/]/%[^-]%->%[^,],%[^,],%[^,],%[^,],%[^,]",
         {"0", "1", "2", "3", "", "", ""}},
        {"EarlyBad]CE:3", "%[^]],%s", {"EarlyBad", ""}},
        {"Count = 12 more", "%[^=]=%s", {"Count ", "12"}},
        {",x", "%[^,],%s", {"", ""}},  // a set needs one character: the scan stops
        {"12:03:09.", "%[^.].", {"12:03:09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The size of the expected list is also the number of fields asked for, so fields the scan
        // did not reach must come back as empty strings: "0/1->2,3" fills four of seven and leaves
        // three empty.
        EXPECT_EQ(ScanFields(c.text, c.format, c.fields.size()), c.fields);
    }
    // Every occurrence goes, not just the first: the three blanks and "Plane0=" are taken out and
    // "ab1" is left.
    EXPECT_EQ(RemoveWords("a b  Plane0=1", {" ", "Plane0="}), "ab1");
    // As fgets cuts them: a line end that did not fit comes as an empty line of its own.
    EXPECT_EQ(SplitReportLines("abcdefg\r\nxy  \n", 4),
              (std::vector<std::string>{"abcd", "efg", "", "xy", ""}));
}

// Ends every line with CR LF, the last one included, so a test can list bare lines and the parser
// still meets complete ones.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// A LaterBad line names a channel but no CE or die, so its counts belong to the die line before
// it; the order of the lines carries meaning. Rows start with channel, CE and die, although the
// report writes the CE and die first.
TEST(LaterBadReport, DieLinesAndTheirLaterPlaneLinesFillThePerDieLists) {
    later_bad::View view;
    later_bad::ResetView(view, false);
    later_bad::ParseReportText(
        Lines({"     CENo_0/Die_1-> Channel:2,EarlyBad:Plane0=3,Plane1=0,Plane2=1,Plane3=0",
               "                      Channel:2,LaterBad:Plane0=1,Plane1=0,Plane2=0,Plane3=2",
               "               All Bad Block Count= 7 (0.170898%)",
               "     CENo_1/Die_0-> Channel:0,EarlyBad:Plane0=4,Plane1=5",
               "                      Channel:0,LaterBad:Plane0=6,Plane1=7"}),
        view);
    ASSERT_EQ(view.earlyPerDie.RowCount(), 2u);
    EXPECT_EQ(view.earlyPerDie.Row(0), (Row{"2", "0", "1", "3", "0", "1", "0"}));
    // This die reports two planes; the other two cells stay empty, which tells an absent plane
    // from one with the count "0".
    EXPECT_EQ(view.earlyPerDie.Row(1), (Row{"0", "1", "0", "4", "5", "", ""}));
    EXPECT_EQ(view.laterPerDie.Row(0), (Row{"2", "0", "1", "1", "0", "0", "2"}));
    EXPECT_EQ(view.laterPerDie.Row(1), (Row{"0", "1", "0", "6", "7", "", ""}));
    // The total is cut before its percentage: "7 (0.170898%)" gives "7".
    EXPECT_EQ(view.allBad.Row(0), (Row{"2", "0", "1", "7"}));
    // The second die has no total line, yet it has its row here, with the count left empty.
    EXPECT_EQ(view.allBad.Row(1), (Row{"0", "1", "0", ""}));
}

// Each line becomes a row of channel, CE, die, plane, block, hex text and the words after the
// bracket. Those words lose their blanks, so "Erase Bad" is listed as "EraseBad", and they also
// decide which failure counter goes up.
TEST(LaterBadReport, BlockLinesListEveryBlockAndCountTheFailKinds) {
    later_bad::View view;
    later_bad::ResetView(view, false);
    later_bad::ParseReportText(
        Lines({"     Channel:0,CE:2,Die:0,Plane:1,    Early Bad Block_37 (0x0025)",
               "     Channel:1,CE:9,Die:0,Plane:0,    Early Bad Block_2047 (0x07ff)RDT_Bad",
               "     Channel:1,CE:0,Die:0,Plane:2;     Later Bad Block_5 (0x0123)Erase Bad",
               "     Channel:0,CE:1,Die:0,Plane:3;     Later Bad Block_19 (0x0013)Raid Read Bad",
               "     Channel:0,CE:1,Die:0,Plane:1;     Later Bad Block_17 (0x0011)Program Bad-Run",
               "     Channel:0,CE:1,Die:0,Plane:2;     Later Bad Block_18 (0x0012)Read Bad"}),
        view);
    ASSERT_EQ(view.earlyBlocks.RowCount(), 2u);
    EXPECT_EQ(view.earlyBlocks.Row(0), (Row{"0", "2", "0", "1", "37", "0x0025", ""}));
    EXPECT_EQ(view.earlyBlocks.Row(1), (Row{"1", "9", "0", "0", "2047", "0x07ff", "RDT_Bad"}));
    ASSERT_EQ(view.laterBlocks.RowCount(), 4u);
    // The hex text is copied from the line, not worked out from the block number: block 5 stands
    // beside 0x0123, which is 291.
    EXPECT_EQ(view.laterBlocks.Row(0), (Row{"1", "0", "0", "2", "5", "0x0123", "EraseBad"}));
    EXPECT_EQ(view.laterBlocks.Row(1)[6], "RaidReadBad");
    EXPECT_EQ(view.fields[later_bad::kEarlyCount], "2");
    EXPECT_EQ(view.fields[later_bad::kLaterCount], "4");
    EXPECT_EQ(view.fields[later_bad::kEraseFail], "1");
    EXPECT_EQ(view.fields[later_bad::kProgramFail], "1");
    // Two lines contain "Read Bad", but the "Raid Read Bad" one must not count as a read failure.
    // It is still listed and is part of the four later blocks.
    EXPECT_EQ(view.fields[later_bad::kReadFail], "1");
}

TEST(LaterBadReport, ValueLinesShowTheirTextsAsWritten) {
    later_bad::View view;
    later_bad::ResetView(view, false);
    later_bad::ParseReportText(
        Lines({"Original Bad Count = 12", "RDT      Bad Count = 3", "Run      Bad Count = 1",
               "All Good Blk Count = 4080", "RDT Info_RDT Loop = 2/3", "RDT Info_CE Map = 000F",
               "RDT Info_Read Retry = Disable", "Identify_FW Version = V1.02",
               "Info Block_Max Bad Percent = 5%", "SMART_Spare Block = 120",
               "RDT_Temperature    = 47", "RDT_TotalTime      = 12:03:09",
               "RDT_FWVersion    A1.2"}),
        view);
    // Temperature and total time keep the blank after "=", while the other values come without it.
    // No input line names the read mode, yet it must show "Enable" beside a Read Retry of
    // "Disable".
    const std::pair<int, const char*> expected[] = {
        {later_bad::kOriginalBad, "12"},
        {later_bad::kRDTBad, "3"},
        {later_bad::kRunBad, "1"},
        {later_bad::kGoodBlocks, "4080"},
        {later_bad::kRDTLoop, "2/3"},
        {later_bad::kCEMap, "000F"},
        {later_bad::kReadRetry, "Disable"},
        {later_bad::kReadMode, "Enable"},
        {later_bad::kFWVersion, "V1.02"},
        {later_bad::kMaxBadPercent, "5%"},
        {later_bad::kSpareBlocks, "120"},
        {later_bad::kRDTTemperature, " 47"},
        {later_bad::kRDTTotalTime, " 12:03:09"},
        // The read-out writes the version without "=": the page shows it all the same.
        {later_bad::kRDTFWVersion, "A1.2"},
    };
    for (const auto& [field, text] : expected) {
        EXPECT_EQ(view.fields[field], text) << field;
    }
}

// With these flags the report's own numbers must not reach four of the fields: 4080 good blocks,
// 120 spares and the one erase failure all stay "0". Other values, such as the SLC ECC, are still
// taken from the text.
TEST(LaterBadReport, FirmwareInRamLeavesTheDrivesOwnCountsAtZero) {
    later_bad::View view;
    later_bad::ResetView(view, true);
    later_bad::ParseReportText(
        Lines({"All Good Blk Count = 4080", "SMART_Spare Block = 120", "RDT Info_SLC ECC = 40",
               "     Channel:1,CE:0,Die:0,Plane:2;     Later Bad Block_5 (0x0123)Erase Bad"}),
        view, false);
    for (int field : {later_bad::kGoodBlocks, later_bad::kSpareBlocks, later_bad::kLaterCount,
                      later_bad::kEraseFail}) {
        EXPECT_EQ(view.fields[field], "0") << field;
    }
    EXPECT_EQ(view.fields[later_bad::kSLCECC], "40");
    EXPECT_EQ(view.laterBlocks.RowCount(), 1u) << "the lists keep what the report listed";
}

// Each grid row holds a label and then eight CE columns. Channel 0 puts CE_3 in column 3 + 1 = 4;
// channel 1 starts at CE_8, so CE_9 goes to column 9 - 8 + 1 = 2.
TEST(RdtReport, TotalsLinesFillTheColumnOfTheirCE) {
    rdt_result::View view;
    rdt_result::ResetView(view, false);
    rdt_result::ParseReportText(
        Lines({"[total] CE_3, CH_0: All Bad= 5, Manufacture Bad= 4, RDT Bad= 1",
               "[total] CE_9, CH_1: All Bad= 2, Manufacture Bad= 2, RDT Bad= 0",
               "[total] CE_7, CH_1: All Bad= 9, Manufacture Bad= 9, RDT Bad= 9"}),
        view);
    EXPECT_EQ(view.channel0.Row(0), (Row{"All Bad", "0", "0", "0", "5", "0", "0", "0", "0"}));
    EXPECT_EQ(view.channel0.Row(1)[4], "4");
    EXPECT_EQ(view.channel0.Row(2)[4], "1");
    EXPECT_EQ(view.channel1.Row(0), (Row{"All Bad", "0", "2", "0", "0", "0", "0", "0", "0"}));
    // CE_7 on channel 1 would work out as column 7 - 8 + 1 = 0, the label cell, so an intact "RBB"
    // shows that the line was dropped.
    EXPECT_EQ(view.channel1.Row(2)[0], "RBB") << "a CE outside the channel changes nothing";
    EXPECT_EQ(view.perPlane.RowCount(), 0u);
}

// The bracketed name, without its blanks, becomes the first cell, and the channel is placed before
// the CE, the reverse of the line. Planes the line does not give stay empty.
TEST(RdtReport, SectionLinesAddTheirPerPlaneRows) {
    rdt_result::View view;
    rdt_result::ResetView(view, false);
    rdt_result::ParseReportText(
        Lines({"[Early Bad]   CE: 3, CH: 0, Plane0=1, Plane1=2",
               "[Later Bad]   CE: 3, CH: 0, Plane0=0, Plane1=1, Plane2=0, Plane3=0",
               "[A2Later Bad] CE: 9, CH: 1, Plane0=4"}),
        view);
    ASSERT_EQ(view.perPlane.RowCount(), 3u);
    EXPECT_EQ(view.perPlane.Row(0), (Row{"EarlyBad", "0", "3", "1", "2", "", ""}));
    EXPECT_EQ(view.perPlane.Row(1), (Row{"LaterBad", "0", "3", "0", "1", "0", "0"}));
    EXPECT_EQ(view.perPlane.Row(2), (Row{"A2LaterBad", "1", "9", "4", "", "", ""}));
}

// The text before the first comma selects the list: a factory block goes to its own grid, erase
// and read failures share the other, and the "Hang fail" line is in neither, which is why two
// failure rows are expected.
TEST(RdtReport, FailureLinesListByKindAndCountTheFailures) {
    rdt_result::View view;
    rdt_result::ResetView(view, true);
    rdt_result::ParseReportText(
        Lines({"Factory bad block,0,1,1,0x25,0,0,0,0,E,0,0,1000",
               "Erase fail,2,0,0,0x40,0,3,1,1,E,1,0,2000",
               "Read data compare fail(data all 0xff),2,0,1,0x41,17,3,1,1,R,2,5,3000",
               "Hang fail,1,1,1,0x1,1,1,1,1,H,1,0,1", "RDT Total testing time= 12:03:09.",
               "RDT_Temperature    = 47", "RDT_FWVersion    A1.2"}),
        view);
    ASSERT_EQ(view.factory.RowCount(), 1u);
    // The cells are not in the order of the line: its first number, 0, lands in the third cell.
    // The "E,0,0" before the last value is left out and 1000 closes the row.
    EXPECT_EQ(view.factory.Row(0),
              (Row{"Factory bad block", "1", "0", "1", "0x25", "0", "0", "0", "0", "1000"}));
    ASSERT_EQ(view.failures.RowCount(), 2u);
    EXPECT_EQ(view.failures.Row(1)[0], "Read data compare fail(data all 0xff)");
    EXPECT_EQ(view.fields[rdt_result::kEraseFail], "1");
    EXPECT_EQ(view.fields[rdt_result::kProgramFail], "0");
    EXPECT_EQ(view.fields[rdt_result::kReadFail], "1");
    // The full stop that ends the line is cut off, but the blank after "=" stays.
    EXPECT_EQ(view.fields[rdt_result::kTotalTime], " 12:03:09");
    EXPECT_EQ(view.fields[rdt_result::kTemperature], " 47");
    EXPECT_EQ(view.fields[rdt_result::kRDTFWVersion], "A1.2");
}

}  // namespace
