/*
 * Checks how the controller chip is identified and how its eFuses are read and cut, on a simulated
 * drive. Each test starts a bench with chosen chip values, calls CheckICVersion, CheckEFuseInfo or
 * CutEFuse on m_Device, and compares the result, the error fields and the report. Register
 * 0x04002400 is read as well, because its value differs between calls that ran to their end and
 * calls that stopped early. Cut fuses stay cut within a bench, so the order of calls inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "steps_fixture.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::StepsTest;

class EFuseIcTest : public StepsTest {
protected:
    // Reads the register from the simulated drive itself and not through the device's commands, so
    // the check sends nothing that could change the state or use up an injected fault.
    std::uint32_t Register(std::uint32_t address) {
        return Slot().Locked([&](sim::SimSlot& s) { return s.drive.ReadRegister(address); });
    }
};

TEST_F(EFuseIcTest, IcVersionCodesSetTheirFlags) {
    struct Row {
        std::uint8_t byte6;
        const char* line;
        bool passes, vl7040, qn3318, br6120;
    };
    // The low two bits select the chip: 0x04 has 0 there and counts as VL7040. 0x07 has 3 there
    // and is unknown, but the report prints the whole value, 0x7. QN3318 is recognised and
    // flagged, yet still fails the check.
    const std::vector<Row> rows = {
        {0x00, "   IC Ver: VL7040 \r\n", true, true, false, false},
        {0x04, "   IC Ver: VL7040 \r\n", true, true, false, false},  // upper bits ignored
        {0x01, "   IC Ver: QN3318 \r\n", false, false, true, false},
        {0x02, "   IC Ver: BR6120 \r\n", true, true, false, true},
        {0x03, "   IC Ver: unKnown-0x3 \r\n", false, false, false, false},
        {0x07, "   IC Ver: unKnown-0x7 \r\n", false, false, false, false},
    };
    for (const Row& row : rows) {
        StartBench(sim::BenchMode::Tester,
                   [&](sim::SlotConfig& s) { s.drive.icVersionCode = row.byte6; });
        // Emptied so that the check below shows what this call did. A refused chip returns false
        // without setting an error code, so a caller cannot rely on the code alone to see the
        // failure.
        m_Device->m_ErrorCode = "";
        EXPECT_EQ(m_Device->CheckICVersion(), row.passes) << int(row.byte6);
        EXPECT_EQ(m_Device->m_ICIsVL7040, row.vl7040);
        EXPECT_EQ(m_Device->m_ICIsQN3318, row.qn3318);
        EXPECT_EQ(m_Device->m_ICIsBR6120, row.br6120);
        EXPECT_EQ(m_Device->m_ErrorCode, "");
        const std::string report = Report();
        EXPECT_NE(report.find(row.line), std::string::npos) << report;
        EXPECT_EQ(report.find("Check ICVer. OK, Total take") != std::string::npos, row.passes);
        EXPECT_EQ(Register(0x04002400), 0u);
    }
}

TEST_F(EFuseIcTest, IcVersionReadFailureKeepsTheFlagsAndTheAccessRegister) {
    StartBench();
    // Set beforehand to show that a failed read does not clear the result of an earlier check.
    m_Device->m_ICIsQN3318 = true;
    Slot().InjectFault(oxbend_test::ParsedFault("ata:21/61 status=2 once"));
    EXPECT_FALSE(m_Device->CheckICVersion());
    EXPECT_EQ(m_Device->m_ErrorCode, "I_S34");
    EXPECT_TRUE(m_Device->m_ICIsQN3318);
    // After a failed read the register holds 3, whereas a call that got its answer leaves 0, even
    // for a refused chip.
    EXPECT_EQ(Register(0x04002400), 3u);
    EXPECT_NE(Report().find("Error Message : Read4ByteReg command Failed !!"), std::string::npos);
}

TEST_F(EFuseIcTest, IdentityModeDecodesTheDieAndChecksIt) {
    StartBench();  // die identity words 0x4A8C2105 and 0x2AB
    ASSERT_TRUE(m_Device->CheckEFuseInfo(0, false, false, false)) << m_Device->m_ErrorMessage;
    // Worked on 0x4A8C2105: Y is the low six bits, 5. X begins at bit 6: 0x2105 >> 6 is 0x84,
    // whose low seven bits give 4. The wafer begins at bit 13 and is 1.
    EXPECT_EQ(m_Device->m_EFuseYCoordination, 0x05);
    EXPECT_EQ(m_Device->m_EFuseXCoordination, 0x04);
    EXPECT_EQ(m_Device->m_EFuseWaferId, 0x01);
    // Bits 18 to 23 of the first word give 0x23, and bits 24 to 29 give 0x0A.
    EXPECT_EQ(m_Device->m_EFuseLotId4, 0x23);
    EXPECT_EQ(m_Device->m_EFuseLotId3, 0x0A);
    // This field spans both words: the 0xB is shifted up by two to 0x2C, and the 1 fills the low
    // bits.
    EXPECT_EQ(m_Device->m_EFuseLotId2, 0x2D);  // bits 30-31 = 1, bits 0-3 of the second = 0xB
    // The rest of the second word: 0x2AB >> 4 = 0x2A.
    EXPECT_EQ(m_Device->m_EFuseLotId1, 0x2A);
    EXPECT_EQ(m_Device->m_EFuseTrimGoodDie, 1);
    const std::string report = Report();
    for (const char* line :
         {"[ Success ] eFuse Info \r\n", "    UART : Enable \r\n", "    JTAG : Enable \r\n",
          "Get Controller ID : 05_04_01_23_0A_2D_2A", "    Lot ID 2 : 2d \r\n",
          "    CTL Version : 02 \r\n", "[ Success ] Check eFuse OK, Total take "}) {
        EXPECT_NE(report.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(Register(0x04002400), 0u);
}

TEST_F(EFuseIcTest, IdentityChecksInTheirOrder) {
    struct Row {
        std::uint32_t id1;
        bool trim;
        std::uint8_t ctl;
        const char* message;  // nullptr: passes
    };
    // Each failing row breaks one field and leaves the others valid: 0x4A8C2005 lacks bit 8, so X
    // becomes 0 while the wafer stays 1. The trim mark is demanded by version: without it CTL
    // version 2 fails and version 1 passes.
    const std::vector<Row> rows = {
        {0x4A8C2105, false, 2, "Trim good die Must be one 00"},
        {0x4A8C2105, false, 1, nullptr},
        {0x4A8C2100, true, 2, "Y Coordination Must not be zero 00"},
        {0x4A8C2005, true, 2, "X Coordination Must not be zero 00"},
        {0x4A8C0105, true, 2, "Wafer ID Must not be zero 00"},
        {0x4A002105, true, 2, "Lot ID 4 Must not be zero 00"},
        {0x408C2105, true, 2, "Lot ID 3 Must not be zero 00"},
    };
    for (const Row& row : rows) {
        StartBench(sim::BenchMode::Tester, [&](sim::SlotConfig& s) {
            s.drive.dieIdentity1 = row.id1;
            s.drive.trimGoodDie = row.trim;
            s.drive.ctlVersion = row.ctl;
        });
        const bool passed = m_Device->CheckEFuseInfo(0, false, false, false);
        EXPECT_EQ(passed, row.message == nullptr) << std::hex << row.id1;
        if (row.message != nullptr) {
            EXPECT_EQ(m_Device->m_ErrorCode, "M_D52");
            EXPECT_EQ(m_Device->m_ErrorMessage, row.message);
            EXPECT_EQ(Register(0x04002400), 3u);
        }
    }
}

TEST_F(EFuseIcTest, QuietIdentityModeWritesFourLinesAndChecksNothing) {
    // A first word of 0 would fail the Y check in the full identity mode, so the pass shows that
    // the quiet mode skips the checks.
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& s) { s.drive.dieIdentity1 = 0; });
    ASSERT_TRUE(m_Device->CheckEFuseInfo(0, true, false, false));
    const std::string report = Report();
    EXPECT_EQ(report.find("UART"), std::string::npos);
    EXPECT_EQ(report.find("Y Coordination"), std::string::npos);
    // The last two fields are not zero because they draw on the second word, 0x2AB: 0xB << 2 =
    // 0x2C and 0x2AB >> 4 = 0x2A.
    EXPECT_NE(report.find("Get Controller ID : 00_00_00_00_00_2C_2A"), std::string::npos);
    EXPECT_NE(report.find("Check eFuse OK"), std::string::npos);
    EXPECT_EQ(Register(0x04002400), 3u);
}

TEST_F(EFuseIcTest, CutDisablesThePortsAndThePortModeChecksThem) {
    // The cut depends on this type. Without it CutEFuse returns true but cuts nothing, as the next
    // test shows.
    SetParam("Device Info", "ControllerType", "BR6120");
    StartBench();
    // The third argument demands a disabled UART, which a fresh drive does not have. After the cut
    // the same demand passes, and the opposite one fails at the end of this test.
    EXPECT_FALSE(m_Device->CheckEFuseInfo(1, false, true, false));
    EXPECT_EQ(m_Device->m_ErrorCode, "M_D53");
    EXPECT_EQ(m_Device->m_ErrorMessage, "UART Must be Disable");
    ASSERT_TRUE(m_Device->CutEFuse(true, true, false)) << m_Device->m_ErrorMessage;
    ASSERT_TRUE(m_Device->CheckEFuseInfo(1, false, true, true)) << m_Device->m_ErrorMessage;
    const std::string report = Report();
    for (const char* line : {"     Do Cut UART...", "     UART DISABLE", "     Do Cut JTAG...",
                             "[ Success ] Do Cut_EFuse Pass.", "     Check UART information Pass.",
                             "     Check JTAG information Pass."}) {
        EXPECT_NE(report.find(line), std::string::npos) << line;
    }
    // The fuses are permanent: a second cut finds both ports disabled and sends nothing.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:31/27 status=2 always"));
    EXPECT_TRUE(m_Device->CutEFuse(true, true, false));
    EXPECT_FALSE(m_Device->CheckEFuseInfo(1, false, false, true));
    EXPECT_EQ(m_Device->m_ErrorMessage, "UART Must be Enable");
}

TEST_F(EFuseIcTest, CutWithoutTheControllerTypeSendsNothing) {
    StartBench();
    Slot().InjectFault(oxbend_test::ParsedFault("ata:31/27 status=2 always"));
    // The call passes although each cut command would fail, so none was sent. True therefore does
    // not prove that a port is disabled; the port mode of CheckEFuseInfo tells that.
    ASSERT_TRUE(m_Device->CutEFuse(true, true, false));
    const std::string report = Report();
    EXPECT_NE(report.find("   Current eFuse Info: \r\n[ Success ] Do Cut_EFuse Pass."),
              std::string::npos)
        << report;
}

TEST_F(EFuseIcTest, CutRetriesThreeTimesInAllAcrossBothFuses) {
    SetParam("Device Info", "ControllerType", "BR6120");
    StartBench();
    // UART fails twice then takes; JTAG then fails twice: the third restart is the last.
    Slot().InjectFault(oxbend_test::ParsedFault("cdb:08F2710331270100 status=2 times=2"));
    Slot().InjectFault(oxbend_test::ParsedFault("cdb:08F2710331270101 status=2 times=2"));
    // The two fuses share one budget of resets. UART fails twice and takes two, JTAG's first
    // failure takes the third, and its second failure finds none left. With three for each fuse
    // both cuts would have succeeded.
    EXPECT_FALSE(m_Device->CutEFuse(true, true, false));
    EXPECT_EQ(m_Device->m_ErrorCode, "T_x18");
    EXPECT_EQ(m_Device->m_ErrorMessage, "issue DoCut_EFuse command failed_JTAG DISABLE !");
    const std::size_t resets = Slot().Locked([](sim::SimSlot& s) {
        std::size_t count = 0;
        for (const auto& event : s.tester.powerLog) {
            // Counts card resets only, as the log can hold other kinds of power events.
            count += event.kind == sim::PowerEvent::Kind::ResetCard ? 1 : 0;
        }
        return count;
    });
    EXPECT_EQ(resets, 3u);
    // The UART fuse is cut although the call as a whole failed. A false return does not mean that
    // the drive is unchanged.
    EXPECT_TRUE(Slot().Locked([](sim::SimSlot& s) { return s.drive.config.uartFused; }));
    EXPECT_FALSE(Slot().Locked([](sim::SimSlot& s) { return s.drive.config.jtagFused; }));
}

}  // namespace
