// The bench-file keys of a drive's RDT run, and the sample RDTResult bench of the station folder
// with a drive that passes and one for each judgement.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "sim/bench.h"
#include "sim/bench_file.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/slot_device.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "support/station_state_fixture.h"

namespace {

namespace fs = std::filesystem;

// Two fixtures check the RDT side of the simulated bench from both ends. The first writes a
// one-slot bench file, parses it, and compares the drive settings with the keys or expects a
// refusal that names the key. The second copies the sample station, loads its RDTResult bench and
// takes eight drives in turn through version check, running-code check and read-out. Each verdict
// is compared with a list of error codes.
class RdtBenchFile : public oxbend_test::StationStateTest {
protected:
    std::optional<sim::BenchConfig> Read(const std::string& slotKeys, std::string* error) {
        // The slot keys must follow the [Slot 1] header, because that puts them in the section
        // whose drive the tests read back as slots[0].
        WriteFile("bench.ini", "[Bench]\r\nMode=Tester\r\n[Slot 1]\r\n" + slotKeys);
        return sim::ReadBenchFile(".\\bench.ini", error);
    }
};

TEST_F(RdtBenchFile, KeysDescribeTheRun) {
    std::string error;
    // The lists mix commas, spaces and letter case (ERASE), and block 0x105 of the later-bad entry
    // is the same block as 261 in the ECC entry.
    const auto config = Read(
        "RdtMarks=start\r\nRdtResult=0x12\r\nRdtLoops=3\r\nRdtFastPageLoops=2\r\n"
        "RdtCycles=5\r\nRdtStepsPerCycle=16\r\nRdtTemperatures=-20, 25 70\r\nRdtSensors=6\r\n"
        "RdtStepMs=1000\r\nRdtLaterBad=1:0x105:program:SLC 3:40:ERASE 0:7:0x42\r\n"
        "RdtEccBits=1:261:45\r\nRdtSpecial=tlcstl:0:3:pass:150:26 slcbtl:31:9:ecc\r\n"
        "RdtSdr=pass, fail unknown\r\nRdtSdrMs=500\r\n",
        &error);
    ASSERT_TRUE(config) << error;
    const sim::RdtLogConfig& rdt = config->slots[0].drive.rdt;
    EXPECT_TRUE(rdt.startMark);
    EXPECT_FALSE(rdt.endMark);
    EXPECT_EQ(rdt.resultCode, 0x12);
    EXPECT_EQ(rdt.loops, 3);
    EXPECT_EQ(rdt.fastPageLoops, 2);
    EXPECT_EQ(rdt.cycles, 5u);
    EXPECT_EQ(rdt.stepsPerCycle, 16u);
    EXPECT_EQ(rdt.temperatures, (std::vector<int>{-20, 25, 70}));
    EXPECT_EQ(rdt.sensors, 6u);
    EXPECT_EQ(rdt.stepMs, 1000u);
    ASSERT_EQ(rdt.laterBad.size(), 3u);
    EXPECT_EQ(rdt.laterBad[0].block, 0x105u);
    EXPECT_EQ(rdt.laterBad[0].kind, sim::kRdtProgramFail);
    EXPECT_TRUE(rdt.laterBad[0].slc);
    EXPECT_EQ(rdt.laterBad[1].kind, sim::kRdtEraseFail);
    EXPECT_FALSE(rdt.laterBad[1].slc);
    // A kind given as a number is kept as that number, unlike the named kinds, which map to
    // constants.
    EXPECT_EQ(rdt.laterBad[2].kind, 0x42);
    ASSERT_EQ(rdt.eccBits.size(), 1u);
    EXPECT_EQ(rdt.eccBits[0].bits, 45);
    ASSERT_EQ(rdt.special.size(), 2u);
    // The fifth and sixth fields are the cycle and the error bits: tlcstl:0:3:pass:150:26 gives
    // 150 and 26. The second entry stops after its kind, so both fields are optional.
    EXPECT_EQ(rdt.special[0].cycle, 150);
    EXPECT_EQ(rdt.special[0].errorBits, 26);
    EXPECT_EQ(rdt.special[1].table, sim::RdtSpecialTable::SlcBtl);
    EXPECT_EQ(rdt.special[1].kind, sim::kRdtEccOver);
    EXPECT_EQ(rdt.sdrResults, (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(rdt.sdrMs, 500u);

    // The word none differs by key: for RdtResult it leaves the code unset, while for RdtSdr it
    // gives a log that exists but has no entries. For RdtSdr it is off that removes the log.
    const auto off = Read("RdtSdr=off\r\nRdtResult=none\r\n", &error);
    ASSERT_TRUE(off) << error;
    EXPECT_FALSE(off->slots[0].drive.rdt.sdrResults);
    EXPECT_FALSE(off->slots[0].drive.rdt.resultCode);
    const auto none = Read("RdtSdr=none\r\n", &error);
    ASSERT_TRUE(none) << error;
    EXPECT_EQ(none->slots[0].drive.rdt.sdrResults, std::vector<std::uint8_t>{});
}

TEST_F(RdtBenchFile, BadValuesAreRefused) {
    // Several entries sit just past a limit: 256 loops and 0x100 exceed a byte, 65536 exceeds 16
    // bits, and 17 steps or 7 sensors are one more than the 16 and 6 accepted above.
    const char* const entries[] = {
        "RdtMarks=middle",
        "RdtResult=0x100",
        "RdtLoops=256",
        "RdtStepsPerCycle=17",
        "RdtTemperatures=",
        "RdtTemperatures=20 warm",
        "RdtSensors=0",
        "RdtSensors=7",
        "RdtLaterBad=32:1:erase",
        "RdtLaterBad=1:1",
        "RdtLaterBad=1:1:erase:tlc",
        "RdtLaterBad=1:65536:erase",
        "RdtLaterBad=1:1:melt",
        "RdtEccBits=1:2:256",
        "RdtSpecial=stl:0:1:pass",
        "RdtSpecial=tlcstl:0:1",
        "RdtSdr=pass maybe",
        "RdtStepMs=-1",
    };
    for (const char* entry : entries) {
        std::string error;
        EXPECT_FALSE(Read(std::string(entry) + "\r\n", &error)) << entry;
        // The key is cut off before the equals sign and lower-cased, since the error text has it
        // in lower case: RdtLoops=256 must give an error containing rdtloops.
        const std::string key = std::string(entry).substr(0, std::string(entry).find('='));
        EXPECT_NE(error.find(platform::ToLowerAscii(key)), std::string::npos) << error;
    }
}

class RdtSampleBench : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        oxbend_test::CopySampleStation(Root());
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A", "0");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation",
                                     "RDTResult");
        SetParam("Options", "Scan_MaxBadPercent", "4");
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address= 00E04C680001 \r\n");
    }
    void TearDown() override {
        // The mode scope was built on the bench, so it has to go first.
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
};

// Each drive as the read-RDT-log flow takes it: IC version, running code, then the read-out.
TEST_F(RdtSampleBench, EachDriveMeetsItsVerdict) {
    std::string error;
    m_Bench = sim::Bench::Load(".\\bench\\tester_rdt_result.ini", &error);
    ASSERT_NE(m_Bench, nullptr) << error;
    m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
    const std::string logRoot = MakeLogRoot();
    // Slot n is looked up at index n - 1, and an entry without a code means that the drive has to
    // pass.
    const char* const expected[] = {"",      "F_T36", "F_T37", "F_T31",
                                    "D_T07", "I_T52", "M_T24", "M_T18"};
    for (int slotNo = 1; slotNo <= 8; ++slotNo) {
        SCOPED_TRACE("slot " + std::to_string(slotNo));
        CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo), sim_test::LinkModeOf(*m_Bench),
                           1, slotNo, logRoot, nullptr, nullptr);
        device.WriteReport("START");
        // These two checks end the test, because a verdict means nothing on a device that failed
        // its preparation. The verdict checks below do not, so the other slots still run.
        ASSERT_TRUE(device.CheckICVersion()) << device.m_ErrorMessage;
        ASSERT_TRUE(device.CheckRunningCode(2, 0, 1, "", nullptr)) << device.m_ErrorMessage;
        platform::HeadlessProgressBar progress;
        std::uint8_t record[64] = {};
        BlockInfoRecord blockInfo{};
        const bool passed =
            device.ReadRDTLog(true, 1, &progress, 70, false, false, record, &blockInfo, false);
        const std::string code = expected[slotNo - 1];
        EXPECT_EQ(passed, code.empty()) << device.m_ErrorCode << " " << device.m_ErrorMessage;
        if (!code.empty()) {
            EXPECT_EQ(device.m_ErrorCode, code) << device.m_ErrorMessage;
        }
    }
    EXPECT_TRUE(Exists("Log/RDT/DDR/DDR_OXBSIM000001_1.csv"));
}

}  // namespace
