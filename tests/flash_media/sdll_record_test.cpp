// The pad and drive record: the data-line pattern, the product configuration's bytes and the
// summary lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash_media/sdll_pad_drive_record.h"
#include "support/station_state_fixture.h"

namespace {

using sdll::DataLinePattern;
using sdll::PadDriveRecord;

// Checks the 1024-byte record that sets up pads and drive strength for the scan. NewPadDriveRecord
// stores the interface and clock codes in bytes 0 and 1 and the data-line pattern from byte 512;
// ApplyPadDriveSettings then lays param.ini over the first 512 bytes, the [Options] keys first and
// the Byte_n entries of [Scan_SDLL_Para] last. PadDriveSummaryLines prints the finished bytes. The
// tests write their keys first and then call Built, which does both steps, so a key set after
// Built has no effect on that record.
class PadDriveRecordTest : public oxbend_test::StationStateTest {
protected:
    PadDriveRecord Built(std::uint8_t interfaceCode = 3, std::uint8_t clockCode = 7) {
        PadDriveRecord record = sdll::NewPadDriveRecord(interfaceCode, clockCode);
        sdll::ApplyPadDriveSettings(record, ".\\param.ini");
        return record;
    }
};

std::vector<std::uint8_t> Bytes(const std::uint8_t* from, std::size_t count) {
    return std::vector<std::uint8_t>(from, from + count);
}

TEST(DataLinePatternTest, FourRunsOfEachBitAloneAndAgainstItsComplement) {
    const auto pattern = DataLinePattern();
    // 8 bits x 12 bytes = 96, 8 x 24 = 192, another 192 for run 3 and 2 closing zeros make 482.
    ASSERT_EQ(pattern.size(), 482u);
    // Run 1, 12 bytes per bit: bit 0, then bit 7.
    EXPECT_EQ(Bytes(pattern.data(), 12),
              (std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFE, 0x01, 0xFE, 0x01,
                                         0xFE, 0x01}));
    // Bit 7 starts at 7 x 12 = 84. Its second half alternates 0x7F and 0x80, where bit 0 has 0xFE
    // and 0x01.
    EXPECT_EQ(Bytes(pattern.data() + 84, 12),
              (std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x7F, 0x80, 0x7F, 0x80,
                                         0x7F, 0x80}));
    // Run 2 from byte 96, 24 bytes per bit: bit 0 and bit 3.
    const std::vector<std::uint8_t> bit0 = {0x01, 0xFF, 0xFF, 0x01, 0x00, 0xFE, 0xFE, 0x00,
                                            0x01, 0xFF, 0xFE, 0x00, 0xFF, 0x01, 0x00, 0xFE,
                                            0x01, 0xFF, 0x00, 0xFE, 0xFF, 0x01, 0xFE, 0x00};
    EXPECT_EQ(Bytes(pattern.data() + 96, 24), bit0);
    const std::vector<std::uint8_t> bit3 = {0x08, 0xFF, 0xFF, 0x08, 0x00, 0xF7, 0xF7, 0x00,
                                            0x08, 0xFF, 0xF7, 0x00, 0xFF, 0x08, 0x00, 0xF7,
                                            0x08, 0xFF, 0x00, 0xF7, 0xFF, 0x08, 0xF7, 0x00};
    // The same sequence as bit 0 with 0x08 for 0x01 and 0xF7 for 0xFE, starting at 96 + 72 = 168.
    EXPECT_EQ(Bytes(pattern.data() + 96 + 3 * 24, 24), bit3);
    // Run 3 from byte 288: a zero, then the first 191 bytes of run 2.
    EXPECT_EQ(pattern[288], 0x00);
    // Run 3 is run 2 moved on by one byte. The leading zero takes one of its 192 places, so the
    // last byte of run 2 is dropped.
    EXPECT_EQ(Bytes(pattern.data() + 289, 191), Bytes(pattern.data() + 96, 191));
    // Run 4: two zeros.
    EXPECT_EQ(pattern[480], 0x00);
    EXPECT_EQ(pattern[481], 0x00);
}

TEST_F(PadDriveRecordTest, ANewRecordHoldsTheCodesAndThePatternOnly) {
    const PadDriveRecord record = sdll::NewPadDriveRecord(0x05, 0x08);
    const auto pattern = DataLinePattern();
    EXPECT_EQ(record[0], 0x05);
    EXPECT_EQ(record[1], 0x08);
    for (std::size_t i = 2; i < 512; ++i) {
        ASSERT_EQ(record[i], 0) << i;
    }
    EXPECT_EQ(Bytes(record.data() + 512, 482), Bytes(pattern.data(), 482));
    // The pattern ends at 512 + 482 = 994; the rest of the record stays zero.
    for (std::size_t i = 994; i < 1024; ++i) {
        ASSERT_EQ(record[i], 0) << i;
    }
}

TEST_F(PadDriveRecordTest, OptionsKeysFillTheirBytesInTableOrder) {
    // A key's position in this list is its byte number in the record, 0 to 17, so the order must
    // not change.
    const char* const keys[] = {"FlashInterface", "FlashClock",   "FlashODT",       "FlashDrive",
                                "PadODTEnable",   "PadODT",       "PadDriveEnable", "PadDrive-ALE",
                                "PadDrive-CLE",   "PadDrive-WE",  "PadDrive-RE",    "PadDrive-FRDY",
                                "PadDrive-WP",    "PadDrive-DQS", "PadDrive-DATA",  "PadDrive-CE",
                                "Round",          "Scan_Interval"};
    for (std::size_t n = 0; n < std::size(keys); ++n) {
        // Written in decimal, "32" to "49". The values all differ, so two swapped keys would show,
        // and none is 0, which would leave its byte untouched.
        SetParam("Options", keys[n], std::to_string(0x20 + n));
    }
    const PadDriveRecord record = Built();
    for (std::size_t n = 0; n < std::size(keys); ++n) {
        EXPECT_EQ(record[n], 0x20 + n) << keys[n];
    }
}

TEST_F(PadDriveRecordTest, KeysReadingZeroOrMissingLeaveTheirBytes) {
    SetParam("Options", "FlashInterface", "0");
    SetParam("Options", "FlashClock", "");
    SetParam("Options", "PadODT", "abc");  // no number: reads 0
    const PadDriveRecord record = Built(3, 7);
    // The codes given to Built survive, because a key that reads 0 counts as not set. These keys
    // therefore cannot write a 0 over a code.
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(record[1], 7);
    EXPECT_EQ(record[5], 0);
}

TEST_F(PadDriveRecordTest, IntegerKeysKeepTheirLowByte) {
    SetParam("Options", "Round", "258");
    SetParam("Options", "Scan_Interval", "-1");
    const PadDriveRecord record = Built();
    // 258 is 0x102, of which 0x02 is kept; -1 has all bits set and gives 0xFF.
    EXPECT_EQ(record[16], 0x02);
    EXPECT_EQ(record[17], 0xFF);
}

TEST_F(PadDriveRecordTest, LdpcErrorBitLimit) {
    // The limit is read as hexadecimal with or without 0x and stored low byte first, in bytes 18
    // and 19: 1F4 becomes F4 01. A missing or empty key gives 0x03FF, but text without digits
    // gives 0, so here a 0 is written and not skipped.
    struct Row {
        const char* text;  // nullptr: key missing
        std::uint8_t low;
        std::uint8_t high;
        const char* summary;
    };
    const std::vector<Row> rows = {
        {nullptr, 0xFF, 0x03, "Scan_LDPC_Error_Bit : 0x03FF "},
        {"", 0xFF, 0x03, "Scan_LDPC_Error_Bit : 0x03FF "},
        {"1F4", 0xF4, 0x01, "Scan_LDPC_Error_Bit : 0x01F4 "},
        {"0x20", 0x20, 0x00, "Scan_LDPC_Error_Bit : 0x0020 "},
        {"123456", 0x56, 0x34, "Scan_LDPC_Error_Bit : 0x3456 "},  // the low 16 bits
        {"zz", 0x00, 0x00, "Scan_LDPC_Error_Bit : 0x0000 "},      // no digits: 0
    };
    for (const Row& row : rows) {
        // Without this the key of the previous row would still be there, and a row for a missing
        // key would not test one.
        std::filesystem::remove(Root() / "param.ini");
        if (row.text != nullptr) {
            SetParam("Options", "Scan_LDPC_Error_Bit", row.text);
        }
        const PadDriveRecord record = Built();
        EXPECT_EQ(record[18], row.low) << (row.text ? row.text : "(missing)");
        EXPECT_EQ(record[19], row.high) << (row.text ? row.text : "(missing)");
        EXPECT_EQ(sdll::PadDriveSummaryLines(record)[3], row.summary);
    }
}

TEST_F(PadDriveRecordTest, ByteEntriesComeLastAndTakeAtMostTwoHexDigits) {
    // Both this key and the limit below are partly overwritten by Byte_n entries, which shows that
    // those are applied last.
    SetParam("Options", "FlashInterface", "2");
    SetParam("Options", "Scan_LDPC_Error_Bit", "1F4");
    SetParam("Scan_SDLL_Para", "Byte_0", "1a");     // wins over FlashInterface
    SetParam("Scan_SDLL_Para", "Byte_19", "7");     // over the LDPC limit's high byte
    SetParam("Scan_SDLL_Para", "Byte_100", "ABC");  // two digits of "ABC"
    SetParam("Scan_SDLL_Para", "Byte_511", "5");
    SetParam("Scan_SDLL_Para", "Byte_512", "77");  // not a record byte that may be replaced
    SetParam("Scan_SDLL_Para", "Byte_30", "x1");   // no leading digit: left as it was
    const PadDriveRecord record = Built();
    EXPECT_EQ(record[0], 0x1A);
    EXPECT_EQ(record[18], 0xF4);
    // Just the high byte is replaced, so the limit 0x01F4 becomes 0x07F4.
    EXPECT_EQ(record[19], 0x07);
    EXPECT_EQ(record[100], 0xAB);
    EXPECT_EQ(record[511], 0x05);
    // The pattern begins with 0x00, so an accepted Byte_512 entry would show as 0x77.
    EXPECT_EQ(record[512], DataLinePattern()[0]);
    EXPECT_EQ(record[30], 0x00);
    // Byte entries are hexadecimal and the summary is decimal: 1a is shown as 26. The clock code 7
    // is the default from Built.
    EXPECT_EQ(sdll::PadDriveSummaryLines(record)[0],
              "FlashMode : 26 FlashClock : 7 FlashODT : 0 Flash(NAND)Drive : 0 PadODTEnable : 0 "
              "PadODT : 0 ");
}

TEST_F(PadDriveRecordTest, SummaryLinesShowTheFinishedRecord) {
    PadDriveRecord record{};
    for (std::size_t i = 0; i < 20; ++i) {
        // Byte i holds i + 1, so each number in the summary names its own byte. The limit joins
        // byte 19 (20 = 0x14) above byte 18 (19 = 0x13) to give 0x1413.
        record[i] = static_cast<std::uint8_t>(i + 1);
    }
    const std::vector<std::string> expected = {
        "FlashMode : 1 FlashClock : 2 FlashODT : 3 Flash(NAND)Drive : 4 PadODTEnable : 5 "
        "PadODT : 6 ",
        "PADDriveEnable : 7 ALEPads : 8 CLEPads : 9 WEPads : 10 REPads : 11 FRDYPads : 12 ",
        "WPPads : 13 DQSPads : 14 DataPads : 15 CEPads : 16 ScanRound : 17 Scan Interval : 18 ",
        "Scan_LDPC_Error_Bit : 0x1413 ",
    };
    EXPECT_EQ(sdll::PadDriveSummaryLines(record), expected);
}

}  // namespace
