/*
 * Loads PRAM code into the simulated drive in both bench modes and checks how the load ends. A
 * good run sends the seed, then the sections in chunks, checks a CRC for each section and leaves
 * the drive on burner code. Tests that need another image store it before Start; those that need a
 * misbehaving drive change the running slot after Start. Results are read from the device's error
 * fields, the slot report, the message boxes and the simulated drive, the last under the slot
 * lock.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bring_up_fixture.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpPramCode;
using steps_test::BringUpTest;

class IspProgramPram : public BringUpTest {};

TEST_P(IspProgramPram, ColdDriveOnBootCodeEndsOnBurnerCodeWithTheReportLines) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoSetAPKey(1, 300));
    ASSERT_TRUE(device.DoISPProgramPRAM(false))
        << device.m_ErrorCode << " " << device.m_ErrorMessage;

    EXPECT_TRUE(device.m_OnBurnerCode);
    EXPECT_TRUE(Slot().Locked([](sim::SimSlot& slot) {
        return slot.drive.code == sim::CodeState::Burner &&
               slot.drive.pramLoad.iccmBytes == 131584 && slot.drive.pramLoad.iccmComplete;
    }));
    // Section 0 (66048 bytes): one full chunk and a one-sector rest; section 1 one rest.
    const int seed = LineIndex("   Vender_Send_Seed done. ");
    // The two literals join into one line with eight leading spaces, the same indent as the loop:1
    // line below.
    const int loop0 = LineIndex(
        "   "
        "     ISPProgramPRAM_loop:0 done. ");
    const int iccm = LineIndex("   ISP Program ICCM/DCCM done. ");
    const int crcDone = LineIndex("   Check CRC done. ");
    // With seed at 0 or more, the strict order below forces each later index above 0, so a
    // negative index for an absent line cannot pass.
    ASSERT_GE(seed, 0);
    EXPECT_GT(loop0, seed);
    EXPECT_GT(iccm, loop0);
    EXPECT_GT(crcDone, iccm);
    EXPECT_FALSE(HasLine("        ISPProgramPRAM_loop:1 done. "));
    const auto lines = ReportLines();
    // One line for each of the two sections, as with the CRC lines below.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "        ISPProgramPRAM_lasted done. "), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "        Vender_Check_CRC done. "), 2);
    EXPECT_TRUE(ReportHas("[ Success ] ISP Program PRAM OK- Total take "));
}

TEST_P(IspProgramPram, CrcAnswerOtherThanTheMarkFailsWithTheValueRead) {
    CSlotDevice& device = Start();
    // The command itself succeeds and just one answer byte is changed. That is why the code is
    // I_C0Ba and the message quotes the value; a failed command gives I_C0B instead.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:21/30 answer[8]=0x55 once"));
    EXPECT_FALSE(device.DoISPProgramPRAM(false));
    EXPECT_EQ(device.m_ErrorCode, "I_C0Ba");
    EXPECT_EQ(device.m_ErrorMessage, "CRC for Section_0 failed (0x55aa5555) !!");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : CRC for Section_0 failed (0x55aa5555) !!"));
    EXPECT_FALSE(device.m_OnBurnerCode);
}

TEST_P(IspProgramPram, SectionLengthNotASectorMultipleFailsBeforeItIsSent) {
    std::vector<mpbin::PramSection> sections(mpbin::kPramSections);
    sections[0] = {0x00100000, std::vector<std::uint8_t>(512, 1)};
    sections[1] = {0x00200000, std::vector<std::uint8_t>(1024, 2)};
    auto pram = mpbin::BuildPramCode(sections);
    // Each table entry takes 8 bytes with the length in its last four, low byte first: E8 03 is
    // 0x03E8, or 1000, which is 488 bytes past one sector.
    pram[8 + 4] = 0xE8;  // section 1 length 1000
    pram[8 + 5] = 0x03;
    // Drops the 24 bytes between 1024 and 1000 so the image still ends where section 1 does, and
    // the sector check fails rather than the range check.
    pram.resize(pram.size() - 24);
    StoreImage(pram);
    CSlotDevice& device = Start();
    EXPECT_FALSE(device.DoISPProgramPRAM(false));
    EXPECT_EQ(device.m_ErrorCode, "M_Cxx");
    EXPECT_EQ(device.m_ErrorMessage, "Byte_Length must multiple of 512 bytes._Section_1 !!!");
    EXPECT_TRUE(HasLine("        ISPProgramPRAM_lasted done. "));  // section 0 went out
}

TEST_P(IspProgramPram, SectionTableReachingPastTheImageIsRefused) {
    auto pram = BringUpPramCode();
    // Read low byte first, 00 00 00 01 is 0x01000000, far more than the image holds.
    pram[4] = 0x00;  // section 0 claims 16 MB
    pram[5] = 0x00;
    pram[6] = 0x00;
    pram[7] = 0x01;
    StoreImage(pram);
    CSlotDevice& device = Start();
    EXPECT_FALSE(device.DoISPProgramPRAM(false));
    EXPECT_EQ(device.m_ErrorCode, "M_Cxx");
    EXPECT_EQ(device.m_ErrorMessage, "Section_0 reaches past the PRAM code !!!");
}

TEST_P(IspProgramPram, IccmOfTwoFullChunksFlagsTheSecond) {
    // Section 0 ends exactly on a chunk boundary, so no shorter rest follows to carry the end
    // mark; iccmComplete shows that a full chunk carried it.
    StoreImage(BringUpPramCode(131072));
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
    EXPECT_TRUE(Slot().Locked([](sim::SimSlot& slot) {
        return slot.drive.pramLoad.iccmBytes == 131072 && slot.drive.pramLoad.iccmComplete;
    }));
}

TEST_P(IspProgramPram, CardInfoFormShowsTheRunningCodeFailureInABox) {
    CSlotDevice& device = Start();
    Slot().Locked([](sim::SimSlot& slot) {
        // Makes the running-code check reject the drive's name, which stops the load before the
        // seed is sent.
        slot.drive.config.burnerName = "XYZ00000";
        return 0;
    });
    EXPECT_FALSE(device.DoISPProgramPRAMForCardInfo("C:\\FW\\MP\\mp.bin", false));
    EXPECT_EQ(device.m_ErrorMessage, "[ChkRC]Got FW-Name not correctly !!!");
    EXPECT_EQ(m_MessageBoxes.Texts(),
              std::vector<std::string>{"[ChkRC]Got FW-Name not correctly !!!"});
    EXPECT_TRUE(HasLine("   C:\\FW\\MP\\mp.bin "));
    EXPECT_FALSE(ReportHas("Vender_Send_Seed done."));
    EXPECT_FALSE(ReportHas("[ Fail ]"));  // no failure block
}

TEST_P(IspProgramPram, CardInfoFormKeepsACrcFailureQuiet) {
    CSlotDevice& device = Start();
    // Unlike the name failure above, a failed CRC command opens no box, so the caller learns of it
    // from the return value and the error fields.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:21/30 status=2 once"));
    EXPECT_FALSE(device.DoISPProgramPRAMForCardInfo("C:\\FW\\MP\\mp.bin", false));
    EXPECT_EQ(device.m_ErrorCode, "I_C0B");
    EXPECT_EQ(device.m_ErrorMessage, "Issue Vender_Check_CRC cmd. failed on Section_0.");
    EXPECT_TRUE(m_MessageBoxes.Requests().empty());
    EXPECT_FALSE(ReportHas("[ Fail ]"));
}

INSTANTIATE_TEST_SUITE_P(BothModes, IspProgramPram,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
