/*
 * Runs the device's identification code against a simulated drive: serial number and firmware
 * revision, capacity, link generation, the kind of code running, and the tool's own version
 * record. Each test shapes the drive in the StartBench callback, calls one method on m_Device,
 * then checks the members or buffer that the call filled. Settings reach the device through
 * SetParam and profile files, while InjectFault changes or fails a chosen command after the bench
 * has started. RunningCodeTest adds a controller type, because IdentifyRunningCode refuses a type
 * it does not know.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "steps_fixture.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::StepsTest;

class IdentityTest : public StepsTest {};

TEST_F(IdentityTest, FullModeReadsTheSerialNumberAndRevision) {
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& s) {
        // The spaces on both sides must be trimmed: the two serial number members and the report
        // line are all expected to hold the bare text.
        s.drive.serialNumber = "  SN12345 ";
        s.drive.powerOnCode = sim::CodeState::Flash;
    });
    ASSERT_TRUE(m_Device->ReadDeviceSerialNumber(0, 1)) << m_Device->m_ErrorMessage;
    EXPECT_EQ(m_Device->m_SerialNumber, "SN12345");
    EXPECT_EQ(m_Device->m_BaseSerialNumber, "SN12345");
    EXPECT_EQ(m_Device->m_FWRevision, "SBF0A100");
    EXPECT_NE(Report().find("   Get SN: SN12345 \r\n"), std::string::npos);
}

// The second argument selects full mode (1) or normal mode (0). A blank number fails in full mode
// before a station is set. In normal mode the station decides: station 3 lets it pass and station
// 6, the QC station, rejects it.
TEST_F(IdentityTest, BlankSerialNumberIsEmptyInFullModeAndAtTheQcStationOnly) {
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& s) { s.drive.serialNumber = ""; });
    EXPECT_FALSE(m_Device->ReadDeviceSerialNumber(0, 1));
    EXPECT_EQ(m_Device->m_ErrorCode, "S_x21");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Serial Number is empty !!!");
    m_Device->m_StationNumber = 3;
    EXPECT_TRUE(m_Device->ReadDeviceSerialNumber(0, 0));
    m_Device->m_StationNumber = 6;
    EXPECT_FALSE(m_Device->ReadDeviceSerialNumber(0, 0));
}

TEST_F(IdentityTest, NormalModeSizeGenerationAndDeviceSleep) {
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& s) {
        s.drive.capacitySectors = 976773168;
        s.drive.devSleepEnabled = true;
    });
    ASSERT_TRUE(m_Device->ReadDeviceSerialNumber(0, 0));
    EXPECT_EQ(m_Device->m_LogicalSize_Sectors, 976773168u);
    // Sectors of 512 bytes become MB by dividing by 2048: 976773168 / 2048 is 476940 with 48
    // sectors left over, and the remainder is dropped.
    EXPECT_EQ(m_Device->m_LogicalSizeMB, 476940u);
    EXPECT_EQ(m_Device->m_LogicalSectors2, 976773168u);
    EXPECT_EQ(m_Device->m_SATAGeneration, 3);
    EXPECT_TRUE(m_Device->m_DevSlpEnabled);
    // Word 77 bits 1-3 = 2 win over word 76.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:EC answer[154]=0x04 once"));
    // Byte 154 is the low byte of word 77. The value 0x04 is binary 100, so bits 1-3 hold 2, and
    // the generation drops from the 3 read before.
    ASSERT_TRUE(m_Device->ReadDeviceSerialNumber(0, 0));
    EXPECT_EQ(m_Device->m_SATAGeneration, 2);
}

TEST_F(IdentityTest, BridgeModeAlwaysReportsGenerationThree) {
    StartBench(sim::BenchMode::Bridge);
    // Bits 1-3 of 0x02 hold 1, which would mean generation 1 if the word were used. The expected 3
    // shows that bridge mode does not take the value from word 77.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:EC answer[154]=0x02 once"));
    ASSERT_TRUE(m_Device->ReadDeviceSerialNumber(0, 0)) << m_Device->m_ErrorMessage;
    EXPECT_EQ(m_Device->m_SATAGeneration, 3);
}

class RunningCodeTest : public StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        // The type is set before any bench starts. The refusal test overwrites it, also ahead of
        // its own StartBench.
        SetParam("Device Info", "ControllerType", "BR6120");
    }
};

TEST_F(RunningCodeTest, FlashCodeWithAProductModelIsForcedToBootAndIdentified) {
    for (const auto mode : {sim::BenchMode::Tester, sim::BenchMode::Bridge}) {
        StartBench(mode, [](sim::SlotConfig& s) { s.drive.powerOnCode = sim::CodeState::Flash; });
        std::uint8_t identify[512] = {};
        ASSERT_TRUE(m_Device->IdentifyRunningCode(4, 0, 0, "", identify))
            << m_Device->m_ErrorMessage;
        // Both flags are set after one call: the name was read while flash code ran, and the drive
        // was then forced to boot code. A caller can't treat the two as exclusive.
        EXPECT_TRUE(m_Device->m_OnBootCode);
        EXPECT_TRUE(m_Device->m_OnFlashCode);  // what ran when the name was read
        EXPECT_EQ(m_Device->m_FWRevision, "SBF0A100");
        // Looks at the simulated drive itself, so the switch to boot code is proved by its state
        // and not just by the device's flag.
        EXPECT_EQ(Slot().Locked([](sim::SimSlot& s) { return s.drive.code; }),
                  sim::CodeState::Boot);
    }
}

TEST_F(RunningCodeTest, NamePrefixesDecideTheKind) {
    struct Row {
        const char* name;
        // The expected state passed as first argument matters as much as the name: XYZ0A100 is
        // accepted as flash code with 4 and refused with 2.
        std::int32_t state;
        bool passes;
        bool boot, burner, flash, test;
        const char* version;
    };
    // The prefix is matched without regard to case, as sbb0AB99 shows. The boot version is what
    // follows the first four characters (SBR0A123 gives A123), the burner version what follows the
    // first five (sbb0AB99 gives B99). An RDT name sets the flash and the burn-in flag together.
    const std::vector<Row> rows = {
        {"SBR0A123", 0, true, true, false, false, false, "A123"},
        {"sbb0AB99", 1, true, false, true, false, false, "B99"},
        {"RDT0A100", 2, true, false, false, true, true, ""},
        {"XYZ0A100", 4, true, false, false, true, false, ""},
        {"XYZ0A100", 2, false, false, false, false, false, ""},
        {"FWN0A100", 2, true, false, false, true, false, ""},  // the BIN file name's prefix
    };
    for (const Row& row : rows) {
        StartBench(sim::BenchMode::Tester, [&](sim::SlotConfig& s) {
            s.drive.bootName = row.name;
            // A boot code name is accepted only with a fitting model, so the rows need one; the
            // test with the model OTHER covers the refusal.
            s.drive.bootModel = "VL00 BOOT";
        });
        const bool passed = m_Device->IdentifyRunningCode(row.state, 0, 0, "FWNAME.bin", nullptr);
        SCOPED_TRACE(row.name);
        ASSERT_EQ(passed, row.passes) << m_Device->m_ErrorMessage;
        if (!passed) {
            EXPECT_EQ(m_Device->m_ErrorMessage, "Got FW-Name not correctly !!! ");
            continue;
        }
        EXPECT_EQ(m_Device->m_OnBootCode, row.boot);
        EXPECT_EQ(m_Device->m_OnBurnerCode, row.burner);
        EXPECT_EQ(m_Device->m_OnFlashCode, row.flash);
        EXPECT_EQ(m_Device->m_OnSelfBurnInCode, row.test);
        // The version is compared just for boot and burner rows; the empty version in the other
        // rows is a filler that no check reads.
        if (row.boot) {
            EXPECT_EQ(m_Device->m_BootCodeVersion, row.version);
        }
        if (row.burner) {
            EXPECT_EQ(m_Device->m_BurnerCodeVersion, row.version);
        }
    }
}

TEST_F(RunningCodeTest, BootCodeWithAWrongModelFailsAtOnce) {
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& s) { s.drive.bootModel = "OTHER"; });
    // A marker value: this failure sets the message but must leave the error code of an earlier
    // step untouched.
    m_Device->m_ErrorCode = "kept";
    EXPECT_FALSE(m_Device->IdentifyRunningCode(4, 0, 0, "", nullptr));
    EXPECT_EQ(m_Device->m_ErrorMessage, "Model Name NOT correct on Boot Code !!! ");
    EXPECT_EQ(m_Device->m_ErrorCode, "kept");
}

TEST_F(RunningCodeTest, OtherControllerTypesAreRefused) {
    SetParam("Device Info", "ControllerType", "VL7040");
    StartBench();
    EXPECT_FALSE(m_Device->IdentifyRunningCode(4, 0, 0, "", nullptr));
    EXPECT_EQ(m_Device->m_ErrorMessage, "Controller Type NOT supported by AP.");
}

TEST_F(IdentityTest, ToolVersionRecord) {
    struct Row {
        const char* build;
        const char* project;
        const char* bin;
        std::vector<std::uint8_t> expected;
    };
    // Byte 0 follows the project name. Bytes 1 to 3 come from the build text: V2.04_T3 gives 2, 4,
    // 3, and without a _T suffix the third is 0. Byte 4 is the decimal number after the last A of
    // the BIN name, so R00A12 gives 12 and A0A07 gives 7; A.bin has no digits there and gives
    // 0xFF.
    const std::vector<Row> rows = {
        {"V2.04_T3", "br6120", ".\\FW\\MP\\A.bin", {0x83, 2, 4, 3, 0xFF}},
        {"V2.04", "QN3318", ".\\FW\\MP\\XX15002R00A12.bin", {0x42, 2, 4, 0, 12}},
        {"V2.04", "other", "X15002A0A07.bin", {0x00, 2, 4, 0, 7}},
    };
    StartBench();
    // One bench serves all rows, so BuildMPToolVersion has to read the settings afresh on each
    // call.
    for (const Row& row : rows) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "BuildVersion", row.build);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "MPVerProjectName",
                                     row.project);
        SetParam("Device Info", "ISP_MPBINCode", row.bin);
        std::uint8_t record[5] = {};
        m_Device->BuildMPToolVersion(record);
        EXPECT_EQ(std::vector<std::uint8_t>(record, record + 5), row.expected) << row.build;
    }
}

TEST_F(IdentityTest, IdentifyDataForTheIdentifyThread) {
    StartBench();
    std::uint8_t buffer[512] = {};
    ASSERT_TRUE(m_Device->ReadIdentifyData(buffer, true));
    // The buffer starts as zeros, so 0x40 in the low byte of identify word 0 shows that drive data
    // arrived.
    EXPECT_EQ(buffer[0], 0x40);
    // The fault hits one tester command, and the read must report it with its own code and
    // message.
    Slot().InjectFault(oxbend_test::ParsedFault("tester:50/60 status=2 once"));
    EXPECT_FALSE(m_Device->ReadIdentifyData(buffer, false));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_B06");
    EXPECT_EQ(m_Device->m_ErrorMessage, "GetICFWName Command Fail");
}

}  // namespace
