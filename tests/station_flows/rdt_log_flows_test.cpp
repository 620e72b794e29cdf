// The RDTResult station end to end: drives that ran their built-in reliability test are read out;
// a passed slot shows its factory-bad and RDT-bad blocks per CE, a failed one the read-out's code
// or the label of the drive's RDT result; every slot stores its block counts and leaves a copy of
// its report. The 0MB check (a job of mode 4 at this station) tests the DDR on boot code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "slot_engine/block_info_record.h"
#include "station_bench_fixture.h"
#include "station_flows/rdt_result_text.h"

namespace {

using flow_test::StationBenchTest;

// The block-information files are shared by every test program running at once: the slots whose
// records a test counts are its own, one per mode (StationBenchTest::OwnSlot); these two no test
// counts.
constexpr int kFlashIdSlot = 45;
constexpr int kNoRDTSlot = 46;

// Drives that ran their RDT: sixteen CEs on two channels (CEs 0-7 on channel 0), so each CE has
// its entry in the pass text. The first passes; the second timed out (RDT result 0x11); the third
// failed a DDR pass with a flash-ID result (0x13); the fourth never ran the RDT.
std::string RDTDrives(int passSlot, int timeOutSlot = 0) {
    std::string text =
        "[Defaults]\r\n"
        "CEs=16\r\nChannels=2\r\nBlocksPerCE=1024\r\nDDRTestEnd=8192\r\n"
        "CodeState=Flash\r\nFlashName=RDT0A100\r\n"
        "RdtMarks=both\r\nRdtStepsPerCycle=2\r\nRdtTemperatures=35 45\r\nRdtStepMs=3600000\r\n"
        "RdtSdr=pass pass\r\n"
        "FactoryBadBlocks=0:12 9:5 9:700\r\n"
        "RdtLaterBad=1:0x105:program:slc 9:40:erase 15:3:read\r\n";
    const std::pair<int, const char*> slots[] = {
        {passSlot, ""},
        {timeOutSlot, "RdtResult=0x11\r\n"},
        {timeOutSlot == 0 ? 0 : kFlashIdSlot, "RdtResult=0x13\r\nRdtSdr=pass fail\r\n"},
        {timeOutSlot == 0 ? 0 : kNoRDTSlot, "RdtMarks=none\r\n"},
    };
    int port = 0;
    for (const auto& [slotNo, keys] : slots) {
        if (slotNo != 0) {
            text += platform::Format("[Slot %d]\r\nDisk=%d\r\nUsbPort=1-%d\r\n%s", slotNo,
                                     100 + slotNo, ++port, keys);
        }
    }
    return text;
}

class RDTLogFlows : public StationBenchTest {
protected:
    void SetUp() override {
        StationBenchTest::SetUp();
        Param("Options", "Scan_MaxBadPercent", "4");  // 20 bad blocks per plane
    }

    // The report copies of the slot's drive in the work folder's Log folder.
    std::vector<std::string> ReportCopies(int slotNo) {
        const std::string prefix =
            "#" + std::to_string(sim_test::DriveNumber(*m_Bench, slotNo)) + "_RDTResult_";
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(Root() / "Log")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) {
                copies.push_back(ReadFile("Log/" + name));
            }
        }
        return copies;
    }
};

TEST(RDTPassText, SumsThePlanesOfEachCEOnItsChannel) {
    BlockInfoRecord record{};
    record.FactoryBad[0][0][1] = 2;
    record.FactoryBad[0][0][3] = 1;
    record.FactoryBad[0][1][0] = 9;  // channel 1 of CE 0: not shown
    record.RDTBad[7][0][2][0] = 4;
    record.RDTBad[7][0][2][1] = 5;  // only the first word counts
    record.FactoryBad[12][1][0] = 11;
    record.RDTBad[15][1][3][0] = 6;
    record.RDTBad[15][0][3][0] = 8;  // channel 0 of CE 15: not shown
    EXPECT_EQ(RDTPassText(record, {}),
              "Pass*CE:OB/RB*00:3/0*01:0/0*02:0/0*03:0/0*04:0/0*05:0/0*06:0/0*07:0/4*08:0/0*"
              "09:0/0*10:0/0*11:0/0*12:11/0*13:0/0*14:0/0*15:0/6");
}

TEST_P(RDTLogFlows, EachDriveEndsWithItsVerdictCountsAndReportCopy) {
    const int kPassSlot = OwnSlot(42, 43);
    const int kTimeOutSlot = OwnSlot(44, 31);
    UseBenchFile(RDTDrives(kPassSlot, kTimeOutSlot));
    auto run = RunStation("RDTResult");

    // Factory bad: one on CE 0, two on CE 9; RDT bad: CE 1 (SLC), 9 and 15.
    const flow_test::SlotOutcome passed = OutcomeOf(*run, kPassSlot);
    ExpectPassed(passed,
                 "Pass*CE:OB/RB*00:1/0*01:0/1*02:0/0*03:0/0*04:0/0*05:0/0*06:0/0*07:0/0*08:0/0*"
                 "09:2/1*10:0/0*11:0/0*12:0/0*13:0/0*14:0/0*15:0/1",
                 "Read RDT Log, Total take(sec): ");

    struct Failure {
        int slotNo;
        const char* code;
        const char* message;
        int failBlocks;  // the read-out's own and, for a labelled RDT result, the label's
    };
    const Failure failures[] = {
        {kTimeOutSlot, "I_T52", "RDT_RESULT_FLH_TEST_TIME_OUT", 2},
        {kFlashIdSlot, "I_T55", "RDT_RESULT_FLH_ID_ERROR", 2},
        {kNoRDTSlot, "M_T18", "Don't do RDT Testing !!!", 1},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE("slot " + std::to_string(f.slotNo));
        const flow_test::SlotOutcome outcome = OutcomeOf(*run, f.slotNo);
        ExpectFailed(outcome, f.code, f.message);
        std::size_t blocks = 0;
        for (auto at = outcome.report.find("[ Fail ]"); at != std::string::npos;
             at = outcome.report.find("[ Fail ]", at + 1)) {
            ++blocks;
        }
        EXPECT_EQ(blocks, static_cast<std::size_t>(f.failBlocks)) << outcome.report;
    }

    // A failed read-out stores what it reached.
    const std::vector<BlockInfoRecord> passRecords = StoredRecords(kPassSlot);
    ASSERT_EQ(passRecords.size(), 1u);
    EXPECT_EQ(std::string(passRecords[0].Kind, 4), std::string("RDT\0", 4));
    EXPECT_EQ(passRecords[0].FactoryBad[9][1][0] + passRecords[0].FactoryBad[9][1][1], 2u);
    EXPECT_EQ(StoredRecords(kTimeOutSlot).size(), 1u);

    for (int slotNo : {kPassSlot, kTimeOutSlot, kFlashIdSlot, kNoRDTSlot}) {
        SCOPED_TRACE("slot " + std::to_string(slotNo));
        const std::vector<std::string> copies = ReportCopies(slotNo);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0], OutcomeOf(*run, slotNo).report);
    }
}

// Any slot count but 8 shows a plain "Pass".
TEST_P(RDTLogFlows, OtherSlotCountsShowAPlainPass) {
    UseBenchFile(RDTDrives(kFlashIdSlot));
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "SlotNumber", "16");
    auto run = RunStation("RDTResult");
    ExpectPassed(OutcomeOf(*run, kFlashIdSlot), "Pass", "Read RDT Log, Total take(sec): ");
}

// The check powers the drive through its tester in both modes, so behind a bridge, which refuses
// tester commands, it ends at its first step.
TEST_P(RDTLogFlows, TheZeroMBCheckTestsTheDDROnBootCode) {
    UseBench({Drive(kFlashIdSlot), Drive(kNoRDTSlot)});
    OnDrive(kNoRDTSlot, [](sim::Controller& drive) { return drive.ddrBadByte = 0x1234; });
    const flow_test::SlotOutcome good = RunJob(4, "RDTResult", kFlashIdSlot);
    const flow_test::SlotOutcome badDDR = RunJob(4, "RDTResult", kNoRDTSlot);
    if (TesterMode()) {
        ExpectPassed(good, "Pass", "0MB Check Process Total take(sec): ");
        ExpectFailed(badDDR, "D_S02", "     Compare DDR on 0x0 Failed");
    } else {
        ExpectFailed(good, "T_A13", "issue ReadUSBPage command failed.");
        ExpectFailed(badDDR, "T_A13", "issue ReadUSBPage command failed.");
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, RDTLogFlows,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
