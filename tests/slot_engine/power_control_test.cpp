/*
 * Drives the power functions of m_Device against a simulated slot and checks what reaches the
 * tester: resets, card power switching, the ground short test, voltage adjustment and current
 * measurement. A test writes its settings first, then starts the bench, and may change the
 * simulated tester through Rebuild or inject faults. The calls leave events in the slot's power
 * log, and failures leave m_ErrorCode and m_ErrorMessage on the device. Waiting is measured on the
 * thread's virtual clock, so exact durations can be compared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "slot_bench_fixture.h"

namespace {

using oxbend_test::SlotBenchTest;
using Kind = sim::PowerEvent::Kind;

class PowerControlTest : public SlotBenchTest {
protected:
    // Keeps the order of the log, so index 0 is the earliest event of that kind.
    std::vector<sim::PowerEvent> EventsOf(Kind kind) const {
        std::vector<sim::PowerEvent> events;
        for (const sim::PowerEvent& event : PowerLog()) {
            if (event.kind == kind)
                events.push_back(event);
        }
        return events;
    }
    // Reads the codes through Locked, as the slot's state is reached elsewhere in these tests, and
    // hands back a copy that stays valid afterwards.
    std::vector<std::uint8_t> VoltageCodes() const {
        return Slot()->Locked([](sim::SimSlot& s) { return s.tester.voltageCodes; });
    }
};

TEST_F(PowerControlTest, ResetDelaysByTesterKindAndController) {
    struct Row {
        const char* controller;
        const char* delay5207;  // nullptr: key missing
        std::uint8_t testerKind;
        std::uint8_t resetCardDelay;
        std::uint8_t resetBothDelay;
        std::uint8_t flag;
    };
    // With VL7040 the card reset delay depends on the tester kind (96 for kind 4, 32 for kind 1)
    // and the combined reset uses 101; the 5207 setting has no effect. With BR6120 the setting
    // decides both delays whatever the kind, and "0" falls back to 35.
    const std::vector<Row> rows = {
        {"VL7040", "70", 4, 96, 101, 0}, {"VL7040", nullptr, 1, 32, 101, 0},
        {"BR6120", "70", 4, 70, 70, 1},  {"BR6120", "70", 1, 70, 70, 1},
        {"BR6120", "0", 3, 35, 35, 1},
    };
    for (const Row& row : rows) {
        // Settings of the previous row must not linger, or the row with a null delay would still
        // find the key.
        std::filesystem::remove(Root() / "param.ini");
        SetParam("Device Info", "ControllerType", row.controller);
        if (row.delay5207)
            SetParam("Options", "PowerOn_Delay_5207", row.delay5207);
        StartBench(false, row.testerKind);
        PowerCardOn();
        ASSERT_TRUE(m_Device->DoSetAPKey(1, 300));
        EXPECT_TRUE(m_Device->DoResetCard(1));
        EXPECT_TRUE(m_Device->DoResetTesterAndCard(1, 0, 0));
        // The first event comes from DoResetCard and the second from DoResetTesterAndCard, which
        // is why the two delays are checked by index.
        const auto resets = EventsOf(Kind::ResetCard);
        ASSERT_EQ(resets.size(), 2u);
        SCOPED_TRACE(std::string(row.controller) + " kind " + std::to_string(row.testerKind));
        EXPECT_EQ(resets[0].delay, row.resetCardDelay);
        EXPECT_EQ(resets[1].delay, row.resetBothDelay);
        EXPECT_EQ(resets[0].br6120Flag, row.flag);
        EXPECT_EQ(resets[0].switchBoard, 1);  // the full constructor sets the switch board
        EXPECT_EQ(resets[0].resetByte, 0);
        const auto testerResets = EventsOf(Kind::ResetTester);
        // The plain card reset must not touch the tester, so the one tester reset belongs to the
        // combined call.
        ASSERT_EQ(testerResets.size(), 1u);
        EXPECT_EQ(testerResets[0].mode, 0x30);
    }
}

TEST_F(PowerControlTest, PowerSwitchDelaysVoltageSelectAndSwitchBoard) {
    struct Row {
        const char* controller;
        const char* powerOnDelayTime;
        const char* powerOn5V;
        bool select2;
        bool switchBoard;
        const char* testerSwitchSetting;
        std::uint8_t offDelay;
        std::uint8_t onDelay;
        std::uint8_t voltageSelect;
        std::uint8_t switchByte;
    };
    // A nonzero PowerOnDelayTime is divided by ten for the on delay, so "250" gives 25 with either
    // controller; "0" gives 53 for VL7040 and 60 for BR6120. The off delay ignores it. PowerOn_5V
    // wins over m_PowerSelect2: the last row sets both and expects 1, not 2. The switch byte is 1
    // when either the member or the tester setting asks for it.
    const std::vector<Row> rows = {
        {"VL7040", "0", "0", false, true, "0", 96, 53, 0, 1},
        {"VL7040", "250", "0", true, false, "0", 96, 25, 2, 0},
        {"BR6120", "250", "0", false, false, "1", 60, 25, 0, 1},
        {"BR6120", "0", "1", true, false, "0", 60, 60, 1, 0},
    };
    for (const Row& row : rows) {
        std::filesystem::remove(Root() / "param.ini");
        SetParam("Device Info", "ControllerType", row.controller);
        SetParam("Options", "PowerOnDelayTime", row.powerOnDelayTime);
        SetParam("Options", "PowerOn_5V", row.powerOn5V);
        WriteFile("TesterSetting.ini", std::string("[Options]\r\nSATA_Tester_Switch_Board=") +
                                           row.testerSwitchSetting + "\r\n");
        StartBench();
        // Both members are set after StartBench, since constructing the device sets the switch
        // board itself and would undo an earlier value.
        m_Device->m_PowerSelect2 = row.select2;
        m_Device->m_SwitchBoard = row.switchBoard;
        SCOPED_TRACE(std::string(row.controller) + " " + row.powerOnDelayTime);
        EXPECT_TRUE(m_Device->DoCardPower(0, 1, 0, 0));
        // Switching on waits for ready; the locked card gets its AP key on the way.
        EXPECT_TRUE(m_Device->DoCardPower(1, 0, 0, 0));
        const auto switches = EventsOf(Kind::PowerOnOff);
        ASSERT_EQ(switches.size(), 2u);
        EXPECT_EQ(switches[0].action, 0);
        EXPECT_EQ(switches[0].delay, row.offDelay);
        EXPECT_EQ(switches[1].action, 1);
        EXPECT_EQ(switches[1].delay, row.onDelay);
        EXPECT_EQ(switches[1].voltageSelect, row.voltageSelect);
        EXPECT_EQ(switches[1].switchBoard, row.switchByte);
    }
}

TEST_F(PowerControlTest, SwitchingOffNeverWaitsAndSwitchingOnWaitsForReady) {
    StartBench();
    Slot()->Locked([](sim::SimSlot& s) {
        s.drive.stuckCardState = 0xD0;
        return 0;
    });
    // An unchanged virtual clock shows that switching off did not wait, and the zero detect count
    // below that it did not probe the card either, although the drive is stuck.
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_TRUE(m_Device->DoCardPower(0, 0, 0, 0));
    EXPECT_EQ(platform::ThreadVirtualElapsedMs(), before);
    EXPECT_EQ(Slot()->Locked([](sim::SimSlot& s) { return s.tester.cardDetects; }), 0u);

    m_Device->WriteReport("START");
    // Switching on does wait for ready: the stuck state 0xD0 runs it into the timeout, reported as
    // I_x87 with the last status. The state 0x51 set further down ends in I_x24 instead, so the
    // two failures stay distinguishable.
    EXPECT_FALSE(m_Device->DoCardPower(1, 1, 0, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x87");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Power On Timeout, Status=0xd0");

    // A locked card: the wait ends after its one AP key, the probe finds the card.
    Slot()->Locked([](sim::SimSlot& s) {
        s.drive.stuckCardState = 0x51;
        return 0;
    });
    EXPECT_FALSE(m_Device->DoCardPower(1, 1, 0, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x24");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Power On fail , Card State Is 0x51(Have detected Device)");
}

TEST_F(PowerControlTest, PowerOnTestsWriteTheirSuccessLines) {
    StartBench();
    PowerCardOn();
    ASSERT_TRUE(m_Device->DoSetAPKey(1, 300));
    m_Device->WriteReport("START");
    // The first argument picks the action: 0 is off, 1 is on, 2 is the 5V test and 3 the 3.3V
    // test.
    EXPECT_TRUE(m_Device->DoCardPower(2, 1, 0, 0));
    EXPECT_TRUE(m_Device->DoCardPower(3, 1, 0, 0));
    const std::string report = ReadFile(ReportPath());
    // Both lines are searched as one text, so they must follow each other directly and in this
    // order.
    EXPECT_NE(report.find("[ Success ] Power On test for Micron test(5V) OK. \r\n"
                          "[ Success ] Power On test for Micron test(3V3) OK. \r\n"),
              std::string::npos);

    // The fault spoils a single tester command 84, the one the power-on test depends on.
    Inject("tester:84 status=2 once");
    EXPECT_FALSE(m_Device->DoCardPower(3, 0, 0, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_x06");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Power on Test for Micron 3.3V Failed");
}

TEST_F(PowerControlTest, DevSleepControlNeedsASataIIITester) {
    StartBench(false, 3);
    // The last argument asks for DevSLP control, which tester kind 3 cannot give. The refusal must
    // come before a command goes out, as the empty power log shows; without that request the
    // combined reset works with kind 3.
    EXPECT_FALSE(m_Device->DoResetTesterAndCard(0, 0, 1));
    EXPECT_EQ(m_Device->m_ErrorCode, "P_x15");
    EXPECT_EQ(m_Device->m_ErrorMessage, "DevSLP control only support by SATAIII tester !!!");
    EXPECT_TRUE(PowerLog().empty());
}

TEST_F(PowerControlTest, ResetFailuresCarryTheirCodes) {
    StartBench();
    PowerCardOn();
    // The fault has to last, because DoResetCard and the combined reset below both have to run
    // into it.
    Inject("tester:85 status=2 always");
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_FALSE(m_Device->DoResetCard(0));
    // A card reset that keeps failing costs exactly three seconds of virtual time before it gives
    // up.
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 3000u);
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Power Reset Card Command Failed");
    EXPECT_FALSE(m_Device->DoResetTesterAndCard(0, 0, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_x02");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Power Reset Card Command Fail");

    // The earlier fault is removed first, so that T_x03 can come only from the failing tester
    // reset command 90.
    Slot()->ClearFaults();
    Inject("tester:90 status=2 always");
    EXPECT_FALSE(m_Device->DoResetTester(0, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_x03");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Power Reset Tester Command Fail");

    Slot()->ClearFaults();
    // The key is set while the drive still responds, and only then is its state frozen. The reset
    // command itself now succeeds and the wait after it fails. The code I_x87 is shared with the
    // power-on timeout; the message tells them apart.
    ASSERT_TRUE(m_Device->DoSetAPKey(1, 300));
    Slot()->Locked([](sim::SimSlot& s) {
        s.drive.stuckCardState = 0xD0;
        return 0;
    });
    EXPECT_FALSE(m_Device->DoResetCard(0));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x87");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Reset Timeout, Status=0xd0");
}

TEST_F(PowerControlTest, GroundShortTestAndVoltageAdjustment) {
    struct Row {
        std::uint8_t testerKind;
        std::uint8_t outputVoltage;
        const char* skip;
        bool short5V;
        bool short3V3;
        bool passes;
        const char* message;
        std::vector<std::uint8_t> voltageCodes;
    };
    // The first row has both shorts but skips the test: it passes and the voltage is still
    // adjusted, with code 3. Tester kind 1 passes without an adjustment. A detected short returns
    // before the adjustment, so the failing rows expect no voltage code.
    const std::vector<Row> rows = {
        {2, 1, "1", true, true, true, "", {3}},
        {1, 2, "0", false, false, true, "", {}},
        {4, 2, "0", false, false, true, "", {3}},
        {4, 1, "0", true, false, false, "Detect Card have Power-Ground Short on 5V", {}},
        {4, 1, "0", false, true, false, "Detect Card have Power-Ground Short on 3.3V", {}},
        {4, 1, "0", true, true, false, "Detect Card have Power-Ground Short on 5V & 3.3V.", {}},
    };
    for (const Row& row : rows) {
        SetParam("Options", "SkipPowerGroundShortTest", row.skip);
        StartBench(false, row.testerKind);
        // The shorts belong to the simulated tester, so the started bench's configuration is
        // copied, changed and built again. The output voltage is set after that, on the device the
        // test then uses.
        sim::BenchConfig config = m_Config;
        config.slots[0].tester.short5V = row.short5V;
        config.slots[0].tester.short3V3 = row.short3V3;
        Rebuild(config);
        m_Device->m_TesterVoltage = row.outputVoltage;
        SCOPED_TRACE(row.message);
        EXPECT_EQ(m_Device->DoPowerGroundShortTest(), row.passes);
        if (!row.passes) {
            EXPECT_EQ(m_Device->m_ErrorCode, "M_x01");
            EXPECT_EQ(m_Device->m_ErrorMessage, row.message);
        }
        EXPECT_EQ(VoltageCodes(), row.voltageCodes);
    }
}

TEST_F(PowerControlTest, ShortSeenOnceThenGonePasses) {
    StartBench();
    // Byte 7 of the first answer reports a short and the next answer does not. The count of two
    // shows that a short is confirmed by a second test before the card is failed, so a single bad
    // reading does not reject it.
    Inject("tester:99 answer[7]=1 once");
    EXPECT_TRUE(m_Device->DoPowerGroundShortTest());
    EXPECT_EQ(Slot()->Locked([](sim::SimSlot& s) { return s.tester.shortTests; }), 2u);
}

TEST_F(PowerControlTest, CurrentConversions) {
    struct Row {
        std::uint8_t testerKind;
        std::uint16_t raw;
        std::optional<std::uint16_t> calibration;
        double card;  // mA
        double max;   // mA
    };
    // For tester kind 4 the current is raw * 0.0763 / 100 / 20 * 1000 mA: 0x0400 is 1024, which
    // gives 39.0656. Kind 1 yields half of that, 19.5328. A calibration value is converted the
    // same way and subtracted (0x0044 is 68, giving 2.5942), then 1.3 is added for the card
    // current or 1.25 for the maximum. Without calibration neither correction applies. 0xFF00 is
    // still a valid reading, 2490.432 mA.
    const std::vector<Row> rows = {
        {4, 0x0400, std::nullopt, 39.0656, 39.0656},
        {4, 0x0400, 0x0044, 39.0656 - 2.5942 + 1.3, 39.0656 - 2.5942 + 1.25},
        {1, 0x0400, std::nullopt, 19.5328, 19.5328},
        {1, 0x0400, 0x0044, 19.5328 - 1.2971 + 1.3, 19.5328 - 1.2971 + 1.25},
        {4, 0xFF00, std::nullopt, 65280 * 0.0763 / 100 / 20 * 1000,
         65280 * 0.0763 / 100 / 20 * 1000},
    };
    for (const Row& row : rows) {
        StartBench(false, row.testerKind);
        sim::BenchConfig config = m_Config;
        config.slots[0].tester.cardCurrentRaw = row.raw;
        config.slots[0].tester.peakCurrentRaw = row.raw;
        config.slots[0].tester.calibrationRaw = row.calibration;
        Rebuild(config);
        PowerCardOn();
        SCOPED_TRACE(row.raw);
        double milliamperes = 0;
        const std::uint64_t before = platform::ThreadVirtualElapsedMs();
        ASSERT_TRUE(m_Device->MeasureCardCurrent(milliamperes));
        // Measuring the card current includes two seconds of waiting; a change here changes the
        // length of the steps that use it.
        EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 2000u);
        EXPECT_NEAR(milliamperes, row.card, 1e-4);
        // The peak is read after the buffer is cleared, so it does not rest on what was recorded
        // before.
        ASSERT_TRUE(m_Device->DoClearCurrentBuffer());
        ASSERT_TRUE(m_Device->MeasureMaxCurrent(milliamperes, 0));
        EXPECT_NEAR(milliamperes, row.max, 1e-4);
    }
}

TEST_F(PowerControlTest, InvalidCurrentReadings) {
    StartBench();
    sim::BenchConfig config = m_Config;
    // 0xFFFF is the raw value that counts as no reading. The card current then fails with T_I11
    // and the maximum with T_x15.
    config.slots[0].tester.cardCurrentRaw = 0xFFFF;
    config.slots[0].tester.peakCurrentRaw = 0xFFFF;
    Rebuild(config);
    PowerCardOn();
    // The report is started first, because the test looks for the failure text in it below.
    m_Device->WriteReport("START");
    double milliamperes = 0;
    EXPECT_FALSE(m_Device->MeasureCardCurrent(milliamperes));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_I11");
    EXPECT_EQ(m_Device->m_ErrorMessage, "un-correct Current value (0xFF)");
    EXPECT_NE(ReadFile(ReportPath()).find("un-correct Current value (0xFF)"), std::string::npos);

    ASSERT_TRUE(m_Device->DoClearCurrentBuffer());
    EXPECT_FALSE(m_Device->MeasureMaxCurrent(milliamperes, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_x15");

    // The raw values are still 0xFFFF, so T_I13 and T_I12 show that a failed command is reported
    // as such before its value is judged.
    Inject("tester:A0 status=2 once");
    EXPECT_FALSE(m_Device->MeasureMaxCurrent(milliamperes, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_I13");
    Inject("tester:50/20 status=2 once");
    EXPECT_FALSE(m_Device->MeasureCardCurrent(milliamperes));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_I12");
}

TEST_F(PowerControlTest, BridgeModeSendsNoCardResetAndNoCurrentClear) {
    StartBench(true);
    // PowerCardOn leaves no event of its own, or the empty log expected below would not hold.
    PowerCardOn();
    EXPECT_TRUE(m_Device->DoClearCurrentBuffer());
    // In bridge mode both calls report success without doing anything at the tester, so callers
    // need no special case for it.
    EXPECT_TRUE(m_Device->DoResetCard(1));
    EXPECT_TRUE(PowerLog().empty());
}

TEST_F(PowerControlTest, VoltageAdjustFailure) {
    StartBench();
    // The command is answered, but byte 11 of the answer is 1, and that alone must make the
    // adjustment fail.
    Inject("tester:50/18 answer[11]=1 once");
    EXPECT_FALSE(m_Device->DoAdjustCardVoltage(3));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_x05");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Adjust Card Voltage command Fail");
}

}  // namespace
