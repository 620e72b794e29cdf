/*
 * Constructs CSlotDevice objects and checks the state their constructors leave behind: log paths,
 * product settings, PC identity, link mode and page buffers, then two methods that build on that
 * state. No simulated bench is involved; the tests read the object's members directly. Settings
 * are written with SetParam, WriteFile or a global before the constructor runs, because nothing
 * refreshes the object afterwards. The seven-argument constructor fills in paths and product
 * settings, while the six-argument one takes a slot name and leaves most of them empty.
 */
#include "slot_engine/slot_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system_info.h"
#include "support/station_state_fixture.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

using oxbend_test::StationStateTest;

class SlotDeviceTest : public StationStateTest {};

TEST_F(SlotDeviceTest, StationKindChoosesTheStationLogPair) {
    struct Row {
        std::int32_t kind;
        const char* errorLog;
        const char* totalLog;
    };
    // Kind 1 selects the Init pair and kind 4 the QC pair. Kinds 10, 11 and 0 all end in the Debug
    // pair, so even a zero kind has somewhere to log.
    const std::vector<Row> rows = {
        {1, "C:\\Log\\Error_Init.log", "C:\\Log\\Total_Init.log"},
        {4, "C:\\Log\\Error_QC.log", "C:\\Log\\Total_QC.log"},
        {10, "C:\\Log\\Error_Debug.log", "C:\\Log\\Total_Debug.log"},
        {11, "C:\\Log\\Error_Debug.log", "C:\\Log\\Total_Debug.log"},
        {0, "C:\\Log\\Error_Debug.log", "C:\\Log\\Total_Debug.log"},
    };
    for (const Row& row : rows) {
        CSlotDevice device(1, LinkMode::kSataTester, row.kind, 3, "C:\\Log", nullptr, nullptr);
        EXPECT_EQ(device.m_ErrorLogPath, row.errorLog) << row.kind;
        EXPECT_EQ(device.m_TotalLogPath, row.totalLog) << row.kind;
        // The remaining paths do not vary with the kind. Note that the serial number settings file
        // sits at the root of the drive and not under the log folder.
        EXPECT_EQ(device.m_ReportFolder, "C:\\Log\\D_Reports\\");
        EXPECT_EQ(device.m_RecordSNPath, "C:\\Log\\SATA_RecordSN.ini");
        EXPECT_EQ(device.m_BinInfoFolder, "C:\\Log\\BINInfo\\");
        EXPECT_EQ(device.m_SNSettingPath, "C:\\SATA_Setting.ini");
    }
}

TEST_F(SlotDeviceTest, FullConstructorReadsTheProductConfiguration) {
    struct Row {
        const char* controllerType;
        const char* powerOnDelayTime;  // nullptr: key missing
        const char* standby;
        const char* wr;
        const char* devSlp;
        bool br6120;
        std::uint32_t powerOnDelay;
        const char* standbyText;
        const char* wrText;
        bool devSlpControl;
    };
    // The stored delay is the setting divided by ten with the remainder dropped: 25 gives 2, 250
    // gives 25, and a missing key gives 0. The controller is recognised whatever its case,
    // surrounding spaces or suffix, but BR612 is too short to match. DEVSLP_Control counts as on
    // for 1 and not for 2, whereas Statistics_StandBy is also on for 2.
    const std::vector<Row> rows = {
        {"br6120-SB", "25", "2", "0", "1", true, 2, "0000", "NoRecord", true},
        {" BR6120 ", "250", "0", "1", "2", true, 25, "NoRecord", "0000", false},
        {"BR612", "0", "0", "0", "0", false, 0, "NoRecord", "NoRecord", false},
        {"VL7040", nullptr, "0", "0", "0", false, 0, "NoRecord", "NoRecord", false},
    };
    for (const Row& row : rows) {
        // Starting each row without the file makes the nullptr row a truly missing key; otherwise
        // the delay of an earlier row would still be there.
        std::filesystem::remove(Root() / "param.ini");
        SetParam("Device Info", "ControllerType", row.controllerType);
        if (row.powerOnDelayTime)
            SetParam("Options", "PowerOnDelayTime", row.powerOnDelayTime);
        SetParam("Current Check", "Statistics_StandBy", row.standby);
        SetParam("Current Check", "Statistics_WR", row.wr);
        SetParam("Options", "DEVSLP_Control", row.devSlp);

        CSlotDevice device(1, LinkMode::kSataTester, 1, 1, "C:\\Log", nullptr, nullptr);
        SCOPED_TRACE(row.controllerType);
        EXPECT_EQ(device.m_IsBR6120, row.br6120);
        EXPECT_EQ(device.m_PowerOnDelay, row.powerOnDelay);
        EXPECT_EQ(device.m_StandbyCurrentText, row.standbyText);
        EXPECT_EQ(device.m_WRCurrentText, row.wrText);
        EXPECT_EQ(device.m_DevSlpControl, row.devSlpControl);
        EXPECT_TRUE(device.m_SwitchBoard);
        EXPECT_EQ(device.m_CodeVersion, "0.0");
        EXPECT_EQ(device.m_CodeVersion2, "0.0");
        EXPECT_EQ(device.m_StateText, "NA");
        EXPECT_TRUE(device.m_ThermalSensor);
        EXPECT_EQ(device.m_ControllerKind, 0u);
    }
}

TEST_F(SlotDeviceTest, PcIdentityComesFromTheMacFileOrTheComputerName) {
    // The fallback identity holds at most 15 characters of the computer name, so the expected text
    // is cut the same way for hosts with longer names.
    const std::string computer = platform::ComputerName().substr(0, 15);
    struct Row {
        const char* file;  // nullptr: no file
        std::string expected;
    };
    // The address is trimmed, and a value that is blank after trimming counts as missing. In the
    // last row both backslashes become underscores while the dots stay.
    const std::vector<Row> rows = {
        {"[PC Info]\r\nMAC_Address= 00E04C680001 \r\n", "00E04C680001"},
        {"[PC Info]\r\nMAC_Address=   \r\n", computer},
        {"[PC Info]\r\nMAC_Address=\r\n", computer},
        {nullptr, computer},
        // A separator in the identity would move the slot report out of its folder.
        {"[PC Info]\r\nMAC_Address=..\\..\\x\r\n", ".._.._x"},
    };
    for (const Row& row : rows) {
        std::filesystem::remove(Root() / "PC_MAC_Address.txt");
        if (row.file)
            WriteFile("PC_MAC_Address.txt", row.file);
        CSlotDevice device(1, LinkMode::kSataTester, 1, 1, "C:\\Log", nullptr, nullptr);
        EXPECT_EQ(device.m_PCId, row.expected);
    }
}

TEST_F(SlotDeviceTest, SerialNumberSettingsFileIsOnTheWorkingFoldersDrive) {
    // Just the drive part of the working folder is used, so the Station folder does not appear in
    // the path. An empty working folder gives an empty path, not a bare file name.
    gWorkFolder.Set("D:\\Station\\");
    CSlotDevice onD(1, LinkMode::kSataTester, 1, 1, "C:\\Log", nullptr, nullptr);
    EXPECT_EQ(onD.m_SNSettingPath, "D:\\SATA_Setting.ini");
    gWorkFolder.Set("");
    CSlotDevice none(1, LinkMode::kSataTester, 1, 1, "C:\\Log", nullptr, nullptr);
    EXPECT_EQ(none.m_SNSettingPath, "");
}

TEST_F(SlotDeviceTest, LightConstructorBuildsNoPathsAndReadsNoProductSettings) {
    // With the full constructor 250 would give a delay of 25, so the zero expected below shows
    // that this setting was not read.
    SetParam("Device Info", "ControllerType", "BR6120");
    SetParam("Options", "PowerOnDelayTime", "250");
    CSlotDevice br(7, LinkMode::kSataTester, 11, "Slot 7", 1, 0);
    EXPECT_TRUE(br.m_IsBR6120);
    EXPECT_FALSE(br.m_SwitchBoard);
    EXPECT_EQ(br.m_ControllerKind, 11u);
    EXPECT_EQ(br.m_SlotName, "Slot 7");
    EXPECT_EQ(br.GetDriveNumber(), 7u);
    EXPECT_EQ(br.m_SlotNo, 0);
    EXPECT_EQ(br.m_StationKind, 0);
    EXPECT_EQ(br.m_PowerOnDelay, 0u);
    EXPECT_EQ(br.m_ReportFolder, "");
    EXPECT_EQ(br.m_PCId, "");
    EXPECT_EQ(br.m_ErrorLogPath, "");
    EXPECT_NE(br.m_PageBuffer1, nullptr);

    // ControllerType still says BR6120 here, yet kind 3 gives false: this constructor derives the
    // flag from its kind argument. The last argument sets m_SwitchBoard.
    CSlotDevice other(7, LinkMode::kSataTester, 3, "Slot 7", 1, 1);
    EXPECT_FALSE(other.m_IsBR6120);
    EXPECT_TRUE(other.m_SwitchBoard);
}

// The slot's link keeps the mode it was opened in, whatever the station's setting says.
TEST_F(SlotDeviceTest, BothConstructorsOpenTheLinkInTheModeGiven) {
    for (const std::uint8_t stationSetting : {0, 1}) {
        // Each setting meets both modes, so a constructor that looked at gVL_U2A instead of its
        // argument would fail for one of the two.
        gVL_U2A = stationSetting;
        for (const LinkMode mode : {LinkMode::kSataTester, LinkMode::kU2A}) {
            const bool u2a = mode == LinkMode::kU2A;
            SCOPED_TRACE(std::string(u2a ? "U2A" : "tester") + " slot, VL_U2A " +
                         std::to_string(stationSetting));
            CSlotDevice full(1, mode, 1, 1, "C:\\Log", nullptr, nullptr);
            CSlotDevice light(1, mode, 11, "Slot 1", 0, 0);
            EXPECT_EQ(full.IsU2AMode(), u2a);
            EXPECT_EQ(full.m_Tester->IsU2AMode(), u2a);
            EXPECT_EQ(light.IsU2AMode(), u2a);
            EXPECT_EQ(light.m_Tester->IsU2AMode(), u2a);
        }
    }
}

TEST_F(SlotDeviceTest, BuffersHaveTheirSizesAndStartZeroed) {
    CSlotDevice device(1, LinkMode::kSataTester, 1, 1, "C:\\Log", nullptr, nullptr);
    ASSERT_NE(device.m_PageBuffer1, nullptr);
    ASSERT_NE(device.m_PageBuffer2, nullptr);
    ASSERT_NE(device.m_PageBuffer3, nullptr);
    EXPECT_EQ(device.m_PageRegion1, device.m_PageBuffer1);
    EXPECT_EQ(device.m_PageRegion3, device.m_PageBuffer3);
    // The last byte of each buffer is writable and zero (AddressSanitizer checks the bounds).
    EXPECT_EQ(device.m_PageBuffer1[2 * 1024 * 1024 - 1], 0);
    EXPECT_EQ(device.m_PageBuffer2[2 * 1024 * 1024 - 1], 0);
    EXPECT_EQ(device.m_PageBuffer3[256 * 1024 - 1], 0);
    EXPECT_EQ(device.m_Buffer1K[1023], 0);
    EXPECT_EQ(device.m_TesterPage[2047], 0);
    EXPECT_EQ(device.m_SectorBuffer[511], 0);
    EXPECT_EQ(device.m_InfoBlock[511], 0);
    device.m_TextTable[127] = "last";
    EXPECT_TRUE(device.CheckPageBuffers());
    EXPECT_TRUE(m_MessageBoxes.Texts().empty());
}

TEST_F(SlotDeviceTest, MissingPageBufferFailsTheCardWithASettingsError) {
    const std::string logRoot = MakeLogRoot();
    // Refusing just the 256 KiB request leaves the two larger buffers in place and makes
    // m_PageBuffer3 the one that is null.
    SetPageRegionRefusal([](std::size_t bytes) { return bytes == 256 * 1024; });
    {
        CSlotDevice device(1, LinkMode::kSataTester, 1, 2, logRoot, nullptr, nullptr);
        // The refusal is lifted straight after construction, since a second device is built
        // further down and needs its buffers.
        SetPageRegionRefusal(nullptr);
        EXPECT_NE(device.m_PageBuffer1, nullptr);
        EXPECT_EQ(device.m_PageBuffer3, nullptr);
        EXPECT_EQ(m_MessageBoxes.Texts(),
                  std::vector<std::string>{"Cannot allocate page memory !"});

        device.WriteReport("START");
        // The constructor merely shows the message box. The error code and message are asserted
        // after CheckPageBuffers, which turns the null buffer into a failed card.
        EXPECT_FALSE(device.CheckPageBuffers());
        EXPECT_EQ(device.m_ErrorCode, "S_x01");
        EXPECT_EQ(device.m_ErrorMessage, "Cannot allocate page memory !");
    }
    // The report's name begins with the PC identity, so another device of slot 2 is built just to
    // read m_PCId. In the report, S_x01 appears as the number 0x000.
    const std::string report =
        ReadFile("Log/D_Reports/" +
                 CSlotDevice(1, LinkMode::kSataTester, 1, 2, logRoot, nullptr, nullptr).m_PCId +
                 "_2_Report.txt");
    EXPECT_NE(report.find("[ Fail ]  Error Message : Cannot allocate page memory ! \r\n"
                          "             Error Code : 0x000 \r\n"),
              std::string::npos);
}

TEST_F(SlotDeviceTest, ErrorCodeNumberUsesTheStationMap) {
    CSlotDevice device(1, LinkMode::kSataTester, 11, "", 0, 0);
    // Three outcomes are possible: a number from the map, 0xFFF as for P_B13, or the text
    // unchanged as for Testing. A caller therefore cannot rely on a result that starts with 0x.
    EXPECT_EQ(device.GetErrorCodeNumber("I_B24"), "0x417");
    EXPECT_EQ(device.GetErrorCodeNumber("P_A12"), "0x213");  // a code the station adds
    EXPECT_EQ(device.GetErrorCodeNumber("P_B13"), "0xFFF");
    EXPECT_EQ(device.GetErrorCodeNumber("Testing"), "Testing");
}

}  // namespace
