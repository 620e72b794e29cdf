// The Set Param page's card read-out on the simulated bench in both modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bring_up_fixture.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

class CardInformation : public BringUpTest {
protected:
    bool Tester() const { return GetParam() == sim::BenchMode::Tester; }
    void Inject(const std::string& rule) { Slot().InjectFault(oxbend_test::ParsedFault(rule)); }
    sim::CodeState Code() {
        return Slot().Locked([](sim::SimSlot& slot) { return slot.drive.code; });
    }
    std::vector<sim::PowerEvent> PowerLog() {
        return Slot().Locked([](sim::SimSlot& slot) { return slot.tester.powerLog; });
    }
    CSlotDevice& StartAt(const std::string& station, sim::CodeState code) {
        SetStation(station);
        return Start([code](sim::SlotConfig& slot) { slot.drive.powerOnCode = code; });
    }
};

TEST_P(CardInformation, LeavesTheFlashIdentityAndTheDriveOff) {
    struct Case {
        const char* station;
        sim::CodeState code;
        std::uint8_t keep;
        sim::CodeState after;
    };
    const Case cases[] = {
        // Boot code at MP: the PRAM code is loaded directly (burner code runs it).
        {"MP", sim::CodeState::Boot, 0, sim::CodeState::Burner},
        // Flash code at MP: forced to boot code, then the PRAM code.
        {"MP", sim::CodeState::Flash, 0, sim::CodeState::Burner},
        // Flash code kept at the page's wish, and at QC: examined on the flash code.
        {"MP", sim::CodeState::Flash, 1, sim::CodeState::Flash},
        {"QC", sim::CodeState::Flash, 0, sim::CodeState::Flash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.station << " code " << static_cast<int>(c.code)
                                          << " keep " << int{c.keep});
        CSlotDevice& device = StartAt(c.station, c.code);
        device.SetTestStation(device.m_StationNumber);
        device.m_KeepRunningCode = c.keep;
        if (Tester()) {
            // A cold drive: the read-out powers it itself.
            Slot().Locked([](sim::SimSlot& slot) {
                slot.drive.PowerOff();
                return 0;
            });
        }
        ASSERT_TRUE(device.GetCardInfomation(true, 0, "", false))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        EXPECT_TRUE(m_MessageBoxes.Texts().empty());
        EXPECT_EQ(device.m_FlashIdText, "98 3c 98 b3 76 72 08");
        EXPECT_EQ(device.m_TextTable[0], "98 3c 98 b3 76 72 08");
        EXPECT_EQ(device.m_FlashIdTable[8 * 9], 0x98);  // the fourth CE: bank 1 of channel 1
        EXPECT_EQ(device.m_CECount, 4u);
        if (Tester()) {
            EXPECT_EQ(device.m_TesterKind, 4u);
            EXPECT_EQ(device.m_TesterVoltage, 1u);
            ASSERT_FALSE(PowerLog().empty());
            EXPECT_EQ(PowerLog().back().kind, sim::PowerEvent::Kind::PowerOnOff);
            EXPECT_EQ(PowerLog().back().action, 0);  // off at the end
            EXPECT_FALSE(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.Powered(); }));
        } else {
            // Behind a bridge: no power, no tester page, the drive stays on.
            EXPECT_EQ(device.m_TesterKind, 0u);
            EXPECT_TRUE(PowerLog().empty());
            EXPECT_EQ(Code(), c.after);
        }
    }
}

TEST_P(CardInformation, FailuresShowTheirBox) {
    struct Case {
        const char* name;
        sim::CodeState code;
        std::string fault;
        const char* box;
    };
    const std::string nameRead =
        Tester() ? "tester:50/60 status=2 always" : "ata:EC status=2 always";
    const Case cases[] = {
        {"firmware name unreadable", sim::CodeState::Boot, nameRead, "Check FW version Failed !!!"},
        {"flash IDs unreadable", sim::CodeState::Flash, "ata:21/14 status=2 always",
         "GetCardInfomation Failed !!!\r\n"},
        {"no firmware image", sim::CodeState::Boot, "", "ISP Failed.\r\n "},
        {"force to boot refused", sim::CodeState::Flash, "ata:31/60 status=2 always",
         "Force To Boot Code Failed !!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSlotDevice& device = StartAt("MP", c.code);
        if (c.fault.empty()) {
            std::filesystem::remove(Root() / "FW" / "MP" / "mp.bin");
        } else {
            Inject(c.fault);
        }
        EXPECT_FALSE(device.GetCardInfomation(true, 0, "", false));
        ASSERT_FALSE(m_MessageBoxes.Texts().empty());
        EXPECT_EQ(m_MessageBoxes.Texts().back(), c.box);
        StoreImage(steps_test::BringUpPramCode());
    }
}

// Only a tester board has a tester page and powers the card.
class CardInformationOnTester : public CardInformation {
protected:
    void SetUp() override {
        static const sim::BenchMode kTester = sim::BenchMode::Tester;
        SetParam(&kTester);
        CardInformation::SetUp();
    }
};

TEST_F(CardInformationOnTester, TesterPageAndSelfBurnIn) {
    CSlotDevice& device = StartAt("MP", sim::CodeState::Boot);
    Inject("tester:A0 status=2 always");
    EXPECT_FALSE(device.GetCardInfomation(true, 0, "", false));
    EXPECT_EQ(device.m_ErrorCode, "T_A13");
    EXPECT_EQ(device.m_ErrorMessage, "issue ReadUSBPage command failed.");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : issue ReadUSBPage command failed."));

    // A ready card whose record carries the self burn-in mark AB CD is switched off.
    SetStation("MP");
    CSlotDevice& burning = Start([](sim::SlotConfig& slot) {
        slot.drive.powerOnCode = sim::CodeState::SelfBurnIn;
        slot.stuckCardState = 0x50;
    });
    EXPECT_FALSE(burning.GetCardInfomation(true, 0, "", false));
    EXPECT_EQ(burning.m_ErrorCode, "M_A31");
    EXPECT_EQ(burning.m_ErrorMessage, "Device run on Self Burnin Code");
    EXPECT_FALSE(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.Powered(); }));
    EXPECT_TRUE(m_MessageBoxes.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(BothModes, CardInformation,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
