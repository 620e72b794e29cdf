// Word CRC, delimited fields, capacity helpers, station names and the dump files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "platform/window_ui.h"
#include "steps/sort_compare.h"
#include "steps_fixture.h"

namespace {

using steps_test::StepsTest;

// The bitwise form of the word CRC, to hold the table form against.
std::uint32_t BitwiseWordCrc(const std::vector<std::uint32_t>& words, std::uint32_t reg) {
    // Each word is XORed in whole and shifted out from the top bit, with no bit reflection and no
    // final XOR. The register is both start value and result, so an empty list returns it
    // unchanged.
    for (const std::uint32_t w : words) {
        reg ^= w;
        for (int i = 0; i < 32; ++i)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
    }
    return reg;
}

TEST(WordCrc32, KnownValuesAndTheBitwiseForm) {
    // With a count of 0 the null pointer is never read and the initial value comes back.
    EXPECT_EQ(CSlotDevice::WordCrc32(nullptr, 0, 0x12345678), 0x12345678u);
    const std::uint32_t zero = 0;
    EXPECT_EQ(CSlotDevice::WordCrc32(&zero, 1, 0xFFFFFFFF), 0xC704DD7Bu);
    const std::vector<std::uint32_t> words = {0xDEADBEEF, 0x00000001, 0x80000000, 0x31323334};
    // Three start values show that the initial register really enters the result, also when it is
    // 0.
    for (const std::uint32_t initial : {0u, 0xFFFFFFFFu, 0x5A5A5A5Au}) {
        EXPECT_EQ(CSlotDevice::WordCrc32(words.data(), 4, initial), BitwiseWordCrc(words, initial));
    }
    // One word equals CRC-32/MPEG-2 over its bytes 3, 2, 1, 0 ("1234" as 0x31323334 big-end).
    const std::uint32_t text = 0x34333231;  // bytes "1234" in memory
    EXPECT_EQ(CSlotDevice::WordCrc32(&text, 1, 0xFFFFFFFF),
              BitwiseWordCrc({0x34333231}, 0xFFFFFFFF));
}

TEST(GetDelimitedField, FieldsTrimmedAndEmptyBeyondTheEnd) {
    const std::string text = "alpha,  beta  ,gamma";
    EXPECT_EQ(CSlotDevice::GetDelimitedField(text, ",", 0), "alpha");
    EXPECT_EQ(CSlotDevice::GetDelimitedField(text, ",", 1), "beta");
    EXPECT_EQ(CSlotDevice::GetDelimitedField(text, ",", 2), "gamma");
    EXPECT_EQ(CSlotDevice::GetDelimitedField(text, ",", 3), "");
    // Fields count from 0 and an empty one keeps its place, so "b" is field 2. An empty result can
    // therefore mean an empty field or an index past the end.
    EXPECT_EQ(CSlotDevice::GetDelimitedField("a,,b,", ",", 1), "");
    EXPECT_EQ(CSlotDevice::GetDelimitedField("a,,b,", ",", 2), "b");
    EXPECT_EQ(CSlotDevice::GetDelimitedField("a,,b,", ",", 3), "");
    // A text without the delimiter has no fields at all, so even index 0 is empty and not the
    // whole text.
    EXPECT_EQ(CSlotDevice::GetDelimitedField("no delimiter", ",", 0), "");
    // The text is not split at this two-character delimiter: field 0 is the whole text, trimmed,
    // and field 1 is empty.
    EXPECT_EQ(CSlotDevice::GetDelimitedField(" a::b ", "::", 0), "a::b");
    EXPECT_EQ(CSlotDevice::GetDelimitedField(" a::b ", "::", 1), "");
}

TEST(SortCompareTest, OrdersAndTheNeutralOrder) {
    std::vector<std::int32_t> values = {3, 1, 2};
    // Order 1 sorts from largest to smallest, order 0 from smallest to largest.
    std::sort(values.begin(), values.end(), SortCompare(1));
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 2, 1}));
    std::sort(values.begin(), values.end(), SortCompare(0));
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 3}));
    // Order 2 puts neither value before the other, so all values count as equal. It is called
    // directly because std::sort promises no particular sequence for equal elements.
    EXPECT_FALSE(SortCompare(2)(1, 2));
    EXPECT_FALSE(SortCompare(2)(2, 1));
}

class CapacityTest : public StepsTest {
protected:
    // The bench must be started before the device members are set. 8 CEs of 16384 MB make 131072
    // MB, the same as the physical size, so the tests begin with sizes that agree. The size list
    // mixes a space and a comma as separators on purpose of coverage: both must split it.
    void SetUp() override {
        StepsTest::SetUp();
        StartBench();
        SetParam("Flash Info", "Flh_SingleCE_Capacity", "16384");
        SetParam("Options", "AutoCapacity_SizeArray", "120 240,480");
        m_Device->m_CECount = 8;
        m_Device->m_PhysicalSize = 131072;
    }
    // The cap is kept in the tool's setting file, apart from the values that SetParam writes.
    void SetCap(const char* text) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "Capacity", text);
    }
};

TEST_F(CapacityTest, NominalCapacityFromTheCapTableOrTheSetting) {
    EXPECT_EQ(m_Device->GetNominalCapacity(), 120u);  // 128 GB, cap 120
    // The word "default" gives the same 120 as a cap that was never written.
    SetCap("default");
    EXPECT_EQ(m_Device->GetNominalCapacity(), 120u);
    // No listed size is as small as 100, the smallest being 120, so nothing fits and the result is
    // 0.
    SetCap("100");
    EXPECT_EQ(m_Device->GetNominalCapacity(), 0u);
    SetCap("");
    // 100352 MB is not in the table: no cap, the largest size not above 98 GB.
    SetParam("Flash Info", "Flh_SingleCE_Capacity", "12544");
    SetParam("Options", "AutoCapacity_SizeArray", "64 96 120");
    // 8 times 12544 MB is 100352 MB, or 98 GB, and 96 is the largest size within it. The physical
    // size still stands at 131072, which would have allowed 120, so the product decides and the
    // difference is only reported.
    EXPECT_EQ(m_Device->GetNominalCapacity(), 96u);
    EXPECT_NE(Report().find("   PhysicalSize 131072 != 100352 \r\n"), std::string::npos);
}

TEST_F(CapacityTest, MaxBadPercentPairsSizesAndPercentsByPosition) {
    // The percents are matched in sorted order, not as written: the largest size gets the smallest
    // percent. So 480 takes 1, 240 takes 2, and 3 is left for the smallest size; 60, below the
    // whole list, gets that 3 too.
    SetParam("Options", "AutoCapacity_MaxBadPercent_8CE", "3 1 2");
    EXPECT_EQ(m_Device->GetAutoCapacityMaxBadPercent(240), 2u);
    EXPECT_EQ(m_Device->GetAutoCapacityMaxBadPercent(480), 1u);
    EXPECT_EQ(m_Device->GetAutoCapacityMaxBadPercent(60), 3u);
    EXPECT_NE(Report().find("   Select AutoCapacity_MaxBadPercent_8CE \r\n"), std::string::npos);
    SetParam("Options", "AutoCapacity_MaxBadPercent_8CE", "5");
    EXPECT_EQ(m_Device->GetAutoCapacityMaxBadPercent(60), 5u);  // only the shorter length
    SetParam("Options", "AutoCapacity_MaxBadPercent_8CE", "");
    // With no percents configured the result is 0.
    EXPECT_EQ(m_Device->GetAutoCapacityMaxBadPercent(60), 0u);
    m_Device->m_SelectedCapacity = 240;
    EXPECT_EQ(m_Device->GetSelectedCapacity(), 240u);
}

class StationNamesTest : public StepsTest {};

// A usable file name wins over the configured name, and the ISP path is enough even when an
// argument is given. The 16-character name ABCDEFGH1J234567 yields its "1" and "234567" without
// the J, filled with a zero to 01234567. The 21-character one yields "1" and "2345", filled to
// 00012345. A name of 17 characters fits neither form and gives an empty result.
TEST_F(StationNamesTest, CustomFirmwareNameFromTheSettingOrTheFileName) {
    StartBench();
    struct Row {
        const char* setName;
        const char* isp;
        const char* argument;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"ABC123", "", "", "ABC123"},
        {"ABC123", ".\\FW\\MP\\ABCDEFGH1J234567.bin", "x.bin", "01234567"},
        {"ABC123", "", "ABCDEFGHIJKLMNO1Q2345.bin", "00012345"},
        {"", ".\\FW\\MP\\ABCDEFGHIJKLMNO1Q2345.bin", "", "00012345"},
        {"", ".\\FW\\MP\\ABCDEFGH1J2345678.bin", "", ""},
        {"", "", "", ""},
        {"ABCDEFGHI", "", "", "ABCDEFGH"},  // cut to the eight-character field
    };
    for (const Row& row : rows) {
        SetParam("Options", "Set Firmware Name", row.setName);
        SetParam("Device Info", "ISP_MPBINCode", row.isp);
        EXPECT_EQ(m_Device->GetCustomFwName(false, row.argument), row.expected) << row.isp;
    }
    // Read once after the loop, so each message may come from any of the rows.
    const std::string report = Report();
    EXPECT_NE(report.find("   The format of file Name is not correct! \r\n"), std::string::npos);
    EXPECT_NE(report.find("   File Name is not empty! \r\n"), std::string::npos);
}

TEST_F(StationNamesTest, StationLogPairAndFlashDatabase) {
    StartBench();
    m_Device->m_StationKind = 10;
    m_Device->SetTestStation(2);
    EXPECT_EQ(m_Device->m_StationNumber, 2);
    EXPECT_EQ(m_Device->m_TotalLogPath, "C:\\Log\\Total_Debug.log");
    EXPECT_EQ(m_Device->m_ErrorLogPath, "C:\\Log\\Error_Debug.log");
    m_Device->m_StationKind = 4;
    // Calling it again replaces the log path: the Debug name from the first call gives way to the
    // Init name.
    m_Device->SetTestStation(6);
    EXPECT_EQ(m_Device->m_TotalLogPath, "C:\\Log\\Total_Init.log");

    const char* db = ".\\Configuration\\System\\FlashInfo.ini";
    std::filesystem::create_directories(Root() / "Configuration" / "System");
    // Three sections are written but the count says 2, so only Flh_0 and Flh_1 are searched.
    platform::WriteProfileString(db, "General Info", "TotalCount", "2");
    platform::WriteProfileString(db, "Flh_0", "Flh_ID", "98 3c 98 b3 76 72 08");
    platform::WriteProfileString(db, "Flh_0", "Flh_MPBinType", "MP01");
    platform::WriteProfileString(db, "Flh_1", "Flh_ID", "45 3C A5 93 7E D0 0C");
    platform::WriteProfileString(db, "Flh_1", "Flh_MPBinType", "MP02");
    platform::WriteProfileString(db, "Flh_2", "Flh_ID", "2c 00 00 00 00 00 00");
    platform::WriteProfileString(db, "Flh_2", "Flh_MPBinType", "MP03");
    // The stored id has capital hex digits and the query small ones, so the comparison ignores
    // case.
    EXPECT_EQ(m_Device->GetMPBinTypeByFlashID("45 3c a5 93 7e d0 0c"), "MP02");
    EXPECT_EQ(m_Device->GetMPBinTypeByFlashID("2c 00 00 00 00 00 00"), "");  // beyond TotalCount
}

TEST_F(StationNamesTest, DumpFilesAndTheTile) {
    StartBench();
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    ASSERT_TRUE(m_Device->SaveBufferToFile(".\\dump.bin", bytes, 4));
    // Saving replaces the file: after 4 bytes and then 2, only the 2 remain. A length of 0 still
    // creates an empty file.
    ASSERT_TRUE(m_Device->SaveBufferToFile(".\\dump.bin", bytes, 2));
    EXPECT_EQ(ReadFile("dump.bin"), std::string("\x01\x02", 2));
    ASSERT_TRUE(m_Device->SaveBufferToFile(".\\empty.bin", bytes, 0));
    EXPECT_TRUE(Exists("empty.bin"));
    // A missing folder is not created; the save fails and its message carries the path exactly as
    // passed.
    EXPECT_FALSE(m_Device->SaveBufferToFile(".\\missing\\x.bin", bytes, 4));
    EXPECT_EQ(m_Device->m_ErrorCode, "A_x08");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Open saving file-.\\missing\\x.bin Failed");
    // Appending adds the text as it is, with no line break between the two calls.
    ASSERT_TRUE(m_Device->AppendStringToFile(".\\log.txt", "ab"));
    ASSERT_TRUE(m_Device->AppendStringToFile(".\\log.txt", "cd"));
    EXPECT_EQ(ReadFile("log.txt"), "abcd");
    EXPECT_FALSE(m_Device->AppendStringToFile(".\\missing\\log.txt", "x"));
    EXPECT_EQ(m_Device->m_ErrorMessage, "Open save file Failed.");
    ASSERT_TRUE(m_Device->DumpBufferToFile(bytes, 3, ".\\d.bin"));
    EXPECT_EQ(ReadFile("d.bin").size(), 3u);

    platform::HeadlessSlotTile tile;
    m_Device->m_StatusBox = &tile;
    m_Device->m_SlotNo = 7;
    m_Device->ShowSlotTileText("Testing", false);
    EXPECT_EQ(tile.GetText(), "7*Testing");
    // With the flag set, the text is dropped and only the slot number stays on the tile.
    m_Device->ShowSlotTileText("Testing", true);
    EXPECT_EQ(tile.GetText(), "7");
    // The tile is a local object, so the device must let go of its pointer before the tile is
    // destroyed.
    m_Device->m_StatusBox = nullptr;
}

}  // namespace
