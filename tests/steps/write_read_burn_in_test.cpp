// The configurable write-read burn-in and its chunk routines on the simulated drive.
#include <gtest/gtest.h>

#include "burn_in_fixture.h"

namespace {

using steps_test::BurnInTest;

class WriteReadBurnIn : public BurnInTest {};

// 0.5% of 0x40000 sectors: 1310 sectors from 0x3FAE2 (ten whole chunks and a rest of 30).
constexpr std::uint32_t kStart = 0x40000 - 1310;

TEST_P(WriteReadBurnIn, ThreeLoopsWriteCompareAndLeaveZeros) {
    CSlotDevice& device = StartFlash();
    platform::HeadlessProgressBar bar;
    bar.SetPos(10);
    ASSERT_TRUE(device.WriteReadBurnInTest(&bar, 9, 0.5f, false, 3))
        << device.m_ErrorCode << " " << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("   Do Write-Read BurnIn Test, Loop=3, Percent=0.500000 % "));
    EXPECT_TRUE(HasLine("   LogicalSize_Sectors=0x40000 "));
    EXPECT_TRUE(HasLine("[ Success ]      StartLBA= 3fae2, EndLBA= 40000 "));
    for (const char* loop : {"   Loop-0: ", "   Loop-1: ", "   Loop-2: "}) {
        EXPECT_TRUE(HasLine(loop)) << loop;
    }
    EXPECT_TRUE(ReportHas("[ Success ] Copy-Compare Test OK- Total take "));
    EXPECT_EQ(bar.GetPos(), 19);  // D = 9 / 9 = 1: 1 after each write, 2 after each read
    EXPECT_TRUE(AllZero(kStart, 1310));
}

TEST_P(WriteReadBurnIn, LoopZeroRunsOnceWithoutLoopLines) {
    CSlotDevice& device = StartFlash();
    ASSERT_TRUE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 0)) << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("   Do Write-Read BurnIn Test, Loop=0, Percent=0.500000 % "));
    EXPECT_FALSE(HasLine("   Loop-0: "));
}

TEST_P(WriteReadBurnIn, BgaNandKeepsTheLastLoopsPattern) {
    Param("Device Info", "SSD Size", "bga_nand_uSSD");
    CSlotDevice& device = StartFlash();
    ASSERT_TRUE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 3)) << device.m_ErrorMessage;
    for (std::uint8_t byte : Sectors(kStart, 1310)) {
        ASSERT_EQ(byte, 0x10);
    }
}

// The area from the requested size, seen in the StartLBA line and in the LBA of a first write
// that fails.
TEST_P(WriteReadBurnIn, AreaFollowsTheAmountAndTheAddressingLimit) {
    struct Case {
        float amount;
        bool capacity;
        bool disable48;
        std::uint64_t logical;
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {100.0f, false, false, 0x40000, "[ Success ]      StartLBA= 0, EndLBA= 40000 ",
         "Write Data In UDMA Mode Failed,LBA=0x00000000"},
        {0.0625f, true, false, 0x40000, "[ Success ]      StartLBA= 20000, EndLBA= 40000 ",
         "Write Data In UDMA Mode Failed,LBA=0x00020000"},
        {1.5f, true, false, 0x400000, "[ Success ]      StartLBA= 100000, EndLBA= 400000 ",
         "Write Data In UDMA Mode Failed,LBA=0x00100000"},
        {200.0f, false, false, 0x40000, "[ Success ]      StartLBA= 0, EndLBA= 40000 ",
         "Write Data In UDMA Mode Failed,LBA=0x00000000"},
        {1.0f, true, true, 0x10000000, "[ Success ]      StartLBA= ee00000, EndLBA= f000000 ",
         "Write Data In UDMA Mode Failed,LBA=0x0ee00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Param("Options", "Disable48BitCommand", c.disable48 ? "1" : "0");
        CSlotDevice& device =
            StartFlash([&](sim::SlotConfig& slot) { slot.drive.capacitySectors = c.logical; });
        Fault("ata:ca status=2 once");
        Fault("ata:35 status=2 once");
        EXPECT_FALSE(device.WriteReadBurnInTest(nullptr, 5, c.amount, c.capacity, 1));
        EXPECT_TRUE(HasLine(c.line));
        EXPECT_EQ(device.m_ErrorCode, "F_K17");
        EXPECT_EQ(device.m_ErrorMessage, c.message);
        EXPECT_TRUE(ReportHas(std::string("[ Fail ]  Error Message : ") + c.message));
    }
}

TEST_P(WriteReadBurnIn, CorruptedSectorFailsTheCompareOfItsChunkWithTheDumps) {
    // Sector 0x3FAE2 + 128 + 5 sits in the second chunk.
    CSlotDevice& device =
        StartFlash([](sim::SlotConfig& slot) { slot.drive.badLbas.push_back(kStart + 128 + 5); });
    EXPECT_FALSE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 2));
    EXPECT_EQ(device.m_ErrorCode, "F_K19");
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In UDMA Mode Failed,LBA=0x0003fb62");
    EXPECT_TRUE(
        ReportHas("[ Fail ]  Error Message : Compare Data In UDMA Mode Failed,LBA=0x0003fb62"));
    const std::string pattern = ReadFile("WRTest_DMA_GBuffer33.txt");
    const std::string read = ReadFile("WRTest_DMA_GBuffer63.txt");
    ASSERT_EQ(pattern.size(), 65536u);
    ASSERT_EQ(read.size(), 65536u);
    EXPECT_EQ(static_cast<std::uint8_t>(pattern[5 * 512] ^ read[5 * 512]), 0xFF);
}

TEST_P(WriteReadBurnIn, CorruptedSectorInTheRestUsesTheRestDumps) {
    CSlotDevice& device =
        StartFlash([](sim::SlotConfig& slot) { slot.drive.badLbas.push_back(0x40000 - 1); });
    EXPECT_FALSE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 1));
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In UDMA Mode Failed,LBA=0x0003ffe2");
    EXPECT_EQ(ReadFile("WRTest_DMA_GBuffer34.txt").size(), 30u * 512);
    EXPECT_EQ(ReadFile("WRTest_DMA_GBuffer64.txt").size(), 30u * 512);
}

// A bad LBA set by a fault rule while the test runs.
TEST_P(WriteReadBurnIn, BadLbaFromAFaultRuleFailsTheCompare) {
    CSlotDevice& device = StartFlash();
    Fault("ata:e7 badlba=0x3fae3 once");  // the flush after the write phase
    EXPECT_FALSE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 1));
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In UDMA Mode Failed,LBA=0x0003fae2");
}

// The random pattern carries each sector's LBA: a sector written one LBA too far fails the
// compare of the chunk it was meant for, although every chunk holds the same random bytes.
TEST_P(WriteReadBurnIn, SectorWrittenToTheWrongLbaFailsTheCompare) {
    CSlotDevice& device = StartFlash();
    Fault("ata:ca misdirect=128 once");  // lands on the second chunk's first sector
    EXPECT_FALSE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 1));
    EXPECT_EQ(device.m_ErrorCode, "F_K19");
    EXPECT_EQ(device.m_ErrorMessage, "Compare Data In UDMA Mode Failed,LBA=0x0003fae2");
}

TEST_P(WriteReadBurnIn, ReadTimeOutFailsWithTheReadBufferDump) {
    CSlotDevice& device = StartFlash();
    Fault("ata:c8 timeout once");
    EXPECT_FALSE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 1));
    EXPECT_EQ(device.m_ErrorCode, "F_K18");
    EXPECT_EQ(device.m_ErrorMessage, "Read Data In UDMA Mode Failed,LBA=0x0003fae2");
    EXPECT_EQ(ReadFile("WRTest_ReadBuf.txt").size(), 65536u);
}

TEST_P(WriteReadBurnIn, FailedFlushKeepsItsGenericId) {
    CSlotDevice& device = StartFlash();
    Fault("ata:e7 status=2 once");
    EXPECT_FALSE(device.WriteReadBurnInTest(nullptr, 5, 0.5f, false, 1));
    EXPECT_EQ(device.m_ErrorCode, "I_x32");
    EXPECT_EQ(device.m_ErrorMessage, "issue FLUSH_CACHE command failed!!!");
}

TEST_P(WriteReadBurnIn, ChunkRoutinesSendOneHundredTwentyEightSectorsAtATime) {
    CSlotDevice& device = StartFlash();
    std::vector<std::uint8_t> data(200 * 512);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
    device.m_TesterKind = 4;  // the bench's SATAIII tester: 48-bit transfers in its own form
    for (bool ext : {false, true}) {
        SCOPED_TRACE(ext);
        ASSERT_TRUE(device.WriteDmaInChunks(data.data(), 200 * 512 + 100, 0x1000, ext));
        EXPECT_EQ(Sectors(0x1000, 200), data);
        std::vector<std::uint8_t> back(200 * 512);
        ASSERT_TRUE(device.ReadDmaInChunks(back.data(), 200 * 512, 0x1000, ext));
        EXPECT_EQ(back, data);
    }
    // 128 then 72 sectors: the second command fails, the first has landed; less than a
    // sector sends nothing and passes.
    Fault("ata:ca answer[0]=0 once");
    Fault("ata:ca status=2 once");
    std::vector<std::uint8_t> other(200 * 512, 0xA7);
    EXPECT_FALSE(device.WriteDmaInChunks(other.data(), 200 * 512, 0x3000, false));
    EXPECT_EQ(Sectors(0x3000, 128), std::vector<std::uint8_t>(128 * 512, 0xA7));
    EXPECT_TRUE(AllZero(0x3000 + 128, 72));
    EXPECT_TRUE(device.WriteDmaInChunks(other.data(), 100, 0x3000, false));
}

INSTANTIATE_TEST_SUITE_P(BothModes, WriteReadBurnIn,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
