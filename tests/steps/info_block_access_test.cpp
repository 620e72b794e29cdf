// Raw access to the drive's information area: the info block written and read back, the SMART data
// with the drive's current info block, the SMART entry table, and each failure with the id of the
// read or write that failed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bring_up_fixture.h"
#include "support/fault_rule_helpers.h"

namespace {

// The bring-up fixture takes the bench mode as its parameter.
class InfoBlockAccess : public steps_test::BringUpTest {
protected:
    CSlotDevice& Start() {
        return BringUpTest::Start([](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Flash;
            slot.drive.smartSpareBlocks = 30;
        });
    }
    void Inject(const char* rule) { Slot().InjectFault(oxbend_test::ParsedFault(rule)); }
    bool HasFailureBlock(const std::string& code) {
        return Report().find("             Error Code : " + m_Device->GetErrorCodeNumber(code) +
                             " \r\n") != std::string::npos;
    }
};

TEST_P(InfoBlockAccess, InfoBlockRoundTripsAndSmartReplacesTheContextsBlock) {
    CSlotDevice& device = Start();
    std::uint8_t block[512] = {};
    for (int i = 0; i < 512; ++i) {
        block[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    ASSERT_TRUE(device.ReadWriteInfoBlock(block, true)) << device.m_ErrorMessage;
    std::uint8_t back[512] = {};
    ASSERT_TRUE(device.ReadWriteInfoBlock(back, false)) << device.m_ErrorMessage;
    EXPECT_EQ(std::memcmp(back, block, 512), 0);

    std::memset(device.m_InfoBlock, 0xEE, 512);
    std::uint8_t smart[512] = {};
    ASSERT_TRUE(device.DoSmartReadData(smart)) << device.m_ErrorMessage;
    EXPECT_EQ(std::memcmp(device.m_InfoBlock, block, 512), 0);
    EXPECT_EQ(smart[2 + 24], 0xB4);  // the spare-block attribute, third in the entry table
    EXPECT_EQ(smart[2 + 24 + 5], 30);

    std::uint8_t entries[512] = {};
    ASSERT_TRUE(device.ReadSmartEntry(entries)) << device.m_ErrorMessage;
    EXPECT_EQ(entries[32], 0xB4);
    EXPECT_EQ(entries[40] | entries[41] << 8, 0x0305);

    std::memset(device.m_InfoBlock, 0, 512);
    ASSERT_TRUE(device.ReadDeviceInfoBlock()) << device.m_ErrorMessage;
    EXPECT_EQ(std::memcmp(device.m_InfoBlock, block, 512), 0);
}

// Each failure names its own command, whatever id an earlier step left; every one but the AP
// key's writes the failure block.
TEST_P(InfoBlockAccess, FailuresCarryTheIdOfTheFailedCommand) {
    struct Case {
        const char* fault;
        int operation;  // 0 write, 1 read, 2 SMART data, 3 SMART entries, 4 device info block
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"ata:31/25 status=2 once", 0, "I_x10", "Issue DirectWriteInfoBlock Command Fail"},
        {"ata:21/28 status=2 once", 1, "I_x45", "Issue DirectReadInfoBlock Command Fail"},
        {"ata:21/28 status=2 once", 2, "I_x45", "Issue DirectReadInfoBlock Command Failed"},
        {"ata:B0 status=2 once", 2, "I_x72", "Issue SMART_READ_DATA Command Failed"},
        {"ata:21/28 status=2 once", 3, "I_x45",
         "Issue DirectReadInfoBlock Smart Entry Command Failed"},
        {"ata:21/28 status=2 once", 4, "I_x45", "Issue DirectReadInfoBlock Command Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault + std::string(" ") + std::to_string(c.operation));
        CSlotDevice& device = Start();
        device.m_ErrorCode = "P_B03";
        Inject(c.fault);
        std::uint8_t buffer[512] = {};
        const bool passed = c.operation == 0   ? device.ReadWriteInfoBlock(buffer, true)
                            : c.operation == 1 ? device.ReadWriteInfoBlock(buffer, false)
                            : c.operation == 2 ? device.DoSmartReadData(buffer)
                            : c.operation == 3 ? device.ReadSmartEntry(buffer)
                                               : device.ReadDeviceInfoBlock();
        EXPECT_FALSE(passed);
        EXPECT_EQ(device.m_ErrorCode, c.code);
        EXPECT_EQ(device.m_ErrorMessage, c.message);
        EXPECT_TRUE(HasFailureBlock(c.code));
    }
}

// A failed page-0 read ends the SMART read before the SMART command goes out: a fault waiting for
// that command is still there afterwards.
TEST_P(InfoBlockAccess, SmartDataStopsAfterAFailedInfoBlockRead) {
    CSlotDevice& device = Start();
    Inject("ata:21/28 status=2 once");
    Inject("ata:B0 status=2 once");
    std::uint8_t buffer[512] = {};
    EXPECT_FALSE(device.DoSmartReadData(buffer));
    EXPECT_EQ(device.m_ErrorMessage, "Issue DirectReadInfoBlock Command Failed");
    EXPECT_FALSE(device.DoSmartReadData(buffer));
    EXPECT_EQ(device.m_ErrorMessage, "Issue SMART_READ_DATA Command Failed");
    EXPECT_TRUE(device.DoSmartReadData(buffer));
}

TEST_P(InfoBlockAccess, AFailedUnlockSetsOnlyItsMessage) {
    CSlotDevice& device = Start();
    Inject("ata:E0 status=2 always");
    EXPECT_FALSE(device.ReadDeviceInfoBlock());
    EXPECT_EQ(device.m_ErrorMessage, "Issue APKey Command Failed_GetInfoBlock");
    std::uint8_t buffer[512] = {};
    EXPECT_FALSE(device.ReadSmartEntry(buffer));
    EXPECT_EQ(device.m_ErrorCode, "I_x01");
    EXPECT_EQ(Report().find("Error Code"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, InfoBlockAccess,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
