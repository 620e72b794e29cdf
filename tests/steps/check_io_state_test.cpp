/*
 * Drives the power-on step CheckIOState against a simulated SATA tester and drive, and checks its
 * result through the return value, the error code and message, the report text and the flags left
 * on the device. A test first sets the station and parameters, then calls Start, which sets up the
 * simulated slot and returns the device to be tested. Faults go into the slot after Start and
 * before the step, since they act on the slot that Start made. Long waits are measured on the
 * process clock, which also counts virtual sleeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "bring_up_fixture.h"
#include "platform/clock.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

// CheckIOState runs on SATA testers only.
class CheckIOState : public BringUpTest {
protected:
    // Parses a rule that names a command, what goes wrong with it and how often (once, times=N or
    // always), then puts it into the current slot. Call it after Start.
    void Fault(const char* rule) { Slot().InjectFault(oxbend_test::ParsedFault(rule)); }
    // Reads the size of the tester's power log under the slot's lock. Comparing the size before
    // and after a call shows whether that call logged any power event.
    std::size_t PowerEvents() {
        return Slot().Locked([](sim::SimSlot& slot) { return slot.tester.powerLog.size(); });
    }
};

TEST_P(CheckIOState, ColdDriveComesUpWithTheReportLines) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.CheckIOState(1)) << device.m_ErrorCode << " " << device.m_ErrorMessage;

    EXPECT_TRUE(
        HasLine("   [ Info ] MP AP: V2.04(Normal), MAC Address: 00E04C680001, Tester FW: "
                "3.08, ISP FW: mp.bin, Station:MP "));
    const char* const inOrder[] = {
        "        SATAIII V3.x, 5V+3.3V Tester ",
        "[ Success ] Power Ground Short check OK. ",
        "[ Success ] Detect SSD Device insert on Tester OK. ",
        "   Tester output voltage: 5V ",
        "[ Success ] Power Reset Tester & Device OK. ",
        "        USB Gen_3, SATA Gen_3, SATA Power_On: 1 ",
        "[ Success ] Check Device State OK. ",
    };
    // Starting at -1 lets the first line sit at index 0. The strict comparison below asks for
    // rising positions, so other lines may stand between the expected ones but none of these may
    // swap places.
    int previous = -1;
    for (const char* line : inOrder) {
        const int at = LineIndex(line);
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    // The status is printed in hex: 0x50 has the ATA ready bit 0x40 set and the busy bit 0x80
    // clear. A busy drive shows d0 in the same place.
    EXPECT_TRUE(HasLine("   *** SN=0, CL=0, Status= 50 "));
    EXPECT_TRUE(ReportHas("[ Success ] Check IO State OK- Total take "));
    EXPECT_EQ(device.m_TesterKind, 4u);
    EXPECT_TRUE(device.m_NewTester);
    EXPECT_TRUE(device.m_OnBootCode);
    EXPECT_FALSE(device.m_RecordStandbyCurrent);
}

TEST_P(CheckIOState, SelfBurnInDriveFailsAtOnce) {
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::SelfBurnIn; });
    // The burn-in shows once the power-on wait has seen the drive ready (two state reads).
    Slot().Locked([](sim::SimSlot& slot) { return slot.drive.selfBurnInReadyReads = 2; });
    EXPECT_FALSE(device.CheckIOState(1));
    EXPECT_EQ(device.m_ErrorCode, "M_A31");
    EXPECT_EQ(device.m_ErrorMessage, "Device run on Self Burnin Code");
    // The values ab and cd next to the busy status d0 are the burn-in mark, and on an ordinary
    // drive both are 0. With the mark the step fails at once instead of waiting for the busy state
    // to end.
    EXPECT_TRUE(HasLine("   *** SN=ab, CL=cd, Status= d0 "));
}

TEST_P(CheckIOState, BusyDriveFailsAfterNinetySeconds) {
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::SelfBurnIn; });
    // Busy after the power-on wait, without the burn-in mark.
    Slot().Locked([](sim::SimSlot& slot) {
        slot.drive.selfBurnInReadyReads = 2;
        slot.commandLatencyMs = 50;
        return 0;
    });
    // Zeroes byte 13 in every answer to the state command, which breaks the burn-in mark while the
    // drive stays busy. The step must then wait out its 90 seconds and not take the quick M_A31
    // exit of the test above.
    Fault("tester:50/00 answer[13]=0 always");
    // Waits are read on the step's own clock (real time and virtual sleeps), so a slow run, as
    // under a sanitizer, cannot make them look shorter than the step's limit.
    const std::uint32_t before = platform::ProcessClockMs();
    EXPECT_FALSE(device.CheckIOState(1));
    // The unsigned subtraction stays right if the millisecond counter wraps between the two reads:
    // from 0xFFFFFFF0 to 0x10 it still gives 0x20.
    const std::uint32_t waited = platform::ProcessClockMs() - before;
    EXPECT_EQ(device.m_ErrorCode, "I_A46");
    EXPECT_EQ(device.m_ErrorMessage, "Card State Is 0xD0(Busy State) Timeout > 90, Status=0xd0");
    // The two limits allow for the last poll: the wait must pass 90 s but may not overrun by 10 s
    // or more.
    EXPECT_GT(waited, 90000u);
    EXPECT_LT(waited, 100000u);
}

TEST_P(CheckIOState, DriveThatNeverBecomesReadyFailsThePowerOn) {
    // The state is busy from the first read, so the wait inside the power-on fails with I_A87
    // after more than 10 s. The later 90-second busy wait, which would report I_A46, is not what
    // ends the step here.
    CSlotDevice& device = Start([](sim::SlotConfig& slot) { slot.stuckCardState = 0xD0; });
    const std::uint32_t before = platform::ProcessClockMs();
    EXPECT_FALSE(device.CheckIOState(1));
    EXPECT_EQ(device.m_ErrorCode, "I_A87");
    EXPECT_EQ(device.m_ErrorMessage, "Power On Timeout, Status=0xd0");
    EXPECT_GT(platform::ProcessClockMs() - before, 10000u);
}

TEST_P(CheckIOState, TesterThatStopsAnsweringEndsTheBusyWait) {
    CSlotDevice& device = Start();
    // Every state read after the power-on wait fails: the wait gives up at its limit.
    Fault("tester:50/00 answer[5]=1 times=2");  // the power-on wait's two reads pass
    // Takes over when the two reads of the rule above are used up. From then on each state read
    // fails with status 2, and the step ends with the command failure T_A07 after the full wait
    // instead of at the first failed read.
    Fault("tester:50/00 status=2 always");
    const std::uint32_t before = platform::ProcessClockMs();
    EXPECT_FALSE(device.CheckIOState(1));
    EXPECT_EQ(device.m_ErrorCode, "T_A07");
    EXPECT_EQ(device.m_ErrorMessage, "Issue Card Detect command Fail");
    EXPECT_GT(platform::ProcessClockMs() - before, 90000u);
}

TEST_P(CheckIOState, BgaProductOnAnOldTesterFailsBeforePower) {
    Param("Device Info", "SSD Size", "BGA_NAND_uSSD_128G");
    CSlotDevice& device = Start([](sim::SlotConfig& slot) { slot.tester.kind = 1; });
    // Taken after Start, so that power events logged while the slot was set up do not count. An
    // equal size after the step shows that the product and tester were found not to fit before
    // power was touched.
    const std::size_t powerBefore = PowerEvents();
    EXPECT_FALSE(device.CheckIOState(1));
    EXPECT_EQ(device.m_ErrorCode, "P_x15");
    EXPECT_EQ(device.m_ErrorMessage, "Use Wrong SATA Tester (Must after v2.51) !!!");
    EXPECT_EQ(PowerEvents(), powerBefore);
    EXPECT_TRUE(HasLine("        2.5\" 5V Tester "));
}

TEST_P(CheckIOState, BgaProductSwitchBoardByDDRSize) {
    Param("Device Info", "SSD Size", "BGA_NAND_uSSD_128G");
    // Each pass writes the DDR size and then starts a new slot, so the second case does not run on
    // flags left by the first. The size None reports no DDR and leaves m_SwitchBoard false, while
    // 512MB sets it.
    for (const auto& [ddr, line, board] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"None", "   BGA NAND_No_DDR ", false}, {"512MB", "   BGA NAND_with_DDR ", true}}) {
        Param("Options", "DDRSize", ddr);
        CSlotDevice& device = Start();
        EXPECT_TRUE(device.CheckIOState(1)) << device.m_ErrorMessage;
        EXPECT_TRUE(HasLine(line)) << ddr;
        EXPECT_EQ(device.m_SwitchBoard, board) << ddr;
    }
}

TEST_P(CheckIOState, TesterGenerationByFirmwareVersion) {
    struct Case {
        std::uint8_t major, minor, sataPower;
        bool newTester;
        const char* code;
    };
    // The generation is not a plain version comparison: 3.02 is old and 3.03 new, yet 4.01 is old
    // again and 5.08 new. SATA power matters on new testers only, so 3.02 passes with power 0
    // where 3.03 fails with T_pxx.
    for (const Case& c :
         {Case{3, 0x02, 0, false, ""}, Case{3, 0x03, 1, true, ""}, Case{3, 0x03, 0, true, "T_pxx"},
          Case{4, 0x01, 1, false, ""}, Case{5, 0x08, 1, true, ""}}) {
        CSlotDevice& device = Start([&](sim::SlotConfig& slot) {
            slot.tester.fwMajor = c.major;
            slot.tester.fwMinor = c.minor;
            slot.tester.sataPowerOn = c.sataPower;
        });
        const bool passed = device.CheckIOState(1);
        SCOPED_TRACE(device.m_TesterFWVersion);
        EXPECT_EQ(passed, std::string(c.code).empty()) << device.m_ErrorMessage;
        EXPECT_EQ(device.m_NewTester, c.newTester);
        // The 3.03 case without SATA power expects this line too, so a new tester's link
        // generations reach the report even when the step then fails.
        EXPECT_EQ(ReportHas("USB Gen_3, SATA Gen_3"), c.newTester);
        if (!passed) {
            EXPECT_EQ(device.m_ErrorCode, c.code);
            EXPECT_EQ(device.m_ErrorMessage, "Tester don't turn SATA Power On !!!");
        }
    }
}

TEST_P(CheckIOState, SecurityStateExceptOnEraseAll) {
    // IDENTIFY word 128: bit 3 frozen, bit 2 locked, bit 4 password count expired; the first of
    // them, in that order, fails the step.
    const struct {
        std::uint16_t securityWord;
        const char* code;
        const char* message;
    } cases[] = {
        {0x0000, "", ""},
        {0x0001, "", ""},  // supported, not enabled
        {0x000C, "P_A12", "After Power On, Security Frozen again!!!"},
        {0x0004, "P_A13", "After Power On, Security Lock !!!"},
        {0x0014, "P_A13", "After Power On, Security Lock !!!"},
        {0x0010, "P_A14", "After Power On, Security Password count expired !!!"},
    };
    for (const auto& c : cases) {
        CSlotDevice& mp =
            Start([&](sim::SlotConfig& slot) { slot.drive.securityWord = c.securityWord; });
        EXPECT_EQ(mp.CheckIOState(1), c.code[0] == '\0') << std::hex << c.securityWord;
        EXPECT_EQ(mp.m_ErrorCode, c.code) << std::hex << c.securityWord;
        EXPECT_EQ(mp.m_ErrorMessage, c.message) << std::hex << c.securityWord;
    }

    SetStation("EraseAll");
    // 0x1C sets bits 4, 3 and 2 together, each of which fails the step on the default station. On
    // EraseAll the step passes with all of them set.
    CSlotDevice& eraseAll = Start([](sim::SlotConfig& slot) { slot.drive.securityWord = 0x1C; });
    EXPECT_TRUE(eraseAll.CheckIOState(1)) << eraseAll.m_ErrorMessage;
}

TEST_P(CheckIOState, RunningCodeFailureGetsOneResetAndRetry) {
    CSlotDevice& device = Start();
    // A single failure is absorbed by the one retry. The second half makes the command fail twice
    // in a row, which uses up that retry, so the step ends with I_B06.
    Fault("tester:50/60 status=2 once");
    EXPECT_TRUE(device.CheckIOState(1)) << device.m_ErrorMessage;

    CSlotDevice& twice = Start();
    Fault("tester:50/60 status=2 times=2");
    EXPECT_FALSE(twice.CheckIOState(1));
    EXPECT_EQ(twice.m_ErrorCode, "I_B06");
    EXPECT_EQ(twice.m_ErrorMessage, "[ChkRC]GetICFWName Command Fail");
}

TEST_P(CheckIOState, QCStationArmsTheStandbyRecordAndTakesTheSerialNumber) {
    SetStation("QC");
    CSlotDevice& device = Start();
    EXPECT_TRUE(device.CheckIOState(4)) << device.m_ErrorMessage;
    // The serial number goes to a global entry for slot 0 and not to a device member, so it
    // outlives the device object that filled it.
    EXPECT_EQ(gSlotBarcodeSN[0].Get(), "OXB0000000001");
    EXPECT_TRUE(
        HasLine("   [ Info ] MP AP: V2.04(Normal), MAC Address: 00E04C680001, Tester FW: "
                "3.08, ISP FW: mp.bin, Station:QC "));
}

// The RDT station's Do_RDT, in its own section (where the Set Param page writes it) or in [RDT]
// (where a hand-written param.ini keeps it): the header then names the RDT image.
TEST_P(CheckIOState, TheRdtStationsOwnDoRdtNamesTheRdtImage) {
    struct Case {
        const char* rdtSection;
        const char* stationSection;
        const char* image;
    };
    // The two sections act as an OR: a 1 in either one names rdt.bin, and a 0 in one does not
    // cancel a 1 in the other. With 0 in both the header keeps mp.bin.
    for (const Case& c : {Case{"0", "1", "rdt.bin"}, Case{"1", "0", "rdt.bin"},
                          Case{"0", "0", "mp.bin"}}) {
        SetStation("RDT");
        // The header shows only the last part of this path, rdt.bin, without its folders.
        Param("Device Info", "ISP_RDTBINCode", "C:\\FW\\RDT\\rdt.bin");
        Param("RDT", "Do_RDT", c.rdtSection);
        Param("02_RDT", "Do_RDT", c.stationSection);
        CSlotDevice& device = Start();
        EXPECT_TRUE(device.CheckIOState(1)) << device.m_ErrorMessage;
        EXPECT_TRUE(
            HasLine(std::string("   [ Info ] MP AP: V2.04(Normal), MAC Address: 00E04C680001, "
                                "Tester FW: 3.08, ISP FW: ") +
                    c.image + ", Station:RDTtest "))
            << c.image;
    }
}

// The standby current is recorded by the step's kind, not by the tester's: QC always, a
// production run only on an RDT station (any letter case).
TEST_P(CheckIOState, StandbyCurrentRecordByKindAndStation) {
    struct Case {
        std::int32_t kind;
        const char* station;
        bool recorded;
    };
    // Kind 1 is the production run and kind 4 is QC. The lower-case rdt02 shows that letter case
    // and a trailing number do not stop a station from counting as RDT.
    for (const Case& c : {Case{1, "MP", false}, Case{1, "rdt02", true}, Case{4, "QC", true}}) {
        SetStation(c.station);
        CSlotDevice& device = Start();
        device.m_StandbyStatistics = true;
        // A marker text: any other value after the step means that a current was recorded. It is
        // set on the device, so it has to follow Start.
        device.m_StandbyCurrentText = "0000";
        EXPECT_TRUE(device.CheckIOState(c.kind)) << device.m_ErrorMessage;
        EXPECT_EQ(device.m_StandbyCurrentText != "0000", c.recorded) << c.kind << c.station;
        // The flag is down after the step in every case, also in the two that recorded a current.
        EXPECT_FALSE(device.m_RecordStandbyCurrent);
    }
}

TEST_P(CheckIOState, CurrentOverTheLimitFailsWithOneFailureBlock) {
    // A limit low enough for the simulated drive's current to exceed it.
    Param("General Info", "MaxCurrent", "1");
    CSlotDevice& device = Start();
    EXPECT_FALSE(device.CheckIOState(1));
    EXPECT_EQ(device.m_ErrorCode, "M_I16");
    const std::string report = Report();
    std::size_t blocks = 0;
    // Each search begins one character past the last hit, or it would find the same block for
    // ever. Exactly one block is wanted, so a failure must not be reported again on its way out of
    // the step.
    for (std::size_t at = report.find("[ Fail ]"); at != std::string::npos;
         at = report.find("[ Fail ]", at + 1)) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 1u);
}

// A new tester with output voltage 1 (5 V) cannot carry an mSATA product through the old
// translate board; at 3.3 V it can, and other products run at 5 V.
TEST_P(CheckIOState, MSataProductOnAFiveVoltTesterFails) {
    struct Case {
        const char* ssdSize;
        std::uint8_t outputVoltage;
        bool passes;
    };
    // The lower-case msata_128G must fail like mSATA 64G, so the product name is matched without
    // regard to letter case. The last two rows change one condition each, the voltage or the
    // product, and both pass.
    for (const Case& c : {Case{"mSATA 64G", 1, false}, Case{"msata_128G", 1, false},
                          Case{"mSATA 64G", 2, true}, Case{"2.5 inch 64G", 1, true}}) {
        SCOPED_TRACE(std::string(c.ssdSize) + " at " + std::to_string(c.outputVoltage));
        Param("Device Info", "SSD Size", c.ssdSize);
        CSlotDevice& device =
            Start([&](sim::SlotConfig& slot) { slot.tester.outputVoltage = c.outputVoltage; });
        EXPECT_EQ(device.CheckIOState(1), c.passes) << device.m_ErrorMessage;
        if (!c.passes) {
            EXPECT_EQ(device.m_ErrorCode, "P_x16");
            EXPECT_EQ(device.m_ErrorMessage,
                      "New SATA Tester can't use old mSATA translate Board !!!");
            EXPECT_TRUE(
                ReportHas("[ Fail ]  Error Message : New SATA Tester can't use old mSATA translate "
                          "Board !!!"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tester, CheckIOState, ::testing::Values(sim::BenchMode::Tester),
                         steps_test::ModeName);

}  // namespace
