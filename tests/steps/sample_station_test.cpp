// The sample station folder (station/) as a station runs it: a copy of the folder becomes the
// working folder, a sample bench is loaded from it, and every drive on the bench goes through the
// bring-up a station flow starts with, on the sample's settings, product configuration and
// firmware image.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "sim/bench.h"
#include "slot_engine/slot_device.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "support/station_state_fixture.h"
#include "tester_link/link_globals.h"

namespace {

namespace fs = std::filesystem;

struct SampleBench {
    const char* file;  // in the sample's bench folder
    sim::BenchMode mode;
};

constexpr SampleBench kBridgeBench{"bridge_8_slots.ini", sim::BenchMode::Bridge};
constexpr SampleBench kTesterBench{"tester_4_slots.ini", sim::BenchMode::Tester};

// The drive of one slot, as the MP flow brings it up: IO state (tester boards only), IC
// version, running code; a drive on boot code gets the PRAM code of the firmware image and is
// then checked against the product configuration, a drive on flash code is checked first and
// then taken to boot code and loaded.
void BringUp(CSlotDevice& device, sim::BenchMode mode) {
    if (mode == sim::BenchMode::Tester) {
        ASSERT_TRUE(device.CheckIOState(1)) << device.m_ErrorCode << " " << device.m_ErrorMessage;
    }
    ASSERT_TRUE(device.CheckICVersion()) << device.m_ErrorCode << " " << device.m_ErrorMessage;
    ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr))
        << device.m_ErrorCode << " " << device.m_ErrorMessage;
    std::uint8_t record[64] = {};
    if (device.m_OnBootCode) {
        ASSERT_TRUE(device.DoISPProgramPRAM(false))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        ASSERT_TRUE(device.VerifyParamWithDeviceInfo(1, false, record))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
    } else {
        ASSERT_TRUE(device.m_OnFlashCode);
        ASSERT_TRUE(device.VerifyParamWithDeviceInfo(1, false, record))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        ASSERT_TRUE(device.ForceToBootCode()) << device.m_ErrorCode << " " << device.m_ErrorMessage;
        ASSERT_TRUE(device.CheckRunningCode(0, 0, 1, "", nullptr))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        ASSERT_TRUE(device.DoISPProgramPRAM(false))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
    }
}

class SampleStation : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        oxbend_test::CopySampleStation(Root());
    }

    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    // A sample bench, loaded from the station folder, with the station's mode setting (read as
    // start-up reads it) made to fit it.
    void LoadBench(const SampleBench& sample) {
        if (sample.mode == sim::BenchMode::Tester) {
            // The sample's settings are for the bridge bench; a tester station says so here.
            ASSERT_TRUE(
                platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A", "0"));
        }
        std::string error;
        m_Bench = sim::Bench::Load(std::string(".\\bench\\") + sample.file, &error);
        ASSERT_NE(m_Bench, nullptr) << error;
        ASSERT_EQ(m_Bench->Mode(), sample.mode);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
        const int u2a = platform::GetProfileInt(kMPToolSettingPath, "General Info", "VL_U2A", 1);
        ASSERT_EQ(u2a != 0, sample.mode == sim::BenchMode::Bridge)
            << "VL_U2A of the sample settings does not fit " << sample.file;
    }

    std::string ReportOf(const CSlotDevice& device) const {
        return ReadFile("Log/D_Reports/" + device.m_PCId + "_" + std::to_string(device.m_SlotNo) +
                        "_Report.txt");
    }

    // Every occupied slot of the bench through the bring-up, each with its slot report.
    void BringUpEveryDrive(const SampleBench& sample) {
        LoadBench(sample);
        if (HasFatalFailure()) {
            return;
        }
        const std::string logRoot = MakeLogRoot();
        int drives = 0;
        for (const auto& slot : m_Bench->Slots()) {
            const int slotNo = slot->config.slot;
            if (!slot->config.drive.present) {
                continue;
            }
            SCOPED_TRACE("slot " + std::to_string(slotNo));
            ++drives;
            CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo),
                               sim_test::LinkModeOf(*m_Bench), 1, slotNo, logRoot, nullptr,
                               nullptr);
            device.WriteReport("START");
            BringUp(device, sample.mode);
            if (HasFatalFailure()) {
                ADD_FAILURE() << ReportOf(device);
                return;
            }
            EXPECT_TRUE(device.m_OnBurnerCode);
            EXPECT_TRUE(slot->Locked(
                [](sim::SimSlot& s) { return s.drive.code == sim::CodeState::Burner; }));

            const std::string report = ReportOf(device);
            SCOPED_TRACE(report);
            for (const char* line :
                 {"MP ver:V2.04    MPBinType:MP01    RDTBinType:RT01\r\n",
                  "Test Station:MP  Check RDT Table:1\r\n",
                  // The sample names its stored configuration as the one in use.
                  "INI file:.\\INI_files\\ini_Toshiba(98)\\OXBEND_A100_98 3C 98 B3 76 72 08.ini\r\n",
                  "[ Success ] Check ICVer. OK", "[ Success ] ISP Program PRAM OK",
                  "[ Success ] Verify param.ini with Device Info OK"}) {
                EXPECT_NE(report.find(line), std::string::npos) << line;
            }
            EXPECT_EQ(report.find("[ Success ] Check IO State OK") != std::string::npos,
                      sample.mode == sim::BenchMode::Tester);
            if (sample.mode == sim::BenchMode::Tester) {
                EXPECT_NE(report.find("ISP FW: OXBEND01M_MPA100.bin, Station:MP"), std::string::npos);
            }
            EXPECT_EQ(report.find("[ Fail ]"), std::string::npos);
        }
        // Every slot of both samples holds a drive but one.
        EXPECT_EQ(drives, static_cast<int>(m_Bench->Slots().size()) - 1);
    }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
};

TEST_F(SampleStation, SettingsFilesUseCrLfLineEnds) {
    for (const char* file :
         {"Configuration/System/MPToolSetting.ini", "param.ini", "TesterSetting.ini"}) {
        const std::string text = ReadFile(file);
        ASSERT_FALSE(text.empty()) << file;
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 1)) {
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << file << " byte " << at;
        }
        EXPECT_EQ(text.back(), '\n') << file;
    }
}

TEST_F(SampleStation, EveryDriveOfTheBridgeBenchComesUp) {
    BringUpEveryDrive(kBridgeBench);
}

TEST_F(SampleStation, EveryDriveOfTheTesterBenchComesUp) {
    BringUpEveryDrive(kTesterBench);
}

}  // namespace
