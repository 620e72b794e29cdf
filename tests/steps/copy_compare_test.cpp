// The copy-compare tests over UDMA (MP) and PIO (QC) on the simulated drive.
#include <gtest/gtest.h>

#include "burn_in_fixture.h"

namespace {

using steps_test::BurnInTest;

class CopyCompare : public BurnInTest {
protected:
    // The first write command of area 1 in this mode: 28-bit DMA on the tester, the SATAIII
    // form behind a bridge (the test takes tester kind 4 there).
    std::string FirstWrite() const { return Tester() ? "ata:ca" : "ata:35"; }
};

// 100 chunks of 128 sectors per area; area 2 planned at 0x40000 - 120 x 128 = 0x3C400, so
// its last 20 x 128 sectors stay untested.
TEST_P(CopyCompare, BothAreasAreWrittenComparedAndClearedOnAGoodDrive) {
    CSlotDevice& device = StartFlash();
    platform::HeadlessProgressBar bar;
    ASSERT_TRUE(device.CopyCompareTest(&bar, 8)) << device.m_ErrorCode << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("   Copy-Compare Test Start: Flash Num=0, Logical Size=128 MB "));
    // 100 x 128 sectors of 512 bytes are 6,553,600 bytes, or 6.25 MB, reported as 6. The end
    // addresses are exclusive: 0 + 0x3200 and 0x3C400 + 0x3200 = 0x3F600.
    EXPECT_TRUE(HasLine("        Write begin 6 MB "));
    EXPECT_TRUE(HasLine("        Area1: start LBA=0x0, End LBA= 0x3200 "));
    EXPECT_TRUE(HasLine("        Write End 6 MB "));
    EXPECT_TRUE(HasLine("        Area2: start LBA=0x3c400, End LBA= 0x3f600 "));
    EXPECT_TRUE(HasLine("        Read_Compare_Clear begin 6 MB "));
    EXPECT_TRUE(HasLine("        Read_Compare_Clear End 6 MB "));
    EXPECT_TRUE(ReportHas("[ Success ] Copy-Compare Test OK- Total take "));
    EXPECT_EQ(bar.GetPos(), 8);
    EXPECT_TRUE(device.m_RecordStandbyCurrent);
    // The second argument is a sector count, not an end address. Sectors never written read as
    // zero as well, so these checks prove the clearing only together with the write lines in the
    // report above.
    EXPECT_TRUE(AllZero(0, 0x3200));
    EXPECT_TRUE(AllZero(0x3C400, 0x3200));
}

TEST_P(CopyCompare, BothAreasSkippedSendNoDataButStillAdvanceAndFlush) {
    Param("RD Debug", "WR_DisBegin", "1");
    Param("RD Debug", "WR_DisEnd", "1");
    CSlotDevice& device = StartFlash();
    // Both DMA write commands are made to fail for good, so the pass below shows that neither was
    // sent.
    Fault("ata:ca status=2 always");
    Fault("ata:35 status=2 always");
    platform::HeadlessProgressBar bar;
    ASSERT_TRUE(device.CopyCompareTest(&bar, 9)) << device.m_ErrorMessage;
    // 9 / 4 gives 2 in whole numbers, and two such steps make 4. The full run above ends at 8 with
    // a budget of 8.
    EXPECT_EQ(bar.GetPos(), 4);  // two quarters of 9
    EXPECT_FALSE(ReportHas("Area1:"));
    EXPECT_TRUE(ReportHas("[ Success ] Copy-Compare Test OK- Total take "));
}

TEST_P(CopyCompare, PatternFileIsRepeatedZeroFilledAndSaved) {
    // The spaces around the name are dropped before the file is opened, as the file on disk is
    // called pattern.bin.
    Param("RD Debug", "WR Pattern File", " pattern.bin ");
    WriteFile("pattern.bin", std::string(100, 'P'));
    CSlotDevice& device = StartFlash();
    ASSERT_TRUE(device.CopyCompareTest(nullptr, 4)) << device.m_ErrorMessage;
    const std::string saved = ReadFile("WRPattern.txt");
    // 65536 bytes are one chunk of 128 sectors of 512 bytes. The saved chunk holds the 100 bytes
    // of the file once, and zeros fill the rest.
    ASSERT_EQ(saved.size(), 65536u);
    EXPECT_EQ(saved.substr(0, 100), std::string(100, 'P'));
    EXPECT_EQ(saved.substr(100), std::string(65536 - 100, '\0'));
}

TEST_P(CopyCompare, PatternFileFailuresStopBeforeAnyData) {
    struct Case {
        const char* content;  // null: no file
        const char* code;
        const char* message;
    };
    for (const Case& c :
         {Case{nullptr, "S_K01", "Create Pattern File handle Failed: INVALID_HANDLE_VALUE."},
          Case{"", "S_K04", "Read MP BIN File fail: Byte=0."}}) {
        SCOPED_TRACE(c.message);
        Param("RD Debug", "WR Pattern File", "pattern.bin");
        // Clears away any earlier file so that the first case really has none. Removing a file
        // that does not exist is not an error here. The second case then writes an empty file,
        // which opens but yields 0 bytes and so gets a different code.
        std::filesystem::remove(Root() / "pattern.bin");
        if (c.content != nullptr) {
            WriteFile("pattern.bin", c.content);
        }
        CSlotDevice& device = StartFlash();
        EXPECT_FALSE(device.CopyCompareTest(nullptr, 4));
        EXPECT_EQ(device.m_ErrorCode, c.code);
        EXPECT_EQ(device.m_ErrorMessage, c.message);
        EXPECT_TRUE(ReportHas(std::string("[ Fail ]  Error Message : ") + c.message));
    }
}

// A pattern file larger than the 2 MB buffer is read as far as the buffer holds.
TEST_P(CopyCompare, PatternFileLargerThanTheBufferIsReadUpToIt) {
    Param("RD Debug", "WR Pattern File", "big.bin");
    // 3 MB against the 2 MB buffer: the extra megabyte is left unread and is no error, and the
    // saved chunk is still full of file data.
    WriteFile("big.bin", std::string(3 * 1024 * 1024, 'B'));
    CSlotDevice& device = StartFlash();
    ASSERT_TRUE(device.CopyCompareTest(nullptr, 4)) << device.m_ErrorMessage;
    EXPECT_EQ(ReadFile("WRPattern.txt"), std::string(65536, 'B'));
}

TEST_P(CopyCompare, MismatchInAreaOneLeavesDumpsNamedByTheChunk) {
    CSlotDevice& device =
        StartFlash([](sim::SlotConfig& slot) { slot.drive.badLbas.push_back(0x85); });
    EXPECT_FALSE(device.CopyCompareTest(nullptr, 4));
    EXPECT_EQ(device.m_ErrorCode, "F_K19");
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In UDMA Mode Failed,LBA=0x00000080");
    EXPECT_TRUE(
        ReportHas("[ Fail ]  Error Message : Compare Data In UDMA Mode Failed,LBA=0x00000080"));
    const std::string pattern = ReadFile("WRTest_DMA_GBuffer31_0x00000080.bin");
    const std::string read = ReadFile("WRTest_DMA_GBuffer61_0x00000080.bin");
    ASSERT_EQ(pattern.size(), 65536u);
    // Looks at byte 9 of sector 5 in the chunk, which the bad sector returns inverted, so pattern
    // and read-back differ in all eight bits. The cast is needed because char operands are widened
    // to int, and a signed char could give -1 instead of 0xFF.
    EXPECT_EQ(static_cast<std::uint8_t>(pattern[5 * 512 + 9] ^ read[5 * 512 + 9]), 0xFF);
}

TEST_P(CopyCompare, MismatchInAreaTwoUsesItsFixedDumps) {
    CSlotDevice& device =
        StartFlash([](sim::SlotConfig& slot) { slot.drive.badLbas.push_back(0x3F5FF); });
    EXPECT_FALSE(device.CopyCompareTest(nullptr, 4));
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In UDMA Mode Failed,LBA=0x0003f580");
    EXPECT_EQ(ReadFile("WRTest_DMA_GBuffer32.txt").size(), 65536u);
    EXPECT_EQ(ReadFile("WRTest_DMA_GBuffer62.txt").size(), 65536u);
}

TEST_P(CopyCompare, SectorWrittenToTheWrongLbaFailsTheCompare) {
    CSlotDevice& device = StartFlash();
    // The drive accepts this write without an error, so only the compare can notice that the data
    // went elsewhere. That is why F_K19 is expected and not the write failure F_K17.
    Fault(FirstWrite() + " misdirect=1 once");
    if (!Tester()) {
        device.m_TesterKind = 4;
    }
    EXPECT_FALSE(device.CopyCompareTest(nullptr, 4));
    EXPECT_EQ(device.m_ErrorCode, "F_K19");
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In UDMA Mode Failed,LBA=0x00000000");
}

TEST_P(CopyCompare, WriteTimeOutFailsItsChunk) {
    CSlotDevice& device = StartFlash();
    // A single time-out is enough to fail the chunk. If the step repeated the write, the second
    // attempt would succeed, because the rule applies once.
    Fault(FirstWrite() + " timeout once");
    EXPECT_FALSE(device.CopyCompareTest(nullptr, 4));
    EXPECT_EQ(device.m_ErrorCode, "F_K17");
    EXPECT_EQ(device.m_ErrorMessage, "Write Data In UDMA Mode Failed,LBA=0x00000000");
}

TEST_P(CopyCompare, DisabledAddressingMovesAreaTwoBelowTheLimit) {
    Param("Options", "Disable48BitCommand", "1");
    // The capacity of 0x10000000 sectors lies above the 0xF000000 limit, so area 2 has to be
    // placed from the limit and not from the end of the drive.
    CSlotDevice& device =
        StartFlash([](sim::SlotConfig& slot) { slot.drive.capacitySectors = 0x10000000; });
    // Only the area-2 write is let through to see where it starts.
    Param("RD Debug", "WR_DisBegin", "1");
    // The first rule is used up by the first chunk without failing it, and the second rule then
    // fails the next write. Both name ata:ca, the 28-bit write, in both modes. The area 2 message
    // says Fail where area 1 says Failed, so the two texts are not interchangeable.
    Fault("ata:ca answer[0]=0 once");
    Fault("ata:ca status=2 once");
    EXPECT_FALSE(device.CopyCompareTest(nullptr, 4));
    // 0xF000000 - 101 x 128 = 0xEFFCD80; its second chunk fails.
    EXPECT_EQ(device.m_ErrorMessage, "Write Data In UDMA Mode Fail,LBA=0x0effce00");
}

class CopyComparePio : public BurnInTest {};

// 50 chunks of 128 sectors from the middle, 0x20000.
TEST_P(CopyComparePio, MiddleAreaIsWrittenComparedAndCleared) {
    CSlotDevice& device = StartFlash();
    platform::HeadlessProgressBar bar;
    ASSERT_TRUE(device.CopyCompareTestPIO(&bar, 41)) << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("[ Success ] Copy-Compare Test Start: Logical Size=128 MB "));
    EXPECT_TRUE(HasLine("        Area: start LBA=0x20000, End LBA= 0x21900 "));
    EXPECT_TRUE(ReportHas("[ Success ] Copy-Compare Test OK- Total take "));
    // A budget of 41 ends at 40: the bar moves in whole steps and the remainder is not added.
    EXPECT_EQ(bar.GetPos(), 40);
    EXPECT_TRUE(AllZero(0x20000, 0x1900));
}

// The read-back is not cleared: every sector of the area keeps random data (a cleared sector
// reads all zero), while the sectors around the area were never written.
TEST_P(CopyComparePio, BgaNandKeepsTheRandomPattern) {
    Param("Device Info", "SSD Size", "BGA_NAND_uSSD 64G");
    CSlotDevice& device = StartFlash();
    ASSERT_TRUE(device.CopyCompareTestPIO(nullptr, 40)) << device.m_ErrorMessage;
    // Each sector is checked by itself, because one non-zero sector would be enough to make a
    // check of the whole range pass. The range ends before 0x21900, that is after 50 x 128 =
    // 0x1900 sectors.
    for (std::uint64_t lba = 0x20000; lba < 0x21900; ++lba) {
        ASSERT_FALSE(AllZero(lba, 1)) << std::hex << lba;
    }
    EXPECT_TRUE(AllZero(0x20000 - 128, 128));
    EXPECT_TRUE(AllZero(0x21900, 128));
    EXPECT_FALSE(ReportHas("Clear Data In PIO Mode"));
}

TEST_P(CopyComparePio, CorruptedSectorFailsWithThePioDumps) {
    CSlotDevice& device =
        StartFlash([](sim::SlotConfig& slot) { slot.drive.badLbas.push_back(0x20000 + 300); });
    EXPECT_FALSE(device.CopyCompareTestPIO(nullptr, 40));
    EXPECT_EQ(device.m_ErrorCode, "F_K13");
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In PIO Mode Failed,LBA=0x00020100");
    EXPECT_TRUE(
        ReportHas("[ Fail ]  Error Message : Compare Data In PIO Mode Failed,LBA=0x00020100"));
    EXPECT_EQ(ReadFile("WRTest_PIO_GBuffer3.txt").size(), 65536u);
    EXPECT_EQ(ReadFile("WRTest_PIO_GBuffer6.txt").size(), 65536u);
}

TEST_P(CopyComparePio, SectorWrittenToTheWrongLbaFailsTheCompare) {
    CSlotDevice& device = StartFlash();
    // Command 30 is the PIO sector write. As in the UDMA test the write reports no error, and the
    // first chunk fails only when it is read back and compared.
    Fault("ata:30 misdirect=3 once");
    EXPECT_FALSE(device.CopyCompareTestPIO(nullptr, 40));
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In PIO Mode Failed,LBA=0x00020000");
}

TEST_P(CopyComparePio, ReadTimeOutFailsItsChunk) {
    CSlotDevice& device = StartFlash();
    // Command 20 is the PIO sector read. The writes go through and the first read-back times out,
    // which gives F_K12 rather than the compare failure F_K13.
    Fault("ata:20 timeout once");
    EXPECT_FALSE(device.CopyCompareTestPIO(nullptr, 40));
    EXPECT_EQ(device.m_ErrorCode, "F_K12");
    EXPECT_EQ(device.m_ErrorMessage, "Read Data In PIO Mode Failed,LBA=0x00020000");
}

INSTANTIATE_TEST_SUITE_P(BothModes, CopyCompare,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);
// This class is a suite of its own for GoogleTest, so it needs its own list of modes and does not
// inherit the one above.
INSTANTIATE_TEST_SUITE_P(BothModes, CopyComparePio,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
