// The RDT parameter block: cycles, thresholds, the serial number, the special tests of TLC flash
// and their log limit, patterns, flags and ratios.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "steps/info_block_format.h"
#include "steps/steps_fixture.h"

namespace {

using infoblock::Le16;
using infoblock::Le32;

// Each test sets keys, builds the block and compares bytes at fixed offsets. Several tests change
// keys and build again on the same device, so a build has to read the settings anew.
class RDTParameterBlock : public steps_test::StepsTest {
protected:
    // The serial number and plane count are set after the bench has started, because the device
    // exists only from then on. The plane count enters the log limit.
    CSlotDevice& Start() {
        CSlotDevice& device = StartBench(sim::BenchMode::Tester);
        device.m_SerialNumber = "ABC";
        device.m_PlaneNumber = 2;
        return device;
    }
    // Returns a pointer to the device's own page, which the next build writes again; read the
    // bytes before building anew. The check inside cannot be an assertion, since those work only
    // in functions that return nothing.
    const std::uint8_t* Build(bool flag = false) {
        EXPECT_TRUE(m_Device->BuildRDTParameterBlock(flag)) << m_Device->m_ErrorMessage;
        return m_Device->m_TesterPage;
    }
    void Rdt(const char* key, const std::string& value) { SetParam("RDT", key, value); }
};

TEST_F(RDTParameterBlock, DefaultsAndTheSerialNumber) {
    Start();
    const std::uint8_t* b = Build(true);
    EXPECT_EQ(std::memcmp(b, "RDT", 3), 0);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(Le32(b + 4), 2u);
    EXPECT_EQ(Le32(b + 12), 1u);
    EXPECT_EQ(Le32(b + 16), 15u);
    EXPECT_EQ(Le16(b + 22), 0xFFFFu);
    EXPECT_EQ(b[28], 1);
    EXPECT_EQ(b[29], 1);
    // The text is stored with the bytes of each pair swapped: "ABC" and its closing zero become B,
    // A, 0, C. Blanks fill the rest of the field.
    const std::uint8_t serial[] = {'B', 'A', 0, 'C', ' ', ' '};
    EXPECT_EQ(std::memcmp(b + 32, serial, sizeof serial), 0);
    EXPECT_EQ(b[51], ' ');
    EXPECT_EQ(b[66], 1);
    // Six patterns of four bytes each, all ones unless a key sets them.
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Le32(b + 432 + 4 * n), 0xFFFFFFFFu);
    }
    EXPECT_EQ(Le32(b + 456), 1u << 6);  // read-retry test on by default
    EXPECT_EQ(b[461], 100);
    EXPECT_EQ(b[462], 100);
    EXPECT_TRUE(ReportHas("     Record SN on Log: ABC"));
    EXPECT_FALSE(ReportHas("Setting ECC threshold"));
}

TEST_F(RDTParameterBlock, CyclesThresholdsPatternsAndFlags) {
    Rdt("Cycle", "4");
    Rdt("ECC_threshold", "0");
    Rdt("SLC_ECC_threshold", "1a");
    Rdt("OnlyFirstLastBlock", "0");
    Rdt("RDT_WrRdPattern2", "A5A55A5A");
    Rdt("SkipFLH_EraseTest_VL", "1");
    Rdt("TimeOutLimit_VL", "3");
    Rdt("RDT_Plane_MaxBadBlkRatio_VL", "150");
    Rdt("RDT_SLC_BLK_Ratio_VL", "20");
    Rdt("only_do_Flash", "1");
    SetParam("General Info", "CHCEMap", "ff");
    SetParam("02_RDT", "RDT_DynamicCE_En", "1");
    Start();
    const std::uint8_t* b = Build();
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(Le32(b + 4), 3u);
    // Cycle 4 is stored as 3 and 2 in these two fields.
    EXPECT_EQ(Le32(b + 12), 2u);
    EXPECT_EQ(b[25], 1);
    EXPECT_EQ(Le16(b + 20), 0u);
    EXPECT_EQ(Le16(b + 22), 0u);
    // Thresholds are read as hexadecimal, so "1a" is 26.
    EXPECT_EQ(Le16(b + 30), 0x1Au);
    // Pattern 2 is the third word of the list: 432 + 4 x 2 = 440.
    EXPECT_EQ(Le32(b + 440), 0xA5A55A5Au);
    EXPECT_EQ(Le16(b + 416), 0xFFu);
    // The time-out of 3 sits at bit 12, next to single-bit flags; bit 6 is the default seen above
    // and survives the other settings.
    EXPECT_EQ(Le32(b + 456), (1u << 2) | (1u << 6) | (1u << 7) | (3u << 12));
    // A ratio of 150 is held at 100, while 20 is stored as given.
    EXPECT_EQ(b[461], 100);
    EXPECT_EQ(b[462], 20);
    EXPECT_TRUE(ReportHas("     Setting ECC threshold= 0x0"));
    EXPECT_TRUE(ReportHas("     Setting SLC ECC threshold= 0x1a"));
    EXPECT_TRUE(ReportHas("Set CE Map: FF"));
    EXPECT_TRUE(ReportHas("RDT DynamicCE: 1"));

    Rdt("Cycle", "0");
    Rdt("RDT_Reverse_Test", "2");
    const std::uint8_t* again = Build();
    // A cycle count of 0 stays 0 in both fields instead of wrapping below zero.
    EXPECT_EQ(Le32(again + 4), 0u);
    EXPECT_EQ(Le32(again + 12), 0u);
    EXPECT_EQ(again[25], 2);
}

TEST_F(RDTParameterBlock, SpecialTestsOfTlcFlashAndTheirLogLimit) {
    Rdt("Special_Test_Cycle", "100");
    Rdt("Start_Select_Block", "0");
    Rdt("End_Select_Block", "999");
    Rdt("Special_Test_Wait_Time", "9");
    CSlotDevice& device = Start();
    // Not TLC: the keys are ignored.
    EXPECT_EQ(Le16(Build() + 464), 0u);

    device.m_IsTLCFlash = true;
    const std::uint8_t* b = Build();  // 1000 x 2 x 100 = 200000: accepted
    EXPECT_EQ(Le16(b + 464), 100u);
    EXPECT_EQ(Le16(b + 466), 1u);
    // The block range includes both ends: 999 - 0 + 1 = 1000.
    EXPECT_EQ(Le16(b + 468), 1000u);
    EXPECT_EQ(Le16(b + 472), 999u);
    EXPECT_EQ(b[476], 9);

    // One block more gives 1001 x 2 x 100 = 200200 log entries, which is refused.
    Rdt("End_Select_Block", "1000");
    // Called directly, because the helper Build expects success.
    EXPECT_FALSE(device.BuildRDTParameterBlock(false));
    EXPECT_EQ(device.m_ErrorCode, "M_F55");
    EXPECT_EQ(device.m_ErrorMessage, "Log quantity too much !!");

    // A log interval of 0 counts as 1; random blocks take the quantity.
    Rdt("ECCLoginterval", "0");
    Rdt("Random_Block", "1");
    // Random choice also brings the log back under its limit: 50 x 2 x 100 = 10000, although the
    // end block is still 1000.
    Rdt("Block_Quantity", "50");
    Rdt("SLC_Special_Test_Cycle", "10");
    Rdt("SLC_Block_Quantity", "7");
    b = Build();
    EXPECT_EQ(Le16(b + 466), 1u);
    EXPECT_EQ(Le16(b + 468), 50u);
    EXPECT_EQ(Le16(b + 470), 0u);
    EXPECT_EQ(b[475], 1);
    EXPECT_EQ(b[480], 10);
    EXPECT_EQ(b[481], 1);
    EXPECT_EQ(Le16(b + 482), 7u);
}

TEST_F(RDTParameterBlock, InfoBlockBytesAndWindowScan) {
    CSlotDevice& device = Start();
    // Each byte carries its own index, so a shifted copy would show: bytes 7 to 17 land at 54 to
    // 64, which makes 0x47 the first and 0x51 the last.
    for (int i = 7; i <= 17; ++i) {
        device.m_NewInfoBlock[i] = static_cast<std::uint8_t>(0x40 + i);
    }
    device.m_NewInfoBlock[237] = 1;
    device.m_NewInfoBlock[238] = 2;
    device.m_NewInfoBlock[263] = 3;
    // The second scan value is set all the same, to prove that the channel count keeps it out of
    // the block.
    device.m_ChannelCount = 1;
    device.m_ScanValueRe[0] = 0x1234;
    device.m_ScanValueRe[1] = 0x5678;
    device.m_ReadMaxDuty[1] = 0x0F;
    const std::uint8_t* b = Build();
    EXPECT_EQ(b[54], 0x47);
    EXPECT_EQ(b[64], 0x51);
    EXPECT_EQ(b[237], 1);
    EXPECT_EQ(b[238], 2);
    EXPECT_EQ(b[263], 3);
    EXPECT_EQ(Le16(b + 308), 0x1234u);
    EXPECT_EQ(Le16(b + 310), 0u);  // one channel only
    // The duty value at index 1 is copied even with a channel count of one.
    EXPECT_EQ(b[387], 0x0F);
}

}  // namespace
