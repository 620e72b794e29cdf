/*
 * Checks how CheckRunningCode recognises the code a simulated drive is running, and whether it
 * accepts the state demanded by its first argument. A test starts the drive on flash, burner or
 * boot code, makes the call and compares the return value, the error code and the flags on the
 * device. The flags matter on failure too, since some refusals come after the code was recognised.
 * The suite runs in tester and bridge mode, and one test expects a different result in each.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bring_up_fixture.h"

namespace {

using steps_test::BringUpTest;

class CheckRunningCode : public BringUpTest {
protected:
    // A drive that starts running flash code named `name`.
    CSlotDevice& StartOnFlash(const std::string& name) {
        return Start([&](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Flash;
            slot.drive.flashName = name;
        });
    }
};

// The three flags are the values expected after the call, whether it passed or failed.
struct NameCase {
    const char* name;
    int state;
    const char* code;  // "" = passes
    bool flash, selfBurnIn, ultra;
};

TEST_P(CheckRunningCode, NamesAndDemandedStates) {
    // SBU0A100 passes for state 3 and sets the ultra flag, but state 2 refuses it with P_B03 and
    // leaves the flags clear. SBF0A100 demanded as state 1 fails with I_B66, yet its flash flag
    // stays set. The lower-case sbf0a100 shows that letter case does not matter.
    const NameCase cases[] = {
        {"sbf0a100", 2, "", true, false, false},
        {"SBU0A100", 3, "", true, false, true},
        {"SBU0A100", 2, "P_B03", false, false, false},
        {"RDT00001", 2, "", true, true, false},
        {"RBS00001", 4, "", true, true, false},
        {"XYZ00001", 4, "", true, false, false},
        {"XYZ00001", 1, "P_B03", false, false, false},
        {"SBF0A100", 1, "I_B66", true, false, false},
        // An empty name is "anything else", not the prefix of the empty file name.
        {"        ", 2, "P_B03", false, false, false},
        {"        ", 3, "", true, false, false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " state " + std::to_string(c.state));
        CSlotDevice& device = StartOnFlash(c.name);
        const bool passed = device.CheckRunningCode(c.state, 0, 0, "", nullptr);
        EXPECT_EQ(passed, std::string(c.code).empty());
        if (!passed) {
            EXPECT_EQ(device.m_ErrorCode, c.code);
        }
        EXPECT_EQ(device.m_OnFlashCode, c.flash);
        EXPECT_EQ(device.m_OnSelfBurnInCode, c.selfBurnIn);
        EXPECT_EQ(device.m_UltraMode, c.ultra);
        EXPECT_FALSE(device.m_OnBootCode);
    }
}

TEST_P(CheckRunningCode, BinFileNamePrefixMarksFlashCode) {
    CSlotDevice& device = StartOnFlash("ABC10000");
    // ABC10000 and abcfw.bin share just their first three letters, in different case, and that is
    // enough to count as flash code for state 2.
    EXPECT_TRUE(device.CheckRunningCode(2, 0, 0, "abcfw.bin", nullptr));
    EXPECT_TRUE(device.m_OnFlashCode);
}

TEST_P(CheckRunningCode, BurnerCodeDemandedAsFlashCodeFailsByStation) {
    for (const auto& [station, code] :
         std::vector<std::pair<std::string, std::string>>{{"QC", "P_B09"}, {"MP", "I_B67"}}) {
        SetStation(station);
        CSlotDevice& device =
            Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Burner; });
        EXPECT_FALSE(device.CheckRunningCode(2, 1, 1, "", nullptr));
        EXPECT_EQ(device.m_ErrorCode, code) << station;
        // The burner flag and the version are set although the call failed, so the caller can
        // still tell what the drive was running.
        EXPECT_TRUE(device.m_OnBurnerCode);
        EXPECT_EQ(device.m_CodeVersion, "100");
        EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : [ChkRC]")) << "report flag 1";
    }
}

TEST_P(CheckRunningCode, BootCodeNeedsTheBootModel) {
    // State 0 demands boot code, and the model name must also carry VL00, in either letter case
    // and with or without further text. With another model the call fails, but the boot flag is
    // still set.
    const std::pair<const char*, bool> models[] = {
        {"vl00 boot", true}, {"VL00", true}, {"OXBEND SSD", false}};
    for (const auto& [model, passes] : models) {
        CSlotDevice& device = Start([&](sim::SlotConfig& slot) { slot.drive.bootModel = model; });
        EXPECT_EQ(device.CheckRunningCode(0, 0, 0, "", nullptr), passes) << model;
        EXPECT_TRUE(device.m_OnBootCode);
        if (!passes) {
            EXPECT_EQ(device.m_ErrorCode, "M_x03");
            EXPECT_EQ(device.m_ErrorMessage, "[ChkRC]Model Name NOT correct on Boot Code !!!");
            EXPECT_FALSE(ReportHas("[ Fail ]")) << "report flag 0";
        }
    }
}

TEST_P(CheckRunningCode, BootCodeDemandOnFlashCodeDependsOnTheMode) {
    CSlotDevice& device = StartOnFlash("SBF0A100");
    const bool passed = device.CheckRunningCode(0, 0, 0, "", nullptr);
    if (GetParam() == sim::BenchMode::Bridge) {
        EXPECT_TRUE(passed);  // the bridge's mode does not check the demand
    } else {
        EXPECT_FALSE(passed);
        // Tester mode holds the drive to the demand: state 0 asks for boot code while SBF0A100 is
        // running.
        EXPECT_EQ(device.m_ErrorCode, "I_B65");
    }
}

TEST_P(CheckRunningCode, ForeignControllerFailsAfterTheNameWasRead) {
    Param("Device Info", "ControllerType", "VL7040");
    CSlotDevice& device = StartOnFlash("SBF0A100");
    // State 3 accepts SBF0A100 when the controller fits, so this failure comes from the controller
    // type alone. The state text shows that the name had already been read.
    EXPECT_FALSE(device.CheckRunningCode(3, 0, 0, "", nullptr));
    EXPECT_EQ(device.m_ErrorCode, "S_B07");
    EXPECT_EQ(device.m_StateText, "SBF0A100");
}

TEST_P(CheckRunningCode, IdentifyBufferOnlyForOrdinaryFlashCode) {
    for (const auto& [name, copied] :
         std::vector<std::pair<std::string, bool>>{{"SBF0A100", true}, {"RDT0A100", false}}) {
        CSlotDevice& device = StartOnFlash(name);
        // The 0xEE filling is a marker: if all 512 bytes still hold it, nothing was copied.
        std::vector<std::uint8_t> buffer(512, 0xEE);
        // Both names pass, but the RDT name leaves the buffer as it was. A true return therefore
        // does not tell the caller that the buffer was filled.
        ASSERT_TRUE(device.CheckRunningCode(3, 0, 0, "", buffer.data()));
        EXPECT_EQ(buffer != std::vector<std::uint8_t>(512, 0xEE), copied) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, CheckRunningCode,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
