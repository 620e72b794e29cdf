// The serial-number generator: the prefix and the next number as texts, then drawn through
// BuildInfoBlock from the counter file, with the records it keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/write_fault.h"
#include "steps/info_block_format.h"
#include "steps/serial_number_text.h"
#include "steps_fixture.h"

namespace {

// One row of the table: a serial number, how it is split, and the number that must follow it.
struct NextCase {
    const char* serial;
    // Count of leading characters that are copied unchanged; only what follows them is counted up.
    std::size_t prefix;
    // Compared with the numeric part by value, using no more of its last digits than the numeric
    // part has.
    const char* end;
    const char* next;
};

class NextSerialNumber : public ::testing::TestWithParam<NextCase> {};

// With "AB0099" and prefix 2 the numeric part is 0099; the last four digits of the long end value
// are also 0099, so it restarts at 0000. The end value "99" matches too, since 99 equals 0099 as a
// number. "X999" is compared with 998, does not match, counts to 1000 and loses the carry, giving
// "X000".
TEST_P(NextSerialNumber, CountsUpWrapsAndCarries) {
    const NextCase& c = GetParam();
    EXPECT_EQ(serialnumber::NextSerialNumber(c.serial, c.prefix, c.end), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextSerialNumber,
    ::testing::Values(
        NextCase{"00000000000000000001", 0, "99999999999999999999", "00000000000000000002"},
        NextCase{"AB000000000000000005", 2, "99999999999999999999", "AB000000000000000006"},
        // The numeric part equal to the end value's last digits, as numbers: back to zeros.
        NextCase{"AB0099", 2, "99999999999999000099", "AB0000"},
        NextCase{"AB0099", 2, "99", "AB0000"},
        // Ten nines carry into the eleventh digit from the right.
        NextCase{"00000000009999999999", 0, "99999999999999999999", "00000000010000000000"},
        // A carry out of the highest digit wraps the numeric part.
        NextCase{"X999", 1, "99998", "X000"}));

// The prefix is the mask's text before the first '#', with the date letters replaced in the form
// the type selects. Type 2 writes 2026-11-07 as 6B07: last digit of the year, month as one hex
// digit, two-digit day, and it replaces both occurrences. Type 7 matches no form, so the letters
// stay.
TEST(SerialNumberPrefix, DateFormsReplaceTheirPlaceholder) {
    platform::CalendarTime t;
    t.year = 2026;
    t.month = 11;
    t.day = 7;
    const struct {
        const char* mask;
        int type;
        const char* prefix;
    } cases[] = {{"SNYYYYMMDD####", 0, "SN20261107"},
                 {"YYMMDDAB###", 1, "261107AB"},
                 {"YMDD-YMDD#", 2, "6B07-6B07"},
                 {"AYYYYMM#", 3, "A202611"},
                 {"YYMM#", 4, "2611"},
                 {"YYMM#", 7, "YYMM"}};
    for (const auto& c : cases) {
        EXPECT_EQ(serialnumber::MaskPrefix(c.mask, 20, true, c.type, t), c.prefix) << c.mask;
    }
    // With the date switched off the letters stay as text even though type 1 would match them.
    EXPECT_EQ(serialnumber::MaskPrefix("YYMMDD#", 20, false, 1, t), "YYMMDD");
    // The length limits the prefix as well: six letters are cut to four.
    EXPECT_EQ(serialnumber::MaskPrefix("ABCDEF#", 4, false, 0, t), "ABCD");
}

// Draws numbers through a device whose counter file the tests write and read directly. Settings
// are picked up at the next draw, so a test can change them between draws without starting a new
// bench.
class SerialNumberDraw : public steps_test::StepsTest {
protected:
    static constexpr const char* kCounter = "C:\\SATA_Setting.ini";

    CSlotDevice& Start() { return StartBench(sim::BenchMode::Tester); }
    void Counter(const char* section, const char* key, const std::string& value) {
        platform::WriteProfileString(kCounter, section, key, value);
    }
    // The default "(none)" tells a key that was not written from one that is present but empty.
    std::string Counter(const char* section, const char* key) {
        return platform::GetProfileString(kCounter, section, key, "(none)");
    }
    std::string Recorded(const std::string& file) {
        return platform::GetProfileString(file, "Serial Number", "Last Serial Number", "(none)");
    }
    // Returns the 20 serial bytes at offset 18 as they are stored, with the characters of each
    // pair swapped. The length is given explicitly, because the next field follows directly
    // without a terminator. Needs a started device.
    std::string BlockSerial() {
        return std::string(reinterpret_cast<const char*>(m_Device->m_NewInfoBlock) + 18, 20);
    }
};

TEST_F(SerialNumberDraw, FirstDriveWithoutSettingsGetsTheDefaultAndStoresTheNext) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "00000000000000000001");
    EXPECT_EQ(device.m_BaseSerialNumber, "00000000000000000001");
    EXPECT_EQ(BlockSerial(), "00000000000000000010");  // swapped pairs
    // The drive gets the current number while the following one is stored, and all four places
    // must agree on it: two keys of the counter file and the two record files.
    const std::string next = "00000000000000000002";
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), next);
    EXPECT_EQ(Counter("General Info", "SerialNum"), next);
    EXPECT_EQ(Recorded(device.m_TotalLogPath), next);
    EXPECT_EQ(Recorded(device.m_RecordSNPath), next);
    EXPECT_NE(Report().find("Serial Number write to infoblock: 00000000000000000001"),
              std::string::npos);

    // The second draw must hand out exactly the number the first one stored.
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, next);
    EXPECT_EQ(Counter("General Info", "SerialNum"), "00000000000000000003");
}

// A counter that cannot be stored (a full disk, a read-only folder) hands out no number: the draw
// fails with the file-saving code and leaves the drive without a serial number, every draw after
// it fails alike, and the first draw once the counter can be written again gets the number that
// was never used.
TEST_F(SerialNumberDraw, ACounterThatCannotBeStoredHandsOutNoNumber) {
    Counter("General Info", "SerialNum", "00000000000000000007");
    CSlotDevice& device = Start();
    for (const platform::WriteFault fault :
         {platform::WriteFault::DiskFull, platform::WriteFault::ReadOnly}) {
        // The fault lasts for one pass of the outer loop; once it is gone the counter file can be
        // written again.
        const platform::ScopedWriteFault failing(fault, 0);
        // Two draws per fault show that a failed draw does not move the counter in memory either.
        for (int draw = 0; draw < 2; ++draw) {
            EXPECT_FALSE(device.BuildInfoBlock(true, false, nullptr, false));
            EXPECT_EQ(device.m_ErrorCode, "A_x08");
            // rfind with position 0 tests for a prefix, so the rest of the message may vary.
            EXPECT_EQ(device.m_ErrorMessage.rfind(
                          "Serial number counter not saved: C:\\SATA_Setting.ini", 0),
                      0u)
                << device.m_ErrorMessage;
            EXPECT_EQ(device.m_SerialNumber, "");
            // Number 7 would be stored with swapped pairs as ...0070, which still contains "07",
            // so this search finds it in the swapped field too.
            EXPECT_EQ(BlockSerial().find("07"), std::string::npos);
        }
    }
    EXPECT_EQ(Counter("General Info", "SerialNum"), "00000000000000000007");

    // The number refused four times above is handed out now, so the failures leave no gap in the
    // series.
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "00000000000000000007");
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), "00000000000000000008");
}

// A counter file that no longer holds a counter (overwritten by garbage or by another settings
// file, or a counter that is no number) is refused: no number is drawn, nothing is written into
// the file, and the message names the file and what to do. A file the station made before its
// first draw still starts from the configured number.
TEST_F(SerialNumberDraw, ACounterFileThatHoldsNoCounterDrawsNoNumber) {
    // Fills 4096 bytes by a fixed rule instead of at random, so a failure repeats. The product
    // wraps modulo 2^32 and the shift keeps its top byte; n = 1 gives 0x9E.
    std::string garbage;
    for (std::uint32_t n = 1; garbage.size() < 4096; ++n) {
        garbage += static_cast<char>((n * 2654435761u) >> 24);
    }
    const struct {
        const char* name;
        std::string content;
        const char* problem;
    } spoiled[] = {
        {"garbage", garbage, "it holds lines that are no settings"},
        {"text", "counter lost\r\n", "it holds lines that are no settings"},
        {"no number", "[Global_Setting]\r\nLast SN=0000000000000000A12B\r\n",
         "its counter \"0000000000000000A12B\" does not end in a number"},
        {"another file", "[Device Info]\r\nControllerType=BR6120\r\n",
         "it holds no [Global_Setting] Last SN"},
    };
    CSlotDevice& device = Start();
    for (const auto& c : spoiled) {
        SCOPED_TRACE(c.name);
        // Replaces the whole file under a running device, so each draw has to judge the file
        // afresh.
        ASSERT_TRUE(platform::WriteWholeFile(kCounter, c.content));
        EXPECT_FALSE(device.BuildInfoBlock(true, false, nullptr, false));
        EXPECT_EQ(device.m_ErrorCode, "S_x29");
        // Only the start of the message is compared; it ends where the advice to the operator
        // begins.
        EXPECT_EQ(device.m_ErrorMessage.rfind(std::string("The serial-number counter ") + kCounter +
                                                  " cannot be used: " + c.problem +
                                                  ". No serial number was drawn. Write the next",
                                              0),
                  0u)
            << device.m_ErrorMessage;
        EXPECT_EQ(device.m_SerialNumber, "");
        std::string after;
        // Compared byte for byte, so even a single key added to the spoiled file would fail the
        // test.
        ASSERT_TRUE(platform::ReadWholeFile(kCounter, after));
        EXPECT_EQ(after, c.content);
    }

    // Here the Last SN key exists but is empty, which counts as a station before its first draw
    // and not as a lost counter; with no SerialNum set, the default number 1 is used.
    ASSERT_TRUE(
        platform::WriteWholeFile(kCounter, "[Global_Setting]\r\nSN_Log_Path=\r\nLast SN=\r\n"));
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "00000000000000000001");
    // Overwrites the 2 that the draw above stored, so 42 can only come from the file.
    ASSERT_TRUE(
        platform::WriteWholeFile(kCounter, "[Global_Setting]\r\nLast SN=00000000000000000042\r\n"));
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "00000000000000000042");
}

TEST_F(SerialNumberDraw, MaskPrefixKeepsTheLength) {
    // Two letters and 18 '#' make 20 characters, so only the last 18 digits of SerialNum are used.
    // Without a Last SN key, SerialNum supplies the number.
    Counter("General Info", "SerialNumMask", "AB##################");
    Counter("General Info", "SerialNum", "00000000000000000005");
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "AB000000000000000005");
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), "AB000000000000000006");
}

TEST_F(SerialNumberDraw, LastSNWinsAndTheDatePrefixShrinksTheNumber) {
    // The six date characters leave 14 places for the number, so 41 is written with 14 digits
    // behind the date.
    Counter("General Info", "SerialNumMask", "YYMMDD##############");
    Counter("General Info", "SerialNumAddDate", "1");
    Counter("General Info", "SerialNumDateType", "1");
    Counter("General Info", "SerialNum", "00000000000000000005");
    // Differs from SerialNum's 5 to show which of the two keys is used when both hold a number.
    Counter("Global_Setting", "Last SN", "00000000000000000041");
    CSlotDevice& device = Start();
    // The expected date is taken in UTC, as the generator's must be for the texts to match.
    const platform::CalendarTime today = platform::UtcCalendarTime();
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    const std::string date =
        platform::Format("%02d%02d%02d", today.year - 2000, today.month, today.day);
    EXPECT_EQ(device.m_SerialNumber, date + "00000000000041");
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), date + "00000000000042");
}

TEST_F(SerialNumberDraw, BarCodeEntriesAndFixedNumbers) {
    // Mode 1 uses the port's entry as it stands and leaves the counter without a Last SN.
    Counter("Options", "UseBarCode", "1");
    Counter("General Info", "Port_No1", "LABEL0007");
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "LABEL0007");
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), "(none)");

    // Mode 2 hands out the same entry but also stores its successor: the digits after LABEL go
    // from 0007 to 0008.
    Counter("Options", "UseBarCode", "2");
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "LABEL0007");
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), "LABEL0008");

    Counter("Options", "UseBarCode", "0");
    Counter("General Info", "SerialNum", "FIXED01");
    // With automatic counting off, SerialNum is used unchanged although Last SN already holds
    // LABEL0008. The two draws below give the same number and leave both keys alone.
    SetParam("Options", "AutoIncreseSerialNum", "0");
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "FIXED01");
    EXPECT_EQ(Counter("General Info", "SerialNum"), "FIXED01");
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), "LABEL0008");
}

// A bar-code entry longer than the info block's 20 characters is cut to the field: the model
// name after it keeps its bytes.
TEST_F(SerialNumberDraw, LongSerialNumberIsCutToTheField) {
    Counter("Options", "UseBarCode", "1");
    Counter("General Info", "Port_No1", "123456789012345678901234");
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "123456789012345678901234");
    // SwappedText undoes the pair swap. The serial field covers bytes 18 to 37 and the model name
    // starts at 38, so a 21st character would overwrite its first pair; m_SerialNumber itself
    // keeps all 24.
    EXPECT_EQ(infoblock::SwappedText(device.m_NewInfoBlock + 18, 20), "12345678901234567890");
    EXPECT_EQ(infoblock::SwappedText(device.m_NewInfoBlock + 38, 40), "SATAFIRM   SB");
}

// A counted number longer than the field would give every drive the same leading 20 digits: the
// length is refused before a number is drawn, and the counter stays.
TEST_F(SerialNumberDraw, ALengthBeyondTheFieldIsASettingsError) {
    // 20 fills the field exactly and is the last length accepted; 21 is the first refused.
    const struct {
        int length;
        bool drawn;
    } cases[] = {{20, true}, {21, false}, {30, false}};
    CSlotDevice& device = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Mask and number are built to the tested length, so the length limit is the only thing
        // that can refuse the draw.
        Counter("General Info", "SerialNumLength", std::to_string(c.length));
        Counter("General Info", "SerialNumMask",
                std::string(static_cast<std::size_t>(c.length), '#'));
        Counter("General Info", "SerialNum",
                std::string(static_cast<std::size_t>(c.length - 1), '0') + "7");
        // Replaces the successor stored by the length-20 case. A Last SN of "0" does not win over
        // SerialNum: that case draws 7.
        Counter("Global_Setting", "Last SN", "0");
        // Without clearing, the serial number of the length-20 case or the S_x29 of the length-21
        // case could decide the checks of the next case.
        device.m_SerialNumber.clear();
        device.m_ErrorCode.clear();
        EXPECT_EQ(device.BuildInfoBlock(true, false, nullptr, false), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(device.m_SerialNumber, "00000000000000000007");
            EXPECT_EQ(Counter("Global_Setting", "Last SN"), "00000000000000000008");
            continue;
        }
        EXPECT_EQ(device.m_ErrorCode, "S_x29");
        EXPECT_EQ(device.m_ErrorMessage,
                  "SerialNumLength=" + std::to_string(c.length) +
                      " Setting Is Incorrect, the Info Block holds 20 characters !!!");
        EXPECT_EQ(device.m_SerialNumber, "");
        // Both keys must still hold what this case wrote, since the refusal comes before anything
        // is stored.
        EXPECT_EQ(Counter("Global_Setting", "Last SN"), "0");
        EXPECT_EQ(Counter("General Info", "SerialNum"),
                  std::string(static_cast<std::size_t>(c.length - 1), '0') + "7");
    }
}

TEST_F(SerialNumberDraw, NoNextNumberOutsideTheDrawingJobs) {
    CSlotDevice& device = Start();
    // Station kind 4 still receives a number, but its successor is not stored, so the next station
    // would see an untouched counter.
    device.m_StationKind = 4;
    ASSERT_TRUE(device.GenerateSerialNumber(false));
    EXPECT_EQ(device.m_SerialNumber, "00000000000000000001");
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), "(none)");
    device.m_StationKind = 1;
    // Kind 1 with the argument true stores nothing either; each of the two conditions is enough by
    // itself to hold the counter.
    ASSERT_TRUE(device.GenerateSerialNumber(true));
    EXPECT_EQ(Counter("Global_Setting", "Last SN"), "(none)");
}

}  // namespace
