// The MP flow's own decisions on drives as the RDT station leaves them: the pass tile by the
// drive's later bad blocks, the drive's own serial number with KeepSN, and a failed tester reset
// inside the flow.
#include <gtest/gtest.h>

#include <string>

#include "sim/fault_rule.h"
#include "station_bench_fixture.h"

namespace {

using flow_test::SlotOutcome;
using platform::Rgb;

class MPFlow : public flow_test::StationBenchTest {
protected:
    SlotOutcome RunMP(int slotNo) { return RunJob(1, "MP", slotNo); }

    static void SetKeepSN(const char* value) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "KeepSN", value);
    }
};

// A drive without later bad blocks passes gold on black, its summary's marker left out of the
// tile; one later bad block (within the limit) passes green. Both count as passes.
TEST_P(MPFlow, APassIsGoldWithoutLaterBadBlocksAndGreenWithThem) {
    const int clean = OwnSlot(32, 33);
    const int later = OwnSlot(34, 35);
    sim::SlotConfig withLater = Drive(later);
    withLater.drive.laterBadBlocks = {{0, 40, 0x44}};
    UseBench({Drive(clean), withLater});
    // Room for bad blocks: 4 % of the blocks per plane.
    Param("Options", "Scan_MaxBadPercent", "4");
    PrepareAsAfterRDT(clean);
    PrepareAsAfterRDT(later);

    const SlotOutcome gold = RunMP(clean);
    ExpectPassed(gold, gold.tileText, "PreTest-Initial Process Total take(sec): ");
    EXPECT_EQ(gold.textColor, Rgb(255, 215, 0));
    EXPECT_EQ(gold.backgroundColor, Rgb(0, 0, 0));
    EXPECT_EQ(gold.tileText.substr(0, 5), "Pass*");
    EXPECT_EQ(gold.tileText.find("NoRBBLBB"), std::string::npos) << gold.tileText;

    const SlotOutcome green = RunMP(later);
    ExpectPassed(green, green.tileText, "PreTest-Initial Process Total take(sec): ");
    EXPECT_EQ(green.textColor, Rgb(0, 0, 0));
    EXPECT_EQ(green.backgroundColor, Rgb(0, 255, 0));
    EXPECT_EQ(green.tileText.substr(0, 5), "Pass*");
}

// KeepSN takes the serial number from a drive that runs its flash code (behind a bridge the
// IDENTIFY data, which carries the number the last MP wrote; on a tester the firmware-name page,
// which carries none); a drive on boot code gives nothing to keep and gets a new number, as
// without KeepSN.
TEST_P(MPFlow, KeepSNTakesTheSerialNumberOfADriveOnFlashCode) {
    const int slotNo = OwnSlot(36, 37);
    UseBench({Drive(slotNo)});
    PrepareAsAfterRDT(slotNo);
    SetKeepSN("1");
    const SlotOutcome first = RunMP(slotNo);
    ASSERT_EQ(first.slotResult, 1) << first.report;
    EXPECT_EQ(first.report.find("Keep SN is Enable"), std::string::npos);
    const std::string written = "Serial Number write to infoblock: ";
    const std::size_t at = first.report.find(written);
    ASSERT_NE(at, std::string::npos) << first.report;
    const std::string drawn = first.report.substr(
        at + written.size(), first.report.find(' ', at + written.size()) - (at + written.size()));
    ASSERT_FALSE(drawn.empty());

    // The drive now runs the flash code MP programmed; the job ended with the card off, and the
    // serial number is settled before the flow powers it.
    if (TesterMode()) {
        CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo), sim_test::LinkModeOf(*m_Bench),
                           1, slotNo, MakeLogRoot(), nullptr, nullptr);
        ASSERT_TRUE(device.DoCardPower(1, 0, 0, 0)) << device.m_ErrorMessage;
    }
    const SlotOutcome second = RunMP(slotNo);
    EXPECT_NE(second.report.find("Keep SN is Enable"), std::string::npos) << second.report;
    const std::string kept = TesterMode() ? "" : drawn;
    EXPECT_NE(second.report.find(written + kept + " \r\n"), std::string::npos) << second.report;
    if (TesterMode()) {
        // An empty number cannot go into the info block.
        EXPECT_EQ(second.slotResult, 0);
        EXPECT_NE(second.report.find("Error Message : Serial Number is empty !!!"),
                  std::string::npos)
            << second.report;
    } else {
        EXPECT_EQ(second.slotResult, 1) << second.report;
    }

    SetKeepSN("0");
    const SlotOutcome third = RunMP(slotNo);
    EXPECT_EQ(third.slotResult, 1) << third.report;
    EXPECT_EQ(third.report.find("Keep SN is Enable"), std::string::npos);
    EXPECT_EQ(third.report.find(written + kept + " \r\n"), std::string::npos) << third.report;
}

class MPFlowOnTesters : public MPFlow {};

// The tester reset inside MP failing: its code's "x" becomes "I", the flow's own letter.
TEST_P(MPFlowOnTesters, AFailedResetInsideTheFlowTakesTheLetterI) {
    const int slotNo = OwnSlot(38, 38);
    UseBench({Drive(slotNo)});
    PrepareAsAfterRDT(slotNo);
    m_Bench->Slot(slotNo)->InjectFault(*sim::FaultRule::Parse("tester:85 status=2 always"));
    const SlotOutcome outcome = RunMP(slotNo);
    ExpectFailed(outcome, "T_I02", "Issue Power Reset Card Command Fail");
}

INSTANTIATE_TEST_SUITE_P(BothModes, MPFlow,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);
INSTANTIATE_TEST_SUITE_P(TesterOnly, MPFlowOnTesters, ::testing::Values(sim::BenchMode::Tester),
                         sim_test::ModeName);

}  // namespace
