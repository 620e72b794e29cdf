// SMART, thermal sensor, DEVSLP and the security erase against the simulated drive.
#include <gtest/gtest.h>

#include <string>

#include "bring_up_fixture.h"
#include "sim/controller/controller.h"
#include "sim/controller/health_state.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

// Puts a simulated drive into a chosen state, calls one check of CSlotDevice on it, and compares
// the return value, the error code and message, the report text and what the drive itself
// recorded. A test shapes the slot through StartReady, then adds one-shot faults, then calls the
// check; this order keeps the faults for the commands of the check itself. Both fixtures run in
// tester and bridge mode, and where a bridge does not carry a tester command the expected result
// branches on Tester(). Ini settings are written before the drive is started.
class EndChecks : public BringUpTest {
protected:
    // A drive running its flash code with the vendor mode unlocked, as the flows leave it.
    template <class Adjust>
    CSlotDevice& StartReady(Adjust&& adjust) {
        // The code state is set before adjust runs, so a test's own changes come last and can
        // override it.
        CSlotDevice& device = Start([&](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Flash;
            adjust(slot);
        });
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a reference. A failed unlock is therefore recorded and the
        // test goes on.
        EXPECT_TRUE(device.DoSetAPKey(1, 300));
        return device;
    }
    CSlotDevice& StartReady() {
        return StartReady([](sim::SlotConfig&) {});
    }
    // Adds a rule to the running slot, so call it after StartReady. Set earlier, a "once" rule
    // could be used up by a command of the bring-up.
    void Fault(const std::string& text) { Slot().InjectFault(oxbend_test::ParsedFault(text)); }
    bool Tester() const { return GetParam() == sim::BenchMode::Tester; }
    // The card-detect read of this mode.
    std::string CardDetect() const { return Tester() ? "tester:50/00" : "ata:00"; }

    // A failure has to show in three places: the code, the exact message, and the report line with
    // its "[ Fail ]" prefix. Checking the message alone would miss a failure that was stored but
    // not reported.
    void ExpectFailure(CSlotDevice& device, const char* code, const std::string& message) {
        EXPECT_EQ(device.m_ErrorCode, code);
        EXPECT_EQ(device.m_ErrorMessage, message);
        EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : " + message)) << message;
    }
};

TEST_P(EndChecks, ThermalSensorTemperatureMustBePlausible) {
    struct Case {
        std::int32_t temperature;  // negative: no temperature attribute
        const char* code;          // null: passes
        const char* message;
    };
    // Both limits belong to the accepted range: 10 and 150 pass, 9 and 151 fail. 0x0119 is 281,
    // whose low byte 0x19 is 25; a reading cut to one byte would pass, so this row proves that the
    // wider value is judged. A missing attribute has its own code, M_S05, apart from the M_x28 of
    // a bad reading.
    const Case cases[] = {
        {40, nullptr, nullptr},
        {10, nullptr, nullptr},
        {150, nullptr, nullptr},
        {9, "M_x28", "Thermal Sensor Not working correctly !!!"},
        {151, "M_x28", "Thermal Sensor Not working correctly !!!"},
        {0x0119, "M_x28", "Thermal Sensor Not working correctly !!!"},
        {-1, "M_S05", "Don't detect Thermal Sensor on device Smart !!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        CSlotDevice& device =
            StartReady([&](sim::SlotConfig& slot) { slot.drive.smartTemperature = c.temperature; });
        EXPECT_EQ(device.CheckThermalSensor(), c.code == nullptr);
        // The reading must be reported even when it is refused, so 9, 151 and 281 are looked for
        // as well. With -1 there is no value to print.
        if (c.temperature >= 0) {
            EXPECT_TRUE(HasLine("        Got Thermal Sensor, and temperature= " +
                                std::to_string(c.temperature) + " degree C "));
        }
        if (c.code == nullptr) {
            EXPECT_TRUE(HasLine("[ Success ] Check Thermal Sensor ok. "));
        } else {
            ExpectFailure(device, c.code, c.message);
        }
    }
}

// A read that fails must end as I_x72 and not as M_S05, so that a command failure can be told from
// a drive that answers without a temperature attribute.
TEST_P(EndChecks, FailedSmartReadKeepsItsGenericId) {
    CSlotDevice& device = StartReady();
    Fault("ata:b0 status=2 once");
    EXPECT_FALSE(device.CheckThermalSensor());
    ExpectFailure(device, "I_x72", "Issue SMART_READ_DATA Command Failed");
}

TEST_P(EndChecks, SmartReturnStatusPassesAndFailsOnTheThresholdSignature) {
    CSlotDevice& good = StartReady();
    ASSERT_TRUE(good.CheckSmartReturnStatus()) << good.m_ErrorMessage;
    EXPECT_TRUE(ReportHas("SMART_Return_Status: Out Reg:"));

    // The command itself succeeds on this drive; the failure comes from the registers it leaves
    // behind. That is why the code is F_x26 and not one of a failed command.
    CSlotDevice& failing =
        StartReady([](sim::SlotConfig& slot) { slot.drive.smartThresholdExceeded = true; });
    EXPECT_FALSE(failing.CheckSmartReturnStatus());
    EXPECT_TRUE(HasLine("   [Error] The device has detected a threshold exceeded condition. "));
    ExpectFailure(failing, "F_x26",
                  "Device can't be used, reserved block not enough, Replace Flash.");
    // In the ATA standard, 4F and C2 in the middle and high LBA registers mean a good drive, and
    // F4 and 2C mean an exceeded threshold. They are the fourth and fifth values here. The whole
    // register line is compared in tester mode alone.
    if (Tester()) {
        // The count the drive posted at its start stays: the command has none of its own.
        EXPECT_TRUE(HasLine("   SMART_Return_Status: Out Reg:[0][1][0][f4][2c][0] "));
    }
}

// Covers the two places where the check can lose its answer: the SMART command times out (I_xxx),
// or the command works and the following status read fails (T_x07).
TEST_P(EndChecks, SmartReturnStatusFailuresAreNoPass) {
    CSlotDevice& device = StartReady();
    Fault("ata:b0 timeout once");
    EXPECT_FALSE(device.CheckSmartReturnStatus());
    ExpectFailure(device, "I_xxx", "Issue SMART_Return_Status Command Failed");

    // The status cannot be read: no pass.
    CSlotDevice& unread =
        StartReady([](sim::SlotConfig& slot) { slot.drive.smartThresholdExceeded = true; });
    // The drive is over its threshold, so a check that judged the registers in spite of the failed
    // read would end as F_x26. Expecting T_x07 shows that the read failure is reported first. The
    // rule text depends on the mode because the status is read by a different command in each.
    Fault(CardDetect() + " status=2 once");
    EXPECT_FALSE(unread.CheckSmartReturnStatus());
    ExpectFailure(unread, "T_x07", "Issue Card Detect command Fail");
}

TEST_P(EndChecks, SmartResetWaitsForTheDrive) {
    CSlotDevice& device = StartReady();
    ASSERT_TRUE(device.DoResetSmart()) << device.m_ErrorMessage;
    // The drive's own counter shows that the reset arrived, and arrived once; a good return value
    // alone would not show a repeated command.
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.health.smartResets; }), 1u);

    struct Case {
        std::uint8_t state;
        const char* message;
    };
    // The four states share the code I_U77, so the message tells the outcomes apart, down to
    // "Failed" for 0x51 against "Fail" for 0x00 and 0xFF. 0x02 ends the wait neither as a success
    // nor as one of these failures, so the time runs out.
    for (const Case& c :
         {Case{0x51, "Reset_Smart Failed , Card State Is 0x51"},
          Case{0x00, "Reset_Smart Fail , Card State Is 0x00"},
          Case{0xFF, "Reset_Smart Fail , Card State Is 0xFF"}, Case{0x02, "Reset_Smart Timeout"}}) {
        SCOPED_TRACE(c.message);
        CSlotDevice& stuck =
            StartReady([&](sim::SlotConfig& slot) { slot.stuckCardState = c.state; });
        EXPECT_FALSE(stuck.DoResetSmart());
        ExpectFailure(stuck, "I_U77", c.message);
    }
}

// The probe is a write-class vendor command without data, which a bridge does not carry to
// the drive: behind a bridge no sensor answers.
TEST_P(EndChecks, ThermalSensorProbeStopsAtTheAnsweringPosition) {
    // The setting says that a sensor is fitted, and the drive has one at position 1. Both agree,
    // so the bridge failure below comes from the probe not reaching the drive and not from a
    // mismatch.
    Param("Options", "Put_Thermal_Sensor", "1");
    CSlotDevice& device =
        StartReady([](sim::SlotConfig& slot) { slot.drive.thermalSensorPosition = 1; });
    if (!Tester()) {
        EXPECT_FALSE(device.DoDetectThermalSensor());
        ExpectFailure(device, "M_S05", "Don't detect Thermal Sensor but ini file have setting.");
        return;
    }
    ASSERT_TRUE(device.DoDetectThermalSensor()) << device.m_ErrorMessage;
    EXPECT_TRUE(device.m_ThermalSensor);
    EXPECT_EQ(device.m_ThermalSensorIndex, 1u);
    // Positions are tried from 0 upwards: 0 stays silent, 1 answers, which makes two probes. A
    // third would mean that the search went on after the answer.
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.health.sensorProbes; }), 2u);
    EXPECT_TRUE(HasLine("   Thermal Sensor Existing. "));
    EXPECT_TRUE(ReportHas("[ Success ] Detect Thermal Sensor OK, Total take "));
}

TEST_P(EndChecks, ThermalSensorProbeIsComparedWithTheSetting) {
    if (!Tester()) {
        GTEST_SKIP() << "no sensor answers behind a bridge (see the test above)";
    }
    struct Case {
        const char* setting;
        // The position at which the simulated sensor answers; -1 means that no position answers.
        std::int32_t position;
        const char* message;  // null: passes
    };
    // A fitted sensor with setting 0, and a missing one with setting 1, are the two mismatches.
    // They share M_S05 and differ in the message. Without a sensor, settings 0 and 2 both pass, so
    // 2 does not demand one.
    for (const Case& c : {Case{"0", 0, "Detect Thermal Sensor but ini file don't have setting."},
                          Case{"1", -1, "Don't detect Thermal Sensor but ini file have setting."},
                          Case{"2", -1, nullptr}, Case{"0", -1, nullptr}}) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.position));
        Param("Options", "Put_Thermal_Sensor", c.setting);
        CSlotDevice& device = StartReady(
            [&](sim::SlotConfig& slot) { slot.drive.thermalSensorPosition = c.position; });
        EXPECT_EQ(device.DoDetectThermalSensor(), c.message == nullptr);
        if (c.message != nullptr) {
            ExpectFailure(device, "M_S05", c.message);
        }
    }
}

// A bridge carries the tester's DEVSLP functions as a register read: the line never reaches a
// drive behind it, so the drive stays ready and the check fails there.
TEST_P(EndChecks, DevSleepSequencePassesOnATesterAndFailsBehindABridge) {
    CSlotDevice& device =
        StartReady([](sim::SlotConfig& slot) { slot.drive.devSleepEnabled = true; });
    // Needed in tester mode, where CheckDEVSLP refuses an older tester before it sends anything to
    // the drive; behind a bridge the flag does not stop the check.
    device.m_NewTester = true;
    const bool passed = device.CheckDEVSLP();
    if (!Tester()) {
        EXPECT_FALSE(passed);
        // 0x50 is the status of a ready drive. Seeing it after the line was asserted means that
        // the drive did not go to sleep, which the check takes as a failure.
        ExpectFailure(device, "T_W11", "     Device Status == 0x50 after IO_Control Enable !");
        return;
    }
    ASSERT_TRUE(passed) << device.m_ErrorCode << " " << device.m_ErrorMessage;
    // The four lines must appear in this order: feature on, line on, line off, feature off. Once
    // the first index is known to be 0 or more, each later one has to be larger, so a negative
    // index for an absent line fails the chain too.
    const int enabled = LineIndex("      DEVSLP_SET_Feature enable. ");
    const int asserted = LineIndex("      DEVSLP_IO_Control enable. ");
    const int released = LineIndex("      DEVSLP_IO_Control disable. ");
    const int disabled = LineIndex("      DEVSLP_SET_Feature disable ");
    ASSERT_GE(enabled, 0);
    EXPECT_GT(asserted, enabled);
    EXPECT_GT(released, asserted);
    EXPECT_GT(disabled, released);
    EXPECT_TRUE(HasLine("[ Success ] Check DEVSLP Done. "));
    // Report lines show what the check says it did; the tester and the drive show what took
    // effect. The drive started with DEVSLP enabled, so the cleared flag proves that the final
    // disable reached it.
    EXPECT_TRUE(Slot().Locked([](sim::SimSlot& slot) {
        return slot.tester.devSleepLine == 2 && slot.tester.devSleepFeature == 0 &&
               !slot.drive.health.devSleepEnabled;
    }));
}

TEST_P(EndChecks, DevSleepNeedsARecentTesterExceptBehindABridge) {
    CSlotDevice& device = StartReady();
    device.m_NewTester = false;
    Fault("ata:ec status=2 once");  // past the version check the identify fails
    EXPECT_FALSE(device.CheckDEVSLP());
    // The identify fault marks how far the check gets. A tester stops at the version check with
    // P_W19, before the fault can matter; a bridge passes that check and runs into the fault,
    // giving I_W06.
    if (Tester()) {
        ExpectFailure(device, "P_W19", "Tester F/W must ~v3.03 for check DEVSLP !");
    } else {
        ExpectFailure(device, "I_W06", "Issue Identify Command Fail.");
    }
}

TEST_P(EndChecks, DevSleepLineCommandFailureFailsTheCheck) {
    CSlotDevice& device = StartReady();
    device.m_NewTester = true;
    // Behind a bridge the line command travels as a register read, so the fault is put on ata:00,
    // the same command that CardDetect() names. The rule hits the first such read of the check,
    // and the expected message shows that this is the disable command.
    Fault(Tester() ? "tester:50/05 status=2 once" : "ata:00 status=2 once");
    EXPECT_FALSE(device.CheckDEVSLP());
    ExpectFailure(device, "T_W11", "     issue DEVSLP_IO_Control disable command failed !");
}

// A derived fixture forms a test suite of its own, so it needs its own INSTANTIATE_TEST_SUITE_P at
// the end of the file; the one for EndChecks does not cover these tests.
class SecurityErase : public EndChecks {
protected:
    // Read from the drive and not from the report, so a test can tell a failure found after the
    // erase (count 1) from one that stopped before it.
    std::uint32_t Erases() {
        return Slot().Locked(
            [](sim::SimSlot& slot) { return slot.drive.health.security.eraseCount; });
    }
};

TEST_P(SecurityErase, GoodDriveIsErasedAndLeftUnlocked) {
    CSlotDevice& device = StartReady();
    std::uint8_t data[512];
    std::memset(data, 0x6B, sizeof data);
    // Gives the erase something to remove. On an untouched drive the page count of 0 checked below
    // would prove nothing.
    ASSERT_TRUE(device.m_Tester->WriteDma(data, 512, 77));
    ASSERT_TRUE(device.DoSecurityErase()) << device.m_ErrorCode << " " << device.m_ErrorMessage;
    EXPECT_TRUE(ReportHas("[ Success ] Do Security Erase OK- Total take "));
    EXPECT_FALSE(ReportHas("Security Frozen"));
    EXPECT_EQ(Erases(), 1u);
    // Beyond the empty drive, the password has to be gone: the enabled and locked bits of IDENTIFY
    // word 128 are both clear. No vendor unfreeze may have been used either, since this drive was
    // not frozen.
    EXPECT_TRUE(Slot().Locked([](sim::SimSlot& slot) {
        return slot.drive.userData.PageCount() == 0 &&
               (slot.drive.health.security.word128 &
                (sim::kSecurityEnabled | sim::kSecurityLocked)) == 0 &&
               slot.drive.health.security.vendorUnfreezes == 0;
    }));
}

TEST_P(SecurityErase, PasswordComesFromTheStationSettingAndStaysOutOfTheReport) {
    WriteFile(
        "Configuration/System/MPToolSetting.ini",
        "[General "
        "Info]\r\nTestStation=QC\r\n[Global_Setting]\r\nSecurityErasePassword=Line4-Secret\r\n");
    CSlotDevice& device =
        StartReady([](sim::SlotConfig& slot) { slot.drive.securityEraseBusyMs = 1000; });
    // The password as the drive took it, before the erase removes it.
    Fault("ata:f3 status=2 once");
    EXPECT_FALSE(device.DoSecurityErase());
    const auto password =
        Slot().Locked([](sim::SimSlot& slot) { return slot.drive.health.security.password; });
    // "Line4-Secret" has 12 characters, indexes 0 to 11. Byte 12 must then be 0, which shows that
    // nothing follows the configured text in the password field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(password.data()), 12), "Line4-Secret");
    EXPECT_EQ(password[12], 0);
    ExpectFailure(device, "I_U75", "Issue SECURITY_ERASE_PREPARE Command Failed !!!");
    // Checked after a failure on purpose: the error path writes to the report as well and must not
    // print the password.
    EXPECT_FALSE(ReportHas("Line4-Secret"));
}

TEST_P(SecurityErase, FrozenDriveIsThawedFirst) {
    // 0x0009 is bit 0 (security supported) plus bit 3 (frozen) of IDENTIFY word 128. As
    // securityStaysFrozen is not set, the thaw works and the erase goes ahead.
    CSlotDevice& device =
        StartReady([](sim::SlotConfig& slot) { slot.drive.securityWord = 0x0009; });
    ASSERT_TRUE(device.DoSecurityErase()) << device.m_ErrorMessage;
    const int frozen = LineIndex("        Security Frozen !!! ");
    ASSERT_GE(frozen, 0);
    EXPECT_GT(LineIndex("        UnLock_Forzen done. "), frozen);
    EXPECT_GT(LineIndex("        Disable Forzen ok. "), frozen);
    EXPECT_EQ(Erases(), 1u);
}

TEST_P(SecurityErase, SecurityStateRefusesTheEraseBeforeAnyPassword) {
    struct Case {
        std::uint16_t word128;
        bool staysFrozen;
        const char* code;
        const char* message;
    };
    // The bits of word 128 decide the case. 0x0009 is supported and frozen, and here the drive
    // stays frozen after the thaw, hence "again". 0x0007 is supported, enabled and locked. 0x0013
    // is supported, enabled and password attempts used up (bit 4).
    for (const Case& c : {Case{0x0009, true, "P_U12", "Security Frozen again!!!"},
                          Case{0x0007, false, "P_U13", "Security Lock !!!"},
                          Case{0x0013, false, "P_U14", "Security Password count expired !!!"}}) {
        SCOPED_TRACE(c.message);
        CSlotDevice& device = StartReady([&](sim::SlotConfig& slot) {
            slot.drive.securityWord = c.word128;
            slot.drive.securityStaysFrozen = c.staysFrozen;
        });
        EXPECT_FALSE(device.DoSecurityErase());
        ExpectFailure(device, c.code, c.message);
        // A refusal must come before a password is set, because a password left on a drive that
        // was not erased would keep it protected.
        EXPECT_EQ(Slot().Locked(
                      [](sim::SimSlot& slot) { return slot.drive.health.security.passwordsSet; }),
                  0u);
    }
}

TEST_P(SecurityErase, EraseWaitFollowsTheDrivesEstimate) {
    struct Case {
        std::uint16_t word89;
        std::uint32_t busyMs;
        bool passes;
    };
    // Word 89 of 0 or 1 gives the 300 s minimum; 30 gives 3600 s.
    for (const Case& c : {Case{0, 301000, false}, Case{1, 299000, true}, Case{30, 3000000, true},
                          Case{30, 3601000, false}}) {
        SCOPED_TRACE(std::to_string(c.word89) + " " + std::to_string(c.busyMs));
        CSlotDevice& device = StartReady([&](sim::SlotConfig& slot) {
            slot.drive.securityEraseTime = c.word89;
            slot.drive.securityEraseBusyMs = c.busyMs;
        });
        EXPECT_EQ(device.DoSecurityErase(), c.passes) << device.m_ErrorMessage;
        if (!c.passes) {
            ExpectFailure(device, "I_U76", "Security Erase Timeout");
        }
    }
}

TEST_P(SecurityErase, DriveLockedAfterTheEraseFails) {
    CSlotDevice& device = StartReady();
    // The two rules are used up in order. This one leaves the first IDENTIFY unchanged but
    // consumes it, so the next rule reaches the second IDENTIFY, the one after the erase. Byte 256
    // is the low byte of word 128, and 0x07 there reads as supported, enabled and locked.
    Fault("ata:ec answer[511]=0 once");  // the first IDENTIFY as it is
    Fault("ata:ec answer[256]=0x07 once");
    EXPECT_FALSE(device.DoSecurityErase());
    ExpectFailure(device, "P_U13", "After Security Erase, Security Lock !!!");
    // The erase did run; it is the state check behind it that fails.
    EXPECT_EQ(Erases(), 1u);
}

TEST_P(SecurityErase, EraseCommandTimeOutFails) {
    CSlotDevice& device = StartReady();
    Fault("ata:f4 timeout once");
    EXPECT_FALSE(device.DoSecurityErase());
    // I_U76 also stands for an erase that stays busy too long, so the message is what separates a
    // failed command from a wait that ran out.
    ExpectFailure(device, "I_U76", "Issue SECURITY_ERASE_UNIT Command Failed !!!");
}

INSTANTIATE_TEST_SUITE_P(BothModes, EndChecks,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);
// The same prefix may be used twice because the suites differ; the full test names stay distinct.
INSTANTIATE_TEST_SUITE_P(BothModes, SecurityErase,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
