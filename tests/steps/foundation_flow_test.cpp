// The foundation steps in a flow's order on one simulated drive: a controller in flash code is
// forced to boot code, identified, its IC version and eFuses checked and its system information
// read, each with its report lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "steps_fixture.h"

namespace {

using steps_test::StepsTest;

class FoundationFlowTest : public StepsTest {};

TEST_F(FoundationFlowTest, BringUpStepsOnBothBenchKinds) {
    SetParam("Device Info", "ControllerType", "BR6120");
    for (const auto mode : {sim::BenchMode::Tester, sim::BenchMode::Bridge}) {
        SCOPED_TRACE(mode == sim::BenchMode::Tester ? "tester" : "bridge");
        StartBench(mode, [](sim::SlotConfig& s) {
            s.drive.powerOnCode = sim::CodeState::Flash;
            s.drive.geometry.ceCount = 8;
        });
        CSlotDevice& device = *m_Device;
        if (mode == sim::BenchMode::Tester) {
            ASSERT_TRUE(device.CheckTesterFWVersion(false));
            EXPECT_EQ(device.m_TesterFWVersion, "3.08");
        }
        ASSERT_TRUE(device.ForceToBootCode()) << device.m_ErrorMessage;
        std::uint8_t identify[512] = {};
        ASSERT_TRUE(device.IdentifyRunningCode(0, 0, 0, "", identify)) << device.m_ErrorMessage;
        EXPECT_TRUE(device.m_OnBootCode);
        EXPECT_EQ(device.m_BootCodeVersion, "A100");
        ASSERT_TRUE(device.ReadDeviceSerialNumber(0, 1)) << device.m_ErrorMessage;
        ASSERT_TRUE(device.CheckICVersion()) << device.m_ErrorMessage;
        EXPECT_TRUE(device.m_ICIsBR6120);
        ASSERT_TRUE(device.CheckEFuseInfo(0, false, false, false)) << device.m_ErrorMessage;
        ASSERT_TRUE(device.CheckSystemInfo()) << device.m_ErrorMessage;
        EXPECT_EQ(device.m_CECount, 8u);
        EXPECT_EQ(device.m_PhysicalSize, 32768u);
        ASSERT_TRUE(device.DoStandbyImmediate());

        // The report holds the steps' lines in the flow's order.
        const std::string report = Report();
        std::size_t at = 0;
        for (const char* line :
             {"[ Success ] Force To Boot Code OK.- Total take ", "   Get SN: OXB0000000001 \r\n",
              "   IC Ver: BR6120 \r\n", "[ Success ] Check ICVer. OK, Total take ",
              "[ Success ] eFuse Info \r\n", "Get Controller ID : 05_04_01_23_0A_2D_2A",
              "[ Success ] Check eFuse OK, Total take ",
              "   Get CE Map=0, AutoCapacity_DynamicCE_En=0 \r\n", "[ Success ] StandBy. \r\n"}) {
            const std::size_t found = report.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << report;
            at = found;
        }
        EXPECT_EQ(report.find("[ Fail ]"), std::string::npos);
    }
}

}  // namespace
