// The RDT station end to end: a drive on boot or flash code is loaded, erased, DDR-tested and
// scanned; with Do_RDT the RDT parameters go out with the pre-format and the RDT firmware into
// flash. The closing line and pass text follow Do_RDT, reDo_RDT and Short; the block counts are
// stored whether the scan passed or not; a configured capacity beyond the flash fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/fault_rule.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/slot_device.h"
#include "station_bench_fixture.h"

namespace {

using flow_test::StationBenchTest;

// The block-information files are shared by every test program running at once: a test that
// counts a slot's records has slots of its own, one per mode (StationBenchTest::OwnSlot); the
// other tests share one that no test counts.
constexpr int kUncountedSlot = 32;

class RDTPreTestFlow : public StationBenchTest {
protected:
    // The drives as the EraseAll station leaves them for this one: their bad-block tables built
    // (EraseType 10) and, behind a bridge too, back on boot code.
    void ComeFromEraseAll() {
        Param("01_EraseAll", "EraseType", "10");
        auto run = RunStation("EraseAll");
        for (const auto& slot : m_Bench->Slots()) {
            const int slotNo = slot->config.slot;
            ASSERT_EQ(run->Result().ResultText(slotNo), "0_00") << "slot " << slotNo;
            if (!TesterMode()) {
                CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo),
                                   sim_test::LinkModeOf(*m_Bench), 1, slotNo, MakeLogRoot(),
                                   nullptr, nullptr);
                ASSERT_TRUE(device.ForceToBootCode()) << device.m_ErrorMessage;
            }
        }
    }

    std::vector<std::uint8_t> EraseTypes(int slotNo) {
        return OnDrive(slotNo, [](sim::Controller& drive) { return drive.media.eraseTypes; });
    }

    // What the RDT set-up left on the drive: pre-format commands of the RDT form and flash
    // programmings.
    std::pair<std::uint32_t, std::uint32_t> RDTSetUps(int slotNo) {
        return OnDrive(slotNo, [](sim::Controller& drive) {
            return std::make_pair(drive.preFormat.rdtCount, drive.firmware.programCount);
        });
    }
};

// A drive from EraseAll enters on boot code; run again with reDo_RDT it enters on the firmware
// the first run programmed and is forced down to boot code, erased and loaded again.
TEST_P(RDTPreTestFlow, DoRDTSetsUpTheTestAndReDoRDTRunsItAgain) {
    const int kSlot = OwnSlot(25, 26);
    UseBench({Drive(kSlot)});
    ComeFromEraseAll();
    Param("02_RDT", "Do_RDT", "1");
    // The sample flash is TLC: type 5 on boot code, 0x11 after forcing a flash drive down.
    const std::vector<std::uint8_t> eraseTypes[] = {{0x10, 5}, {0x10, 5, 0x11}};
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Param("RDT", "reDo_RDT", round == 2 ? "1" : "0");
        auto run = RunStation("RDT");
        const flow_test::SlotOutcome outcome = OutcomeOf(*run, kSlot);
        ExpectPassed(outcome, "Pass",
                     round == 1 ? "RDT PreTest OK, Total take(sec): "
                                : "reRDT PreTest OK, Total take(sec): ");
        EXPECT_NE(outcome.report.find(round == 1 ? "   Boot mode \r\n" : "   ROM mode \r\n"),
                  std::string::npos);
        EXPECT_EQ(EraseTypes(kSlot), eraseTypes[round - 1]);
        const auto rounds = static_cast<std::uint32_t>(round);
        EXPECT_EQ(RDTSetUps(kSlot), std::make_pair(rounds, rounds));
        // The serial number drawn for the slot goes into the RDT parameter block.
        EXPECT_NE(outcome.report.find(platform::Format("Record SN on Log: %020d", round)),
                  std::string::npos);
        const std::vector<BlockInfoRecord> records = StoredRecords(kSlot);
        ASSERT_EQ(records.size(), rounds);
        EXPECT_EQ(std::string(records.back().Kind, 3), "SCA");
    }
}

TEST_P(RDTPreTestFlow, SwitchesChooseTheClosingLineAndPassText) {
    // Do_RDT of the station's section and of [RDT]: either turns the RDT set-up on.
    struct Case {
        const char* doRDT;
        const char* rdtSectionDoRDT;
        const char* reDoRDT;
        const char* shortMode;
        const char* closing;
        const char* passText;
        std::uint32_t setUps;
    };
    const std::vector<Case> cases = {
        {"0", "0", "0", "1", "Check Component Process Total take(sec): ", "Pass", 0},
        {"1", "0", "1", "0", "reRDT PreTest OK, Total take(sec): ", "Pass", 1},
        {"1", "0", "0", "1", "RDT PreTest OK, Total take(sec): ", "Pass*Short*Enabled", 2},
        {"0", "1", "0", "0", "RDT PreTest OK, Total take(sec): ", "Pass", 3},
        {"1", "1", "0", "0", "RDT PreTest OK, Total take(sec): ", "Pass", 4},
    };
    const int kSlot = kUncountedSlot;
    UseBench({Drive(kSlot)});
    ComeFromEraseAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Do_RDT ") + c.doRDT + " [RDT] Do_RDT " + c.rdtSectionDoRDT +
                     " reDo_RDT " + c.reDoRDT + " Short " + c.shortMode);
        Param("02_RDT", "Do_RDT", c.doRDT);
        Param("RDT", "Do_RDT", c.rdtSectionDoRDT);
        Param("RDT", "reDo_RDT", c.reDoRDT);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "Short", c.shortMode);
        auto run = RunStation("RDT");
        ExpectPassed(OutcomeOf(*run, kSlot), c.passText, c.closing);
        EXPECT_EQ(RDTSetUps(kSlot), std::make_pair(c.setUps, c.setUps));
    }
}

// Capacity 32 GB fits four CEs of 8192 MB; 33 does not.
TEST_P(RDTPreTestFlow, TheConfiguredCapacityMustFitTheFlash) {
    const int kSlot = kUncountedSlot;
    UseBench({Drive(kSlot)});
    ComeFromEraseAll();
    Param("02_RDT", "Do_RDT", "0");  // a component check
    Param("Flash Info", "Flh_SingleCE_Capacity", "8192");
    for (const char* capacity : {"32", "33"}) {
        SCOPED_TRACE(std::string("Capacity ") + capacity);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "Capacity", capacity);
        auto run = RunStation("RDT");
        const flow_test::SlotOutcome outcome = OutcomeOf(*run, kSlot);
        if (std::string(capacity) == "32") {
            ExpectPassed(outcome, "Pass", "Check Component Process Total take(sec): ");
        } else {
            ExpectFailed(outcome, "M_T54", "Capacity is not match!!(size:33, max:32)");
        }
    }
}

// A scan over the limits (here no factory bad block is allowed per plane) still stores the slot's
// counts; a DDR compare failure ends the flow before the scan.
TEST_P(RDTPreTestFlow, AFailingStepEndsTheSlotWithItsCode) {
    const int kSlot = OwnSlot(27, 29);
    const int kSecondSlot = OwnSlot(28, 30);
    sim::SlotConfig badBlocks = Drive(kSlot);
    badBlocks.drive.factoryBadBlocks = {{1, 5}};
    UseBench({badBlocks, Drive(kSecondSlot)});
    ComeFromEraseAll();
    Param("Options", "Scan_MaxBadPercent", "0");
    OnDrive(kSecondSlot, [](sim::Controller& drive) { return drive.ddrBadByte = 0x1234; });
    auto run = RunStation("RDT");

    // The sample's flash map puts CE 1 on package F1.
    ExpectFailed(OutcomeOf(*run, kSlot), "F_J10",
                 "Flash Bad Block Too Much, Ref. CENo-CHNo to replace corresponding Flash.[F1]");
    EXPECT_EQ(StoredRecords(kSlot).size(), 1u);

    ExpectFailed(OutcomeOf(*run, kSecondSlot), "D_S02", "     Compare DDR on 0x0 Failed");
    EXPECT_TRUE(StoredRecords(kSecondSlot).empty());
}

INSTANTIATE_TEST_SUITE_P(BothModes, RDTPreTestFlow,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
