// The firmware-only flows end to end: the MP station with OnlyDoISP sends the MP firmware to a
// drive on flash code as ATA microcode; the UpdateFW station takes a drive on boot or flash code
// down to boot code, stamps the info code, erases the ISP code and programs the MP firmware.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/fault_rule.h"
#include "station_bench_fixture.h"

namespace {

using flow_test::StationBenchTest;

constexpr char kClosing[] = "Upgrade  Firmware Total take(sec): ";

class FirmwareFlows : public StationBenchTest {
protected:
    void SetUp() override {
        StationBenchTest::SetUp();
        Param("Options", "Set Firmware Name", "OXBNAME1");
    }

    struct FirmwareState {
        std::size_t microcodeBlocks = 0;
        std::uint32_t flashProgrammings = 0;
        bool ispCodePresent = true;
        std::string infoCodeMaker;
    };
    FirmwareState Firmware(int slotNo) {
        return OnDrive(slotNo, [](sim::Controller& drive) {
            const sim::FirmwareStore& store = drive.firmware;
            return FirmwareState{store.microcode.size(), store.programCount, store.ispCodePresent,
                                 std::string(store.infoCode.begin(), store.infoCode.begin() + 6)};
        });
    }

    static sim::SlotConfig RDTFirmwareDrive(int slotNo) {
        sim::SlotConfig slot = Drive(slotNo, sim::CodeState::Flash);
        slot.drive.flashName = "RDT0A100";
        return slot;
    }
};

TEST_P(FirmwareFlows, OnlyDoISPSendsTheImageAsMicrocode) {
    UseBench({Drive(1, sim::CodeState::Flash), Drive(2, sim::CodeState::Boot),
              Drive(3, sim::CodeState::Flash)});
    m_Bench->Slot(3)->InjectFault(*sim::FaultRule::Parse("ata:92 status=2 always"));
    Param("Options", "OnlyDoISP", "1");
    auto run = RunStation("MP");

    ExpectPassed(OutcomeOf(*run, 1), "Pass", kClosing);
    EXPECT_GT(Firmware(1).microcodeBlocks, 0u);
    EXPECT_EQ(Firmware(1).flashProgrammings, 0u);
    ExpectFailed(OutcomeOf(*run, 2), "I_B67", "[ChkRC]Not Running on Flash Code now");
    EXPECT_EQ(Firmware(2).microcodeBlocks, 0u);
    ExpectFailed(OutcomeOf(*run, 3), "I_F42", "DownLoadMicroCode Failed !!");
}

// A flash-code drive is forced down to boot code first; a boot-code drive goes straight to the
// PRAM load.
TEST_P(FirmwareFlows, UpdateFWProgramsTheMPFirmwareFromBootOrFlashCode) {
    UseBench({Drive(1, sim::CodeState::Flash), Drive(2, sim::CodeState::Boot)});
    auto run = RunStation("UpdateFW");
    for (int slotNo = 1; slotNo <= 2; ++slotNo) {
        SCOPED_TRACE("slot " + std::to_string(slotNo));
        const flow_test::SlotOutcome outcome = OutcomeOf(*run, slotNo);
        ExpectPassed(outcome, "Pass", kClosing);
        for (const char* line : {"   Check Card info \r\n", "   Check Info Block \r\n",
                                 "   Do Erase ISP Code \r\n", "   Do Write Run Code \r\n"}) {
            EXPECT_NE(outcome.report.find(line), std::string::npos) << line;
        }
        EXPECT_EQ(outcome.report.find("Force To Boot Code OK") != std::string::npos, slotNo == 1);
        const FirmwareState firmware = Firmware(slotNo);
        EXPECT_EQ(firmware.flashProgrammings, 1u);
        EXPECT_FALSE(firmware.ispCodePresent);
        EXPECT_EQ(firmware.infoCodeMaker, "Velmor");
    }
}

// A drive on RDT firmware must finish its test first: the slot fails with a code and a failure
// block (the flow would otherwise leave it without either); a failing ISP-code erase keeps its
// own code.
TEST_P(FirmwareFlows, UpdateFWRefusesRDTFirmwareAndStopsOnAFailingStep) {
    UseBench({RDTFirmwareDrive(1), Drive(2, sim::CodeState::Boot)});
    m_Bench->Slot(2)->InjectFault(*sim::FaultRule::Parse("ata:21/46 status=2 always"));
    auto run = RunStation("UpdateFW");
    ExpectFailed(OutcomeOf(*run, 1), "M_A31", "Device run on Self Burnin Code");
    EXPECT_EQ(Firmware(1).flashProgrammings, 0u);
    ExpectFailed(OutcomeOf(*run, 2), "M_x04", "Erase ISP Code fail!!!");
    EXPECT_EQ(Firmware(2).flashProgrammings, 0u);
}

INSTANTIATE_TEST_SUITE_P(BothModes, FirmwareFlows,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
