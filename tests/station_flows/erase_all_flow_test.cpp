// The EraseAll station end to end: a drive in each code state is taken to boot code, loaded,
// erased with the station's erase type and reset; the erase type and the CE map follow the
// settings; a failing step leaves its code on the tile and a failure block in the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/fault_rule.h"
#include "station_bench_fixture.h"

namespace {

using flow_test::StationBenchTest;

class EraseAllFlow : public StationBenchTest {
protected:
    // The default erase type (0B) unless a test sets one: no EraseType in the station section.
    void SetUp() override {
        StationBenchTest::SetUp();
        Param("01_EraseAll", "EraseType", "");
    }

    std::vector<std::uint8_t> EraseTypes(int slotNo) {
        return OnDrive(slotNo, [](sim::Controller& drive) { return drive.media.eraseTypes; });
    }
};

// A tester power-cycles the drive, so it enters on its power-on code (boot or flash) and leaves on
// boot code after the reset; behind a bridge it keeps the burner code the flow loaded, so a second
// erase enters on burner code and jumps back to boot code first.
TEST_P(EraseAllFlow, EveryCodeStateIsTakenDownLoadedAndErased) {
    UseBench({Drive(1, sim::CodeState::Boot), Drive(2, sim::CodeState::Flash)});
    const sim::CodeState leftOn = TesterMode() ? sim::CodeState::Boot : sim::CodeState::Burner;
    const char* const firstModeLines[] = {"   Boot mode \r\n", "   ROM mode \r\n"};
    for (int round = 1; round <= 2; ++round) {
        auto run = RunStation("EraseAll");
        for (int slotNo = 1; slotNo <= 2; ++slotNo) {
            SCOPED_TRACE("round " + std::to_string(round) + ", slot " + std::to_string(slotNo));
            const flow_test::SlotOutcome outcome = OutcomeOf(*run, slotNo);
            ExpectPassed(outcome, "Pass", "Erase Progress OK, Total take(sec): ");
            EXPECT_EQ(EraseTypes(slotNo), std::vector<std::uint8_t>(round, 0x0B));
            EXPECT_NE(outcome.report.find("[ Success ] Erase All Block OK(0b)"), std::string::npos);
            EXPECT_NE(outcome.report.find("   Drive Letter are "), std::string::npos);
            const bool burnerEntry = round == 2 && !TesterMode();
            const bool bootEntry = !burnerEntry && (round == 2 || slotNo == 1);
            EXPECT_EQ(outcome.report.find("   Boot mode \r\n") != std::string::npos, bootEntry);
            EXPECT_EQ(outcome.report.find("   ROM mode \r\n") != std::string::npos,
                      !burnerEntry && !bootEntry)
                << firstModeLines[slotNo - 1];
            EXPECT_EQ(OnDrive(slotNo, [](sim::Controller& drive) { return drive.code; }), leftOn);
        }
    }
}

TEST_P(EraseAllFlow, EraseTypeAndCEMapFollowTheSettings) {
    struct Case {
        const char* eraseType;
        const char* forceToErase;
        const char* ceMap;
        const char* skipCEMap;
        std::uint8_t expectedType;
        const char* ceMapLine;  // null: no CE map sent
    };
    const std::vector<Case> cases = {
        {"", "0", "", "0", 0x0B, nullptr},           {"10", "0", "3", "0", 0x10, "Set CE Map=3"},
        {"1b5", "0", "0", "0", 0x1B, nullptr},  // cut to two characters
        {"zz", "0", "3", "1", 0x0B, nullptr},   // not a number: the default
        {"10", "1", "F", "0", 0x09, "Set CE Map=f"},
    };
    UseBench({Drive(1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("EraseType ") + c.eraseType + " ForceToErase " + c.forceToErase);
        Param("01_EraseAll", "EraseType", c.eraseType);
        Param("01_EraseAll", "ForceToErase", c.forceToErase);
        Param("General Info", "CHCEMap", c.ceMap);
        Param("General Info", "SkipCEMapAtEraseALl", c.skipCEMap);
        auto run = RunStation("EraseAll");
        const flow_test::SlotOutcome outcome = OutcomeOf(*run, 1);
        ExpectPassed(outcome, "Pass", "Erase Progress OK");
        EXPECT_EQ(EraseTypes(1).back(), c.expectedType);
        EXPECT_EQ(outcome.report.find("Set CE Map=") != std::string::npos, c.ceMapLine != nullptr);
        if (c.ceMapLine != nullptr) {
            EXPECT_NE(outcome.report.find(c.ceMapLine), std::string::npos);
        }
    }
}

TEST_P(EraseAllFlow, AFailingStepEndsTheSlotWithItsCode) {
    struct Case {
        const char* fault;
        std::string code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"ata:31/26 status=2 always", "F_E03", "Issue EraseAllBlock Command Failed, Mode=0x0b"},
        {"ata:21/14 status=2 always", "I_x09", "Issue GetFlashID Command Failed."},
    };
    UseBench({Drive(1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        m_Bench->Slot(1)->ClearFaults();
        m_Bench->Slot(1)->InjectFault(*sim::FaultRule::Parse(c.fault));
        auto run = RunStation("EraseAll");
        ExpectFailed(OutcomeOf(*run, 1), c.code, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, EraseAllFlow,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
