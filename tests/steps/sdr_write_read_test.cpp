// The DRAM write-read test under the RAM code, against the simulated controller's DRAM.
#include <gtest/gtest.h>

#include "bring_up_fixture.h"
#include "platform/window_ui.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

// Starts each test with the drive already in burner code, so no test has to load that code itself
// before calling SDRWriteReadTest.
class SdrWriteRead : public BringUpTest {
protected:
    // A 1 MB DRAM behind the burner code; the tested range ends at `end` sectors (0: whole).
    CSlotDevice& StartOnRamCode(std::uint32_t end = 0) {
        Param("Options", "DDRSize", "1");
        CSlotDevice& device = Start([&](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Burner;
            slot.drive.ddrSizeMB = 1;
            slot.drive.ddrTestEndSectors = end;
        });
        // EXPECT is used because an ASSERT returns without a value, which does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(device.DoSetAPKey(1, 300));
        return device;
    }

    std::size_t DdrPages() {
        return Slot().Locked([](sim::SimSlot& slot) { return slot.drive.ddr.PageCount(); });
    }
};

TEST_P(SdrWriteRead, WholeRangeIsWrittenAndComparedOnAGoodDrive) {
    CSlotDevice& device = StartOnRamCode();
    platform::HeadlessProgressBar bar;
    ASSERT_TRUE(device.SDRWriteReadTest(&bar, 11, false))
        << device.m_ErrorCode << " " << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("   Do SDR Write/Read Test, SDR Size= 1 MB "));
    EXPECT_TRUE(ReportHas("[ Success ] DMA Write_Read SDR test ok, Total take "));
    // The span of 11 is halved to 5 for the write and 5 for the compare, so the bar stops at 10.
    EXPECT_EQ(bar.GetPos(), 10);
    // 2048 sectors in chunks of 128 while one ends before the range's end: 15 chunks.
    EXPECT_EQ(DdrPages(), 15u);
}

TEST_P(SdrWriteRead, RangeEndLeavesTheSectorsAfterTheLastWholeChunk) {
    // The chunk at 768 ends at 896, below 1000; the next would end at 1024, so sectors 896 to 999
    // stay untested.
    CSlotDevice& device = StartOnRamCode(1000);
    ASSERT_TRUE(device.SDRWriteReadTest(nullptr, 10, false)) << device.m_ErrorMessage;
    EXPECT_EQ(DdrPages(), 7u);  // chunks at 0 to 768
}

TEST_P(SdrWriteRead, RangeNotAboveOneChunkTestsNothingAndPasses) {
    // The only possible chunk ends at 128, which is not before the range's end, so even an exact
    // fit is left out.
    CSlotDevice& device = StartOnRamCode(128);
    ASSERT_TRUE(device.SDRWriteReadTest(nullptr, 10, false)) << device.m_ErrorMessage;
    EXPECT_EQ(DdrPages(), 0u);
}

TEST_P(SdrWriteRead, SizeOtherThanConfiguredFailsBeforeAnyData) {
    CSlotDevice& device = StartOnRamCode();
    // Changed after the start on purpose: the configured size is read when the test runs, while
    // the drive still reports 1 MB.
    Param("Options", "DDRSize", "0");
    EXPECT_FALSE(device.SDRWriteReadTest(nullptr, 10, false));
    EXPECT_EQ(device.m_ErrorCode, "D_S01");
    EXPECT_EQ(device.m_ErrorMessage, "Wrong DDR Size.(Ini:0-Get:1)");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Wrong DDR Size.(Ini:0-Get:1)"));
    EXPECT_EQ(DdrPages(), 0u);
}

TEST_P(SdrWriteRead, SizeOnlyEndsAfterTheSizeCheck) {
    CSlotDevice& device = StartOnRamCode();
    // Both sizes are 1 MB here, so the check passes and the call returns true before the line that
    // announces the data test.
    ASSERT_TRUE(device.SDRWriteReadTest(nullptr, 10, true));
    EXPECT_FALSE(ReportHas("Do SDR Write/Read Test"));
    EXPECT_EQ(DdrPages(), 0u);
}

TEST_P(SdrWriteRead, BadByteFailsTheCompareOfItsChunkWithTheDumps) {
    CSlotDevice& device = StartOnRamCode();
    // Byte 196648 is offset 40 of chunk 3; that chunk starts at sector 3 * 128 = 384, the 0x180 in
    // the message.
    Slot().Locked([](sim::SimSlot& slot) { return slot.drive.ddrBadByte = 3 * 65536 + 40; });
    EXPECT_FALSE(device.SDRWriteReadTest(nullptr, 10, false));
    EXPECT_EQ(device.m_ErrorCode, "D_S02");
    EXPECT_EQ(device.m_ErrorMessage, "     Compare DDR on 0x180 Failed");
    const std::string written = ReadFile("ReadBackDDR-3.txt");
    const std::string read = ReadFile("ReadBackDDR-6.txt");
    ASSERT_EQ(written.size(), 65536u);
    EXPECT_EQ(static_cast<std::uint8_t>(written[40] ^ read[40]), 0xFF);
}

TEST_P(SdrWriteRead, TimedOutReadFailsWithItsAddress) {
    CSlotDevice& device = StartOnRamCode();
    // C8 is the ATA READ DMA command. The fault fires once, on the first read, so the message
    // carries address 0x0, and the code differs from the D_S02 of a data mismatch.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:c8 timeout once"));
    EXPECT_FALSE(device.SDRWriteReadTest(nullptr, 10, false));
    EXPECT_EQ(device.m_ErrorCode, "I_S31");
    EXPECT_EQ(device.m_ErrorMessage, "     DMA_Read_DDR on 0x0 Failed !!");
}

TEST_P(SdrWriteRead, SectorCountSettingIsClampedToOneCountByte) {
    // 1000 is cut to 256 sectors, the most one ATA count byte can express. Each chunk then covers
    // 128 KB, two pages; the one at 1792 would end exactly at 2048 and is left out, giving 7 * 2 =
    // 14 pages.
    Param("Write_Read DDR", "SC", "1000");
    CSlotDevice& device = StartOnRamCode();
    ASSERT_TRUE(device.SDRWriteReadTest(nullptr, 10, false)) << device.m_ErrorMessage;
    EXPECT_EQ(DdrPages(), 14u);  // chunks of 256 at 0 to 1536: 14 pages of 64 KB
}

INSTANTIATE_TEST_SUITE_P(BothModes, SdrWriteRead,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
