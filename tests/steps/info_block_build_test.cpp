// BuildInfoBlock: the template and its defaults, the identity texts, device type, capacity rules,
// clock check, RDT record fields, byte overrides and the outside file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/profile.h"
#include "steps/info_block_format.h"
#include "steps_fixture.h"

namespace {

using infoblock::Le16;
using infoblock::Le32;

// Composes info blocks and checks them byte by byte. Offsets are positions in the 512-byte block,
// and multi-byte numbers are read low byte first through Le16 and Le32.
class InfoBlockBuild : public steps_test::StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        // The settings file starts with nothing but the station, so a key that a test does not
        // write is absent and the builder's default shows.
        WriteFile("Configuration/System/MPToolSetting.ini", "[General Info]\r\nTestStation=MP\r\n");
    }
    CSlotDevice& Start() {
        CSlotDevice& device = StartBench(sim::BenchMode::Tester);
        // The builder refuses an empty serial number at station 3, so tests start with one and
        // replace or clear it where it matters.
        device.m_SerialNumber = "SN0001";
        return device;
    }
    // Composes the whole block; the test fails when the builder does.
    const std::uint8_t* Build(const std::uint8_t* record = nullptr) {
        // This is an EXPECT, so a failed build still returns the buffer and the caller's checks go
        // on. The pointer leads to the device's own m_NewInfoBlock: a second Build overwrites what
        // an earlier pointer shows.
        EXPECT_TRUE(m_Device->BuildInfoBlock(false, false, record, true))
            << m_Device->m_ErrorMessage;
        return m_Device->m_NewInfoBlock;
    }
};

TEST_F(InfoBlockBuild, DefaultsWithoutKeys) {
    Start();
    const std::uint8_t* b = Build();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 6), "Velmor");
    for (int i = 9; i <= 17; ++i) {
        EXPECT_EQ(b[i], 0x0C) << i;
    }
    EXPECT_EQ(b[87], 0x19);
    EXPECT_EQ(b[91], 'P');
    EXPECT_EQ(b[98], 5);
    // Without an SSD Size key the PMA word stays 0; the table in DeviceTypeAndPmaBySsdSize shows
    // which sizes fill it.
    EXPECT_EQ(Le16(b + 222), 0u);
    EXPECT_EQ(b[415], 0xFF);  // record byte 14: FixedTemperature "ff"
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 476, 16), std::string(16, ' '));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 270, 20), std::string(20, ' '));
    EXPECT_EQ(b[500], 2);
    // The good-card mark sits in the last byte. A composed block carries none; it is added later,
    // on the drive.
    EXPECT_EQ(b[511], 0);
    // Without a model name the field is blank; the template's default model shows only in the
    // partial block of a serial-number draw.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 38, 40), std::string(40, ' '));
    // The template goes into a separate buffer, since the built block has already had its model
    // field blanked.
    std::uint8_t templ[512];
    infoblock::PutTemplate(templ);
    const std::uint8_t model[] = {0x41, 0x53, 0x41, 0x54, 0x49, 0x46, 0x4D,
                                  0x52, 0x20, 0x20, 0x53, 0x20, 0x20, 0x42};
    EXPECT_EQ(std::memcmp(templ + 38, model, sizeof model), 0);
    // The default model takes 14 bytes, 38 to 51, and spaces fill the rest of the 40-byte field up
    // to 77.
    EXPECT_EQ(templ[52], ' ');
    EXPECT_EQ(templ[77], ' ');
    EXPECT_EQ(Le32(b + 100), 0u);
    EXPECT_EQ(b[475], 0);
    // A record without the mark: zeros but for the station's fields.
    EXPECT_EQ(b[401], 0);
    EXPECT_TRUE(ReportHas("Modify InfoBlock OK."));
}

TEST_F(InfoBlockBuild, IdentityTextsInSwappedPairs) {
    SetParam("General Info", "ModelName", "OXB 2.5 SSD");
    SetParam("General Info", "WorkingNo", "WO-12345678901234567");
    CSlotDevice& device = Start();
    device.m_SerialNumber = "ABC";
    device.m_RDTFWVersion = "RDT12";
    const std::uint8_t* b = Build();
    // ABC is padded with spaces and each pair of bytes is swapped, as in ATA text fields: "AB" is
    // stored as "BA" and "C " as " C".
    const std::uint8_t serial[] = {'B', 'A', ' ', 'C', ' ', ' '};
    EXPECT_EQ(std::memcmp(b + 18, serial, sizeof serial), 0);
    EXPECT_EQ(infoblock::SwappedText(b + 38, 40), "OXB 2.5 SSD");
    // The working number is stored in plain order and cut to its 16-byte field, so the last four
    // of its 20 characters are lost.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 476, 16), "WO-1234567890123");
    // The version is swapped too, but its terminating zero takes part: '2' and 0 are stored as 0
    // and '2', and spaces fill the bytes after that pair.
    const std::uint8_t version[] = {'D', 'R', '1', 'T', 0, '2', ' ', ' '};
    EXPECT_EQ(std::memcmp(b + 492, version, sizeof version), 0);
}

TEST_F(InfoBlockBuild, DeviceTypeAndPmaBySsdSize) {
    // The form factor overrides the type derived from the size name, but not the CFast flag: CFast
    // with form factor 5 has type 5 and still sets byte 109. The flag also follows form factor 9
    // alone, as the Module row shows. An unknown size falls back to type 5.
    const struct {
        const char* ssdSize;
        const char* formFactor;
        std::uint8_t type;
        std::uint8_t cfast;
        std::uint32_t pma;
    } cases[] = {{"2.5 Lite", "", 0x83, 0, 0xA433},
                 {"2.5_SATA", "", 3, 0, 0xA433},
                 {"cfast", "", 9, 1, 0},
                 {"CFast", "5", 5, 1, 0},
                 {"M.2 2280", "", 7, 0, 0xA413},
                 {"mSATA", "", 6, 0, 0},
                 {"Other", "", 5, 0, 0},
                 {"Module", "9", 9, 1, 0}};
    Start();
    // Both keys are rewritten for each row, so nothing carries over from the row before.
    for (const auto& c : cases) {
        SetParam("Device Info", "SSD Size", c.ssdSize);
        SetParam("Options", "Form Factor", c.formFactor);
        const std::uint8_t* b = Build();
        EXPECT_EQ(b[98], c.type) << c.ssdSize;
        EXPECT_EQ(b[109], c.cfast) << c.ssdSize;
        EXPECT_EQ(Le16(b + 222), c.pma) << c.ssdSize;
    }
}

TEST_F(InfoBlockBuild, IdemaLbaAndPercentCounts) {
    // The IDEMA count is 97696368 + 1953504 * (GB - 50): 120 GB gives 234441648 and 240 GB gives
    // 468862128. An explicit LBA count replaces it. A percentage works on the size and not on that
    // LBA count: 120 * 2097152 sectors times 0.9 is 226492416, and the expected value is 6 lower
    // because 0.9 is slightly smaller in single precision. A percentage of 0 changes nothing.
    const struct {
        const char* setSize;
        const char* lba;
        const char* percent;
        std::uint32_t sectors;
    } cases[] = {{"120", "", "", 234441648},
                 {"120", "230686720", "", 230686720},
                 {"120", "230686720", "0.9", 226492410},
                 {"240", "", "0", 468862128},
                 {"", "", "", 0}};
    Start();
    for (const auto& c : cases) {
        SetParam("Options", "SetSSDSize", c.setSize);
        SetParam("Options", "SetSSDSizeLBA", c.lba);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "SSDSizePercent",
                                     c.percent);
        EXPECT_EQ(Le32(Build() + 100), c.sectors) << c.setSize << " " << c.lba << " " << c.percent;
    }
}

TEST_F(InfoBlockBuild, SelectedCapacityAndMaxBadPercent) {
    SetParam("Options", "SetSSDSize", "240");
    SetParam("Options", "Scan_MaxBadPercent", "7");
    CSlotDevice& device = Start();
    // The selected capacity wins over the SetSSDSize key: the result is the count for 120 GB, not
    // for 240.
    device.m_SelectedCapacity = 120;
    const std::uint8_t* b = Build();
    EXPECT_EQ(Le32(b + 100), 234441648u);
    EXPECT_EQ(b[475], 7);
}

TEST_F(InfoBlockBuild, PartialSizeByFlashCapacity) {
    SetParam("Options", "Use Partial Size", "1");
    // 131072 MB / 1024 is 128 GB, which maps to 120 GB. One MB more matches no entry, and the
    // sector count becomes 0 with the build still succeeding.
    SetParam("Flash Info", "Flh_Capacity", "131072");
    Start();
    EXPECT_EQ(Le32(Build() + 100), 234441648u);
    EXPECT_TRUE(ReportHas("Use Partial Size, 128 GB -> 120 GB."));
    SetParam("Flash Info", "Flh_Capacity", "131073");
    EXPECT_EQ(Le32(Build() + 100), 0u);
}

TEST_F(InfoBlockBuild, FastClockNeedsToggle2) {
    // Lets the clock and interface keys from the settings take effect, which the check below
    // depends on.
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "UseIniClkInterface", "1");
    SetParam("04_MP", "Flash Clock", "166");
    SetParam("04_MP", "Flash Interface", "1");
    CSlotDevice& device = Start();
    device.m_StationNumber = 3;
    EXPECT_FALSE(device.BuildInfoBlock(false, false, nullptr, false));
    EXPECT_EQ(device.m_ErrorCode, "S_xMC");
    EXPECT_EQ(device.m_ErrorMessage,
              "Flash Clock > 100MHz, Must use Toggle2 to run !!!, set FLH_Interface=1");
    // With interface 2 the same clock is accepted. Byte 107 takes the interface, and 166 MHz is
    // stored in byte 108 as the code 6.
    SetParam("04_MP", "Flash Interface", "2");
    const std::uint8_t* b = Build();
    EXPECT_EQ(b[107], 2);
    EXPECT_EQ(b[108], 6);
}

// The drive's 64-byte record lands at block offset 401, so record byte n is block byte 401 + n:
// byte 12 goes to 413, byte 22 to 423 and byte 60 to 461. Station settings are then laid over it.
TEST_F(InfoBlockBuild, RecordFieldsOverTheDrivesRecord) {
    SetParam("Options", "FixedTemperature", "28");
    SetParam("Options", "MP_EraseCheckStatus", "1");
    SetParam("Options", "AutoCapacity_DynamicCE_En", "1");
    SetParam("Options", "DisableSmartC7", "1");
    SetParam("Device Info", "MP_BoardType", "0x13");
    SetParam("Device Info", "MP_UserType", "300");
    SetParam("Flash Info", "Flash Write Clock", "166");
    CSlotDevice& device = Start();
    device.m_CEMap = 0x000F;
    // These four letters are the mark that makes the builder keep the record's contents.
    std::uint8_t record[64] = {'V', 'L', 'R', 'T'};
    record[12] = 0x04;  // two-pass program type, kept
    record[19] = 0x03;
    record[22] = 0x5A;  // carried over
    record[60] = 0x77;
    const std::uint8_t* b = Build(record);
    EXPECT_TRUE(ReportHas("InfoBlock Get Temperature log 64 bytes"));
    EXPECT_EQ(std::memcmp(b + 401, "VLRT", 4), 0);
    // The temperature setting is read as hexadecimal, so the text 28 becomes 0x28.
    EXPECT_EQ(b[415], 0x28);
    EXPECT_EQ(Le16(b + 413), 0x07u);  // erase check, dynamic CE, two-pass kept
    // The user type 300 does not fit its byte at bits 8 to 15 and keeps only its low part, 300 -
    // 256 = 44. The low bits hold 6, the code for 166 MHz.
    EXPECT_EQ(Le32(b + 416), (1u << 21) | (44u << 8) | (0u << 4) | 0x8 | 6);
    // The device's CE map replaces the 0x03 that the record held in byte 19; the report line names
    // both values.
    EXPECT_EQ(Le16(b + 420), 0x000Fu);
    EXPECT_EQ(b[423], 0x5A);
    EXPECT_EQ(b[461], 0x77);
    EXPECT_EQ(b[89], 0);
    EXPECT_TRUE(ReportHas("Run Info CE map=3, CE map=f"));
    EXPECT_TRUE(ReportHas("Two Pass Program Type = 1"));

    // One wrong letter in the mark discards the record: byte 22 is no longer carried over, while
    // the station's temperature is still written.
    record[0] = 'X';
    const std::uint8_t* reset = Build(record);
    EXPECT_TRUE(ReportHas("InfoBlock Reset Temperature log 64 bytes"));
    EXPECT_EQ(reset[401], 0);
    EXPECT_EQ(reset[423], 0);
    EXPECT_EQ(reset[415], 0x28);
}

TEST_F(InfoBlockBuild, SwitchesTuningWindowScanAndOverrides) {
    const char* const options[][2] = {
        {"DEVSLP_Enable", "1"},  {"Disable_NCQ", "1"},       {"Enable_NCQ", "1"},
        {"PE Cycle", "3000"},    {"Set_UltraDMAMode", "7F"}, {"TimeToDoBG_Copy", "60"},
        {"SLCPoolSize", "4096"}, {"Enable_ODT", "1"},        {"PadODT", "5"},
        {"PadDrive-CE", "9"},    {"PMASetting", "1234"},     {"SetSSDSize", "120"}};
    for (const auto& option : options) {
        SetParam("Options", option[0], option[1]);
    }
    // Overrides name a byte by decimal position and give its value in hexadecimal. The key's case
    // and spaces around the value don't matter.
    SetParam("InfoBlock", "Byte_100", "ff");
    SetParam("InfoBlock", "byte_3", " 7a ");
    CSlotDevice& device = Start();
    device.m_ChannelCount = 4;
    // Scan results take two bytes per channel, read values from 308 and write values from 312, so
    // channel 1 of the write scan is at 314.
    device.m_ScanValueRe[0] = 0x8012;
    device.m_ScanValueRe[1] = 0x0034;
    device.m_ScanValueWr[1] = 0x0056;
    // Too large values are handled in two ways: the duty 0x107 keeps its low byte 0x07, but the
    // 300 given for byte 317 is stored as 0, not as 44.
    device.m_ReadMaxDuty[0] = 0x107;
    device.m_SysInfoByte244 = 0x44;
    device.m_SysInfoByte245 = 300;
    const std::uint8_t* b = Build();
    EXPECT_EQ(b[110], 1);
    EXPECT_EQ(b[111], 1);
    EXPECT_EQ(Le32(b + 120), 3000u);
    EXPECT_EQ(b[113], 1);
    EXPECT_EQ(Le16(b + 116), 0x7Fu);
    EXPECT_EQ(b[220], 1);
    EXPECT_EQ(Le32(b + 216), 60u);
    EXPECT_EQ(b[203], 1);
    EXPECT_EQ(Le32(b + 136), 4096u);
    EXPECT_EQ(b[237], 1);
    EXPECT_EQ(b[238], 5);
    EXPECT_EQ(b[263], 3);
    EXPECT_EQ(b[17], 9);
    // The PMASetting key is decimal and sets this word even though no SSD size is given.
    EXPECT_EQ(Le16(b + 222), 1234u);
    EXPECT_EQ(Le16(b + 308), 0x8012u);
    EXPECT_EQ(Le16(b + 310), 0x0034u);
    EXPECT_EQ(Le16(b + 314), 0x0056u);
    EXPECT_EQ(b[386], 0x07);
    EXPECT_EQ(b[316], 0x44);
    EXPECT_EQ(b[317], 0);
    // 120 GB is 234441648 sectors, 0x0DF94BB0, so this byte would be 0xB0 if the override ran
    // before the capacity was stored.
    EXPECT_EQ(b[100], 0xFF);  // after the capacity rules
    EXPECT_EQ(b[3], 0x7A);
}

// Covers the three outcomes in order: no file, a file one byte short, and a file of exactly 512
// bytes. The last replaces the composed block.
TEST_F(InfoBlockBuild, OutsideFileReplacesTheBlock) {
    SetParam("InfoBlock", "InfoB_FileName", ".\\outside.bin");
    CSlotDevice& device = Start();
    EXPECT_FALSE(device.BuildInfoBlock(false, false, nullptr, false));
    EXPECT_EQ(device.m_ErrorCode, "S_xMA");
    EXPECT_EQ(device.m_ErrorMessage, "Load Outside InfoBlock File: .\\outside.bin failed!!!");
    WriteFile("outside.bin", std::string(511, 'x'));
    EXPECT_FALSE(device.BuildInfoBlock(false, false, nullptr, false));
    EXPECT_EQ(device.m_ErrorMessage, "InfoBlock File Size != 512 (511) !!!");
    WriteFile("outside.bin", std::string(512, 'y'));
    EXPECT_EQ(Build()[300], 'y');
    EXPECT_TRUE(ReportHas("Modify InfoBlock: from OutSide File .\\outside.bin"));
}

TEST_F(InfoBlockBuild, SerialNumberRulesByStation) {
    CSlotDevice& device = Start();
    device.m_SerialNumber.clear();
    device.m_StationNumber = 3;
    EXPECT_FALSE(device.BuildInfoBlock(false, false, nullptr, false));
    EXPECT_EQ(device.m_ErrorCode, "S_x21");
    EXPECT_EQ(device.m_ErrorMessage, "Serial Number is empty !!!");

    // In QC a new-serial-number call composes the whole block and draws nothing.
    device.m_StationNumber = 6;
    device.m_SerialNumber = "QC01";
    ASSERT_TRUE(device.BuildInfoBlock(true, false, nullptr, false));
    EXPECT_EQ(device.m_SerialNumber, "QC01");
    EXPECT_EQ(device.m_NewInfoBlock[98], 5);
    // The absence of this file is the sign that no serial number was drawn.
    EXPECT_FALSE(Exists("SATA_Setting.ini"));

    // Kept identity: serial number and model name from the drive's page.
    infoblock::PutSwappedText(device.m_InfoPage + 18, 20, "DRIVESN");
    infoblock::PutSwappedText(device.m_InfoPage + 38, 40, "DRIVE MODEL");
    // With the second argument true, the texts in m_InfoPage win over the device's own serial
    // number, which is still QC01 here.
    ASSERT_TRUE(device.BuildInfoBlock(false, true, nullptr, false));
    EXPECT_EQ(infoblock::SwappedText(device.m_NewInfoBlock + 18, 20), "DRIVESN");
    EXPECT_EQ(infoblock::SwappedText(device.m_NewInfoBlock + 38, 40), "DRIVE MODEL");
}

}  // namespace
