/*
 * Checks the tester's firmware version test and its information page against a simulated tester of
 * varying kind and version. Each row starts a new bench with its own tester settings, then reads
 * the version or page through the device and compares the members it fills.
 */
#include <gtest/gtest.h>

#include <vector>

#include "steps_fixture.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::StepsTest;

class TesterInfoTest : public StepsTest {};

TEST_F(TesterInfoTest, MinimumFirmwareComparesAsNumbers) {
    struct Row {
        std::uint8_t kind, major, minor;
        const char* text;
        bool passes;
    };
    // The major number prints in decimal and the minor byte as two hex digits, so 0x10 reads "10"
    // and ranks above 0x08. Kind 4 passes from 3.08 and kind 2 from 1.33.
    const std::vector<Row> rows = {
        {4, 3, 0x07, "3.07", false},  {4, 3, 0x08, "3.08", true},  {4, 3, 0x10, "3.10", true},
        {4, 10, 0x00, "10.00", true},  // as text "10.00" would sort below "3.08"
        {2, 1, 0x33, "1.33", true},   {2, 1, 0x32, "1.32", false}, {1, 2, 0x00, "2.00", true},
    };
    for (const Row& row : rows) {
        StartBench(sim::BenchMode::Tester, [&](sim::SlotConfig& s) {
            s.tester.kind = row.kind;
            s.tester.fwMajor = row.major;
            s.tester.fwMinor = row.minor;
        });
        EXPECT_EQ(m_Device->CheckTesterFWVersion(false), row.passes) << row.text;
        EXPECT_EQ(m_Device->m_TesterFWVersion, row.text);
        EXPECT_EQ(m_Device->m_TesterKind, row.kind);
        // With true as its argument the check succeeds for every row, even for the versions
        // refused just above.
        EXPECT_TRUE(m_Device->CheckTesterFWVersion(true));
    }
}

TEST_F(TesterInfoTest, FailedVersionReadGivesZeroWhichEveryMinimumRefuses) {
    StartBench();
    Slot().InjectFault(oxbend_test::ParsedFault("tester:50/30 status=2 always"));
    EXPECT_EQ(m_Device->GetTesterFWVersionText(), "0.00");
    EXPECT_FALSE(m_Device->CheckTesterFWVersion(false));
    // The version fault is still active here, yet the page read reports its own command's failure.
    Slot().InjectFault(oxbend_test::ParsedFault("tester:A0 status=2 always"));
    EXPECT_FALSE(m_Device->ReadTesterInfoPage());
    EXPECT_EQ(m_Device->m_ErrorCode, "T_A13");
    EXPECT_EQ(m_Device->m_ErrorMessage, "issue ReadUSBPage command failed.");
}

TEST_F(TesterInfoTest, InfoPageStoresTheUsbGenerationOnRecentSata3Testers) {
    struct Row {
        std::uint8_t kind, major, minor;
        std::uint32_t expected;
    };
    // The bench offers generation 3 in every row, so an expected 0 means the value was not stored.
    // Kind 4 stores it at 3.08 but neither at 3.02 nor at 4.01, so a higher major number alone
    // does not qualify. The call succeeds either way.
    const std::vector<Row> rows = {
        {4, 3, 0x08, 3}, {4, 3, 0x02, 0}, {4, 4, 0x01, 0}, {3, 3, 0x03, 3}, {1, 3, 0x08, 0},
    };
    for (const Row& row : rows) {
        StartBench(sim::BenchMode::Tester, [&](sim::SlotConfig& s) {
            s.tester.kind = row.kind;
            s.tester.fwMajor = row.major;
            s.tester.fwMinor = row.minor;
            s.tester.usbGeneration = 3;
        });
        ASSERT_TRUE(m_Device->ReadTesterInfoPage());
        EXPECT_EQ(m_Device->m_TesterUSBGen, row.expected)
            << int(row.kind) << " " << int(row.major) << "." << int(row.minor);
    }
}

}  // namespace
