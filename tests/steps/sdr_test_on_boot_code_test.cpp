/*
 * Runs SDRWriteReadOnBootCode against a simulated drive, once in each bench mode, and checks its
 * result through error fields, report lines, dump files and the DDR pages the drive ends up
 * holding. Each test stores the DDRSize option first, then starts the device, may spoil the drive
 * through the slot, and makes the call last. The simulated slot is shared with the device, so it
 * is read and changed under its lock or through an injected fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "bring_up_fixture.h"
#include "platform/window_ui.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

class SdrOnBootCode : public BringUpTest {
protected:
    // Takes the number of stored DDR pages for the number of chunks sent; the two agree because a
    // chunk here is 64 KB, the size of one page.
    std::uint32_t DdrCommands() {
        return Slot().Locked([](sim::SimSlot& slot) {
            return static_cast<std::uint32_t>(slot.drive.ddr.PageCount());
        });
    }
};

TEST_P(SdrOnBootCode, NoConfiguredSizeSendsNothing) {
    Param("Options", "DDRSize", "0");
    CSlotDevice& device = Start();
    EXPECT_TRUE(device.SDRWriteReadOnBootCode(nullptr, 20));
    EXPECT_TRUE(HasLine("        Get SDR size=0 on INI file. "));
    EXPECT_EQ(DdrCommands(), 0u);
    EXPECT_EQ(device.m_DDRSizeMB, 0u);
}

TEST_P(SdrOnBootCode, WholeDdrIsWrittenAndComparedInChunks) {
    Param("Options", "DDRSize", "2");
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoSetAPKey(1, 300));
    platform::HeadlessProgressBar bar;
    // Starting above zero shows that the call adds to the bar instead of setting it; the odd span
    // 21 halves to 10 with the remainder dropped, so 10 + 10 + 10 gives 30, not 31.
    bar.SetPos(10);
    ASSERT_TRUE(device.SDRWriteReadOnBootCode(&bar, 21)) << device.m_ErrorMessage;
    EXPECT_EQ(DdrCommands(), 32u);  // 2 MB in 64 KB chunks
    EXPECT_EQ(device.m_DDRSizeMB, 2u);
    EXPECT_EQ(bar.GetPos(), 30);  // two half spans of 10, never to the end of the span
    // The index is checked against 0 first, or a missing write line could let the order check
    // below pass.
    const int written = LineIndex("        Write SDR done, on Boot Code. ");
    EXPECT_GE(written, 0);
    EXPECT_GT(LineIndex("        Read/Compare SDR done, on Boot Code. "), written);
    EXPECT_TRUE(ReportHas("[ Success ] Write-Read SDR on Boot Code Done- Total take "));
}

TEST_P(SdrOnBootCode, DifferenceInChunkThreeLeavesBothDumps) {
    Param("Options", "DDRSize", "1");
    CSlotDevice& device = Start();
    // Byte 196625 lies in chunk 3, counted from zero, at offset 17, hence loop=3 in the message
    // and index 17 in both dumps.
    Slot().Locked([](sim::SimSlot& slot) { return slot.drive.ddrBadByte = 3 * 65536 + 17; });
    EXPECT_FALSE(device.SDRWriteReadOnBootCode(nullptr, 20));
    EXPECT_EQ(device.m_ErrorCode, "I_C13");
    EXPECT_EQ(device.m_ErrorMessage, "Compare SDR Data Failed_loop=3");
    const std::string written = ReadFile("SDR_WriteData.txt");
    const std::string read = ReadFile("SDR_Readdata.txt");
    ASSERT_EQ(written.size(), 65536u);
    ASSERT_EQ(read.size(), 65536u);
    EXPECT_EQ(static_cast<std::uint8_t>(written[17] ^ read[17]), 0xFF);
    EXPECT_EQ(device.m_DDRSizeMB, 1u);
}

TEST_P(SdrOnBootCode, DdrSmallerThanConfiguredFailsPastItsEnd) {
    Param("Options", "DDRSize", "2");
    // Chunks 0 to 15 fill the drive's 1 MB, so chunk 16 is the first one past its end, and it is
    // the compare that reports it.
    CSlotDevice& device = Start([](sim::SlotConfig& slot) { slot.drive.ddrSizeMB = 1; });
    EXPECT_FALSE(device.SDRWriteReadOnBootCode(nullptr, 20));
    EXPECT_EQ(device.m_ErrorMessage, "Compare SDR Data Failed_loop=16");
}

// The chunk addresses are 32 bits: a size whose window, from 0x60000000, passes 4 GB is refused
// before any command; 2560 MB fills the window exactly and is sent.
TEST_P(SdrOnBootCode, SizeBeyondTheAddressSpaceIsRefusedBeforeAnyCommand) {
    // 2561 is one above the limit, 4096 MB is 2^32 bytes and would wrap to 0 in 32 bits, and the
    // last is the largest signed 32-bit value.
    for (const char* size : {"2561", "4096", "2147483647"}) {
        SCOPED_TRACE(size);
        Param("Options", "DDRSize", size);
        CSlotDevice& device = Start();
        EXPECT_FALSE(device.SDRWriteReadOnBootCode(nullptr, 20));
        ASSERT_EQ(device.m_ErrorCode, "S_C02");
        EXPECT_EQ(device.m_ErrorMessage, std::string("param.ini DDRSize Setting Is Incorrect, ") +
                                             size + " MB passes the DDR window (at most 2560 MB)");
        EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : param.ini DDRSize Setting Is Incorrect"));
        EXPECT_EQ(DdrCommands(), 0u);
        EXPECT_EQ(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.unlockCount; }), 0u);
    }

    Param("Options", "DDRSize", "2560");
    CSlotDevice& device = Start();
    // The fault ends the run early, so 2560 MB need not be transferred; getting I_C20 instead of
    // S_C02 proves that the size check let it through.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:31/24 status=2 once"));
    EXPECT_FALSE(device.SDRWriteReadOnBootCode(nullptr, 20));
    EXPECT_EQ(device.m_ErrorCode, "I_C20");
}

INSTANTIATE_TEST_SUITE_P(BothModes, SdrOnBootCode,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
