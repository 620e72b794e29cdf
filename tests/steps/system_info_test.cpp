/*
 * Checks how the device object decodes the drive's system-information sector and what it reports
 * when the sector carries an error or cannot be read. Each test starts a simulated bench, calls
 * CheckSystemInfo or the shorter DoGetSystemInfo, and then compares the members, error fields and
 * report text they leave behind. Changed sector bytes travel in the slot configuration, so they
 * have to be chosen before the bench starts. Tests that loop over rows start the bench anew for
 * each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "steps_fixture.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::StepsTest;

class SystemInfoTest : public StepsTest {
protected:
    // A bench whose system-information sector carries `bytes` over the built one.
    void StartWithBytes(std::vector<std::pair<std::uint16_t, std::uint8_t>> bytes) {
        // `bytes` is the callee's own copy, so moving it into the slot settings leaves the
        // caller's list intact.
        StartBench(sim::BenchMode::Tester,
                   [&](sim::SlotConfig& s) { s.drive.sysInfoBytes = std::move(bytes); });
    }
};

// Appends four single-byte overrides, lowest byte first, because the sector holds its numbers
// little-endian. The value 2048 (0x800) at 212 becomes 0x00, 0x08, 0x00, 0x00 at bytes 212 to 215.
void PutDword(std::vector<std::pair<std::uint16_t, std::uint8_t>>& bytes, std::uint16_t at,
              std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.emplace_back(static_cast<std::uint16_t>(at + i),
                           static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

TEST_F(SystemInfoTest, DecodesTheBenchDrivesGeometry) {
    StartBench();  // 4 CEs, 2 channels, 1 die, 2 planes, 1024 blocks of 256 16 KB TLC pages
    ASSERT_TRUE(m_Device->CheckSystemInfo()) << m_Device->m_ErrorMessage;
    EXPECT_EQ(m_Device->m_CECount, 4u);
    EXPECT_EQ(m_Device->m_ChannelCount, 2u);
    EXPECT_EQ(m_Device->m_DiePerFlash, 1u);
    EXPECT_EQ(m_Device->m_PlaneNumber, 2u);
    EXPECT_EQ(m_Device->m_MaxBlockPerCE, 1024u);
    // Super blocks: one block of each plane of each CE.
    EXPECT_EQ(m_Device->m_BlockCount, 1024u / 2u);
    // 4 CEs x 2 planes x 256 pages x 32 sectors of 512 bytes per 16 KB page gives 65536 sectors.
    EXPECT_EQ(m_Device->m_SectorsPerBlock, 4u * 2u * 256u * 32u);
    // In MB: 512 super blocks x 65536 sectors / 2048 sectors per MB = 16384.
    EXPECT_EQ(m_Device->m_PhysicalSize, 16384u);
    EXPECT_EQ(m_Device->m_DDRSizeMB, 512u);
    EXPECT_EQ(m_Device->m_DashVersion, 1);
    EXPECT_TRUE(m_Device->m_FlashTypeTLC_16K);
    EXPECT_FALSE(m_Device->m_FlashTypeMLC_16K);
    EXPECT_EQ(m_Device->m_CEPositionMask, 0x0303u);  // banks 0 and 1 of both channels
    EXPECT_EQ(m_Device->m_ErrorMessage, "Get CE Map=0, AutoCapacity_DynamicCE_En=0");
    EXPECT_NE(Report().find("   Get CE Map=0, AutoCapacity_DynamicCE_En=0 \r\n"),
              std::string::npos);
}

TEST_F(SystemInfoTest, FlashSizeSnapsToAPowerOfTwoOrAlignsTo512Blocks) {
    struct Row {
        std::uint32_t blocks;
        std::uint32_t sectorsPerBlock;
        std::uint8_t byte226;
        std::uint32_t expected;
    };
    const std::vector<Row> rows = {
        {61000, 2048, 0x00, 65536},  // 52428.8 < 61000 < 78643.2
        {4096, 24576, 0x00, 49152},  // between the windows of 32768 and 65536
        {1000, 2048, 0x40, 512},     // aligned: 512 blocks enter the product
        {300, 2048, 0x40, 300},
        {1000, 2048, 0x44, 1024},  // bit 2 set: no alignment, snapped
        // 4 TB of flash: the 32-bit product would wrap to 0.
        {0x00400000, 2048, 0x40, 4194304},
    };
    for (const Row& row : rows) {
        std::vector<std::pair<std::uint16_t, std::uint8_t>> bytes = {{226, row.byte226}};
        PutDword(bytes, 208, row.blocks);
        PutDword(bytes, 212, row.sectorsPerBlock);
        StartWithBytes(bytes);
        ASSERT_TRUE(m_Device->CheckSystemInfo());
        EXPECT_EQ(m_Device->m_PhysicalSize, row.expected) << row.blocks << " " << row.byte226;
    }
}

TEST_F(SystemInfoTest, PlanesAndFlashTypeFlags) {
    // Two planes and 8 KB pages; four planes (wins); SLC and MLC bits (SLC wins); no 16 KB.
    StartWithBytes({{228, 0x02 | 0x08}, {232, 0x80}, {229, 0x18}, {231, 0x00}});
    ASSERT_TRUE(m_Device->CheckSystemInfo());
    // Both plane settings are present in the bytes, so 4 shows that the one in byte 232 overrides
    // the one in byte 228.
    EXPECT_EQ(m_Device->m_PlaneNumber, 4u);
    EXPECT_TRUE(m_Device->m_FlashTypeSLC_8K);
    EXPECT_FALSE(m_Device->m_FlashTypeMLC_8K);
}

TEST_F(SystemInfoTest, DynamicCeRecountsFromTheCeMap) {
    SetParam("Options", "AutoCapacity_DynamicCE_En", "1");
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& s) { s.drive.geometry.ceCount = 8; });
    // The drive has 8 CEs but the map has only four bits set, so a count of 4 can only come from
    // the map.
    m_Device->m_CEMap = 0x000F;
    ASSERT_TRUE(m_Device->CheckSystemInfo());
    EXPECT_EQ(m_Device->m_CECount, 4u);
    EXPECT_EQ(m_Device->m_ErrorMessage, "Get CE Map=f, AutoCapacity_DynamicCE_En=1");
}

TEST_F(SystemInfoTest, ControllerErrorIdsGiveTheirTexts) {
    struct Row {
        std::uint16_t id;
        std::uint32_t info;
        const char* message;
        const char* failCe;  // nullptr: no Fail CE line
    };
    // The info value selects the text suffix for 0x4001 and the variant for 0x8000. For 0x0002 and
    // 0x0006 it is a bit mask of CEs: 0x11 has bits 0 and 4 set and prints "0,4,", 0x09 prints
    // "0,3,". An ID without a text of its own, such as 0x0006, gets the general message and still
    // lists its CEs.
    const std::vector<Row> rows = {
        {0x4001, 2, "     DDR ECC/CRC/UNC error.-ZONE2_DDR_ECC", nullptr},
        {0x4001, 3, "     DDR ECC/CRC/UNC error.", nullptr},
        {0x4001, 8, "     DDR ECC/CRC/UNC error.-ZONE3_INVALID", nullptr},
        {0x8000, 0xFF, "     DDR_TEST_TIME_OUT", nullptr},
        {0x8000, 5, "     HW_INIT_ERR_DDR_INIT_FAIL.", nullptr},
        {0x0002, 0x11, "     Code block miss.", "     Fail CE: 0,4, \r\n"},
        {0x0006, 0x09, "Have Error happened, check Error_ID & Error_Info. !!!",
         "     Fail CE: 0,3, \r\n"},
        {0x0200, 1, "     HW_INIT_ERR_CE0_NOT_EXIST", nullptr},
    };
    for (const Row& row : rows) {
        StartBench(sim::BenchMode::Tester, [&](sim::SlotConfig& s) {
            s.drive.sysInfoErrorId = row.id;
            s.drive.sysInfoErrorInfo = row.info;
        });
        // A marker no bench geometry here produces; it must survive the failed call.
        m_Device->m_CECount = 77;
        EXPECT_FALSE(m_Device->CheckSystemInfo());
        EXPECT_EQ(m_Device->m_ErrorCode, "I_x08");
        EXPECT_EQ(m_Device->m_ErrorMessage, row.message);
        EXPECT_EQ(m_Device->m_CECount, 77u);  // nothing decoded
        const std::string report = Report();
        EXPECT_NE(
            report.find(platform::Format("ErrorID=0x%02x, ErrorInfo=0x%04x", row.id, row.info)),
            std::string::npos);
        EXPECT_EQ(report.find("Fail CE") != std::string::npos, row.failCe != nullptr) << row.id;
        if (row.failCe != nullptr) {
            EXPECT_NE(report.find(row.failCe), std::string::npos) << report;
        }
    }
}

TEST_F(SystemInfoTest, CommandFailureAndTheDumpFile) {
    StartBench();
    // The fault is used up by the next call, so the later calls in this test get past the command
    // and reach the dump.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:21/13 status=2 once"));
    EXPECT_FALSE(m_Device->CheckSystemInfo());
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue GetSystemInfo Command Failed.");

    SetParam("Options", "DownLoadInfo", "1");
    EXPECT_FALSE(m_Device->CheckSystemInfo());  // no BINInfo folder
    EXPECT_EQ(m_Device->m_ErrorCode, "A_x08");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Open SystemInfo Save File Failed !!");
    EXPECT_EQ(m_Device->m_CECount, 4u);  // decoded before the dump
    std::filesystem::create_directories(Root() / "Log" / "BINInfo");
    // The folder now exists, so the same call succeeds; the dump holds the whole 512-byte sector.
    ASSERT_TRUE(m_Device->CheckSystemInfo());
    EXPECT_EQ(ReadFile("Log/BINInfo/SystemInfo-1.bin").size(), 512u);
}

TEST_F(SystemInfoTest, LightReadKeepsFourBytes) {
    StartWithBytes({{244, 0x11}, {245, 0x22}});
    ASSERT_TRUE(m_Device->DoGetSystemInfo());
    EXPECT_EQ(m_Device->m_SysInfoByte244, 0x11u);
    EXPECT_EQ(m_Device->m_SysInfoByte245, 0x22u);
    // These two bytes are not overridden: they come from the bench's own CE layout, the mask
    // 0x0303 split into one byte per channel.
    EXPECT_EQ(m_Device->m_SysInfoByte328, 0x03u);  // banks 0 and 1 of channel 0
    EXPECT_EQ(m_Device->m_SysInfoByte329, 0x03u);  // and of channel 1
}

}  // namespace
