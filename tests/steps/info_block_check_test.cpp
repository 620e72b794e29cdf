// CheckInfoBlock's comparison (the bytes allowed to differ, the mark, the message by position),
// the flash-size normalisation, and the good-card mark stages read from and written to the drive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bring_up_fixture.h"
#include "steps/capacity_lists.h"
#include "steps/info_block_format.h"

namespace {

// Sizes from 1024 up go to whole multiples of 1024, rounding up only for a large remainder: 123700
// is 820 above 122880 and goes up to 123904, while 123699 is 819 above and goes down. The smaller
// samples move to a nearby power of two (60 to 64, 300 to 256, 1000 to 1024), but 5 stays as it
// is.
TEST(PhysicalSize, NormalisedToTheSizeItStandsFor) {
    const std::uint32_t cases[][2] = {{122880, 122880}, {123700, 123904}, {123699, 122880},
                                      {60, 64},         {5, 5},           {1000, 1024},
                                      {300, 256}};
    for (const auto& c : cases) {
        EXPECT_EQ(capacity::RoundPhysicalSize(c[0]), c[1]) << c[0];
    }
}

class InfoBlockCompare : public steps_test::StepsTest {
protected:
    CSlotDevice& Start() {
        CSlotDevice& device = StartBench(sim::BenchMode::Tester);
        // The list of bytes allowed to differ applies only with this flag set; the last part of
        // the skip test clears it.
        device.m_IsBR6120 = true;
        infoblock::PutTemplate(device.m_NewInfoBlock);
        infoblock::PutSwappedText(device.m_NewInfoBlock + 38, 40, "OXB MODEL");
        // Composed block and drive copy start out equal, so a byte changed afterwards is the sole
        // difference.
        std::memcpy(device.m_InfoBlock, device.m_NewInfoBlock, 512);
        return device;
    }
    // Changes byte `pos` of the drive's copy and runs the comparison.
    bool DriveDiffersAt(std::size_t pos, std::uint8_t value = 0xA5) {
        m_Device->m_InfoBlock[pos] = value;
        return m_Device->CheckInfoBlock(true);
    }
};

TEST_F(InfoBlockCompare, BytesTheDriveMayChangePass) {
    CSlotDevice& device = Start();
    // Mostly the edges of ranges: the serial number at 18 to 37, scan values at 308 to 317, the
    // RDT version at 492 to 499, parts of the record that begins at 401, and the good-card mark at
    // 511. The differences pile up over the loop and must still pass together.
    for (std::size_t pos :
         {18, 37, 506, 508, 510, 511, 308, 317, 386, 387, 492, 499, 422, 424, 461, 464}) {
        EXPECT_TRUE(DriveDiffersAt(pos)) << pos << " " << device.m_ErrorMessage;
    }
    EXPECT_NE(Report().find("Check InfoBlock progress OK."), std::string::npos);
}

TEST_F(InfoBlockCompare, MissingMarkFailsBeforeAnyByte) {
    CSlotDevice& device = Start();
    // Byte 98 would fail the comparison with I_G15. Getting I_G03 shows that the mark is tested
    // first.
    device.m_InfoBlock[98] = 0x77;
    std::memcpy(device.m_InfoBlock, "Velmxr", 6);
    EXPECT_FALSE(device.CheckInfoBlock(true));
    EXPECT_EQ(device.m_ErrorCode, "I_G03");
    EXPECT_EQ(device.m_ErrorMessage, "Can't Find Info Block on Device -V-e-l-m-x-r");
}

// Most messages give the composed value first and the drive's second; the model name message has
// them the other way round. Byte 101 is the second byte of a low-byte-first number, so 0xA5 there
// reads as 0000a500. Byte 40 is shown as the fourth character of the model, because the text is
// stored in swapped pairs.
TEST_F(InfoBlockCompare, FirstDifferenceNamesItsField) {
    const struct {
        std::size_t pos;
        const char* message;
    } cases[] = {
        {98, "Device Type setting(byte-98) NOT matched !!! (00-a5)"},
        {101, "Set SSD Size(byte-100~103) NOT matched !!! (00000000-0000a500)"},
        {476, "Working Order Info(byte_476~491) NOT matched (pos=476)!!!"},
        {475, "Info Block NOT correctly! pos=475(00-a5)"},
        {200, "Info Block NOT correctly! pos=200(00-a5)"},
        {40, "Model Name NOT matched !!! (OXB\xa5MODEL-OXB MODEL)"},
    };
    for (const auto& c : cases) {
        // Starting again for each case clears the previous difference; otherwise the earlier
        // position could decide the message.
        CSlotDevice& device = Start();
        EXPECT_FALSE(DriveDiffersAt(c.pos));
        EXPECT_EQ(device.m_ErrorCode, "I_G15");
        EXPECT_EQ(device.m_ErrorMessage, c.message);
    }
    // A mismatch also leaves both blocks on disk, each as a full 512-byte dump.
    EXPECT_EQ(ReadFile("CheckInfo_ModifyBuf.txt").size(), 512u);
    EXPECT_EQ(ReadFile("CheckInfo_InfoBInfo.txt").size(), 512u);

    CSlotDevice& device = Start();
    // Three letters, then the major and minor number; the minor is printed in hexadecimal, so 0x10
    // appears as 10. Lowering byte 504 from 3 to 2 turns SBX3.10 into SBX2.10.
    const std::uint8_t version[] = {'S', 'B', 'X', 3, 0x10};
    std::memcpy(device.m_NewInfoBlock + 501, version, 5);
    std::memcpy(device.m_InfoBlock + 501, version, 5);
    EXPECT_FALSE(DriveDiffersAt(504, 2));
    EXPECT_EQ(device.m_ErrorMessage, "AP Version NOT matched !!! (SBX3.10-SBX2.10)");
}

TEST_F(InfoBlockCompare, SkipSwitchesLeaveOutVersionAndWorkOrder) {
    Start();
    SetParam("Options", "Skip_WO_Check", "1");
    SetParam("Options", "Skip_APVersion_Check", "1");
    // The first three calls leave their changes in place and pass, so the last one fails because
    // of byte 502: the version switch does not cover the letters.
    EXPECT_TRUE(DriveDiffersAt(480));
    EXPECT_TRUE(DriveDiffersAt(504));
    EXPECT_TRUE(DriveDiffersAt(500));
    EXPECT_FALSE(DriveDiffersAt(502));
    // Without the controller kind every byte counts, with the general message.
    CSlotDevice& other = Start();
    other.m_IsBR6120 = false;
    // Byte 20 lies inside the serial number, which may differ when the controller flag is set.
    EXPECT_FALSE(DriveDiffersAt(20));
    EXPECT_EQ(other.m_ErrorMessage, "Info Block NOT correctly! pos=20(20-a5)");
}

// The mark stages on a drive: what ReadInfoPage keeps and what WriteGoodCardMark leaves.
class GoodCardMark : public steps_test::BringUpTest {
protected:
    CSlotDevice& Start(std::uint8_t markOnDrive, sim::CodeState code = sim::CodeState::Flash) {
        CSlotDevice& device =
            BringUpTest::Start([code](sim::SlotConfig& slot) { slot.drive.powerOnCode = code; });
        device.m_IsBR6120 = true;
        // No identification runs in these tests, so the burn-in flag is set by hand to agree with
        // the code the drive starts.
        device.m_OnSelfBurnInCode = code == sim::CodeState::SelfBurnIn;
        infoblock::PutTemplate(device.m_NewInfoBlock);
        std::uint8_t page[512];
        std::memcpy(page, device.m_NewInfoBlock, 512);
        page[511] = markOnDrive;
        Slot().drive.infoBlock.Write(0, page, 512);
        return device;
    }
    std::uint8_t MarkOnDrive() {
        std::uint8_t page[512] = {};
        Slot().drive.infoBlock.Read(0, page, 512);
        return page[511];
    }
    // What CheckInfoBlock leaves: the drive's block as read.
    void ReadBack() { Slot().drive.infoBlock.Read(0, m_Device->m_InfoBlock, 512); }
};

// Stage 2 adds 0x02, stage 3 gives 0x05 from an empty mark, and stage 4 adds 0x10. At station 3 an
// old mark of 0x17 loses 0x02 and 0x10, so stage 1 ends with 0x05; at station 6 the bits already
// there are kept.
TEST_P(GoodCardMark, StagesAddTheirBitsAndReworkKeepsPreTestAndBurnIn) {
    const struct {
        std::int32_t station;
        std::uint8_t before;
        std::int32_t stage;
        std::uint8_t after;
    } cases[] = {{6, 0x01, 2, 0x03}, {3, 0x17, 1, 0x05}, {3, 0x00, 3, 0x05}, {6, 0x05, 4, 0x15}};
    for (const auto& c : cases) {
        CSlotDevice& device = Start(c.before);
        device.m_StationNumber = c.station;
        // The old mark has to be read before the block is rewritten below, because that write
        // clears it on the drive.
        ASSERT_TRUE(device.ReadInfoPage()) << device.m_ErrorMessage;
        if (c.station != 6) {
            // The pre-format gives the drive the composed block, whose mark is 0.
            Slot().drive.infoBlock.Write(0, device.m_NewInfoBlock, 512);
        }
        // The mark is written only if the drive's block matches the composed one, so m_InfoBlock
        // must be filled after the last write to the drive.
        ReadBack();
        ASSERT_TRUE(device.WriteGoodCardMark(c.stage)) << device.m_ErrorMessage;
        EXPECT_EQ(MarkOnDrive(), c.after) << int(c.before) << " stage " << c.stage;
        EXPECT_TRUE(HasLine("[ Success ] GoodCard Mark OK. "));
    }
}

TEST_P(GoodCardMark, RdtFirmwareIsNotRead) {
    CSlotDevice& device = Start(0x17, sim::CodeState::SelfBurnIn);
    // A stale value that must be cleared. Neither 0x99 nor the drive's 0x17 may remain, so the
    // result is 0.
    device.m_KeptGoodMark = 0x99;
    ASSERT_TRUE(device.ReadInfoPage());
    EXPECT_EQ(device.m_KeptGoodMark, 0u);
}

TEST_P(GoodCardMark, ABlockThatNoLongerMatchesIsNotMarked) {
    CSlotDevice& device = Start(0x01);
    device.m_StationNumber = 6;
    ASSERT_TRUE(device.ReadInfoPage());
    ReadBack();
    // Only the copy in memory is changed. The comparison inside WriteGoodCardMark fails on it, and
    // the drive keeps 0x01 where stage 2 would have left 0x03.
    device.m_InfoBlock[98] = 0x42;
    EXPECT_FALSE(device.WriteGoodCardMark(2));
    EXPECT_EQ(device.m_ErrorCode, "I_G15");
    EXPECT_EQ(MarkOnDrive(), 0x01);
}

// Runs each mark test once on the tester and once through the bridge, with the same expected
// bytes.
INSTANTIATE_TEST_SUITE_P(Modes, GoodCardMark,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
