// The tester board's own answers: the USB page and INQUIRY that discovery reads, card detect of
// an empty slot, the recorded power and voltage commands, currents, short test and DEVSLP lines.
#include <gtest/gtest.h>

#include "support/sim_bench_fixture.h"

namespace {

// Each test calls Build before it touches the other members, because the bench and the command do
// not exist until then. Members are destroyed in reverse order of declaration, so the command goes
// first, then the map scope, then the bench, and the virtual time last.
class TesterBoard : public ::testing::Test {
protected:
    void Build(const std::function<void(sim::SlotConfig&)>& change = {}) {
        sim::BenchConfig config = sim_test::OneSlotBench(sim::BenchMode::Tester);
        config.slots[0].tester.number = 12;
        if (change) {
            change(config.slots[0]);
        }
        // The change has to be applied before this point, since the bench is created from the
        // finished configuration. The command comes last because its drive number and link mode
        // are read from the bench.
        bench = sim::Bench::Create(config);
        mode.emplace(*bench);
        command.emplace(sim_test::DriveNumber(*bench, 1), sim_test::LinkModeOf(*bench));
    }
    // The lambda returns the tester state by value, so the copy is taken inside the Locked call
    // and the checks afterwards work on a snapshot.
    sim::TesterState State() {
        return bench->Slot(1)->Locked([](sim::SimSlot& slot) { return slot.tester; });
    }

    platform::VirtualTimeScope virtualTime;
    std::unique_ptr<sim::Bench> bench;
    std::optional<sim_test::MapScope> mode;
    std::optional<CTesterCommand> command;
};

TEST_F(TesterBoard, UsbPageAndInquiryIdentifyTheTester) {
    Build([](sim::SlotConfig& slot) { slot.tester.calibrationRaw = 0x0044; });
    std::uint8_t page[528];
    ASSERT_TRUE(command->ReadUSBPage(page, 528));
    // Both identifiers are stored low byte first: 0xFE at 8 and 0x13 at 9 give 0x13FE.
    EXPECT_EQ(page[8] | page[9] << 8, 0x13FE);
    EXPECT_EQ(page[10] | page[11] << 8, 0x5200);
    EXPECT_EQ(page[118], '0');
    // The tester number appears as a hexadecimal digit, so 12 reads as 'C', with the '0' two bytes
    // before it.
    EXPECT_EQ(page[120], 'C');  // tester 12
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page + 196), 6), "VELMOR");
    EXPECT_EQ(page[256], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page + 458), 4), "TUCR");
    // Unlike the identifiers above, the calibration value is stored high byte first: 0x0044 is
    // 0x00 at 462 and 0x44 at 463.
    EXPECT_EQ(page[462] << 8 | page[463], 0x44);
    EXPECT_EQ(page[484], 4);
    EXPECT_EQ(page[486], 1);
    std::uint8_t inquiry[50];
    ASSERT_TRUE(command->Inquiry(inquiry));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry + 16), 12), "SATA3-TESTER");
    std::uint8_t version[16];
    ASSERT_TRUE(command->GetTesterFWVersion(version));
    EXPECT_EQ(version[8], 3);
    EXPECT_EQ(version[9], 0x08);
}

TEST_F(TesterBoard, EmptySlotStaysPendingWithoutDevice) {
    Build([](sim::SlotConfig& slot) {
        slot.drive.present = false;
        // The kind is changed together with the missing drive; the INQUIRY text checked at the end
        // is the 13-character one, not the 12-character one of the default bench.
        slot.tester.kind = 1;
    });
    std::uint8_t record[16];
    ASSERT_TRUE(command->CardDetect(record, 16));
    EXPECT_EQ(record[5], 4);
    EXPECT_NE(record[7], 0);
    EXPECT_EQ(record[8], 0x00);
    std::uint8_t page[528];
    ASSERT_TRUE(command->ReadUSBPage(page, 528));
    EXPECT_EQ(page[486], 3);  // no card detected
    std::uint8_t identify[512];
    // IDENTIFY needs a drive to answer it and fails here, while the commands the board answers
    // itself succeed before and after it.
    EXPECT_FALSE(command->IdentifyDevice(identify));
    std::uint8_t inquiry[50];
    ASSERT_TRUE(command->Inquiry(inquiry));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry + 16), 13), "SATA TESTER-S");
}

TEST_F(TesterBoard, RecordsThePowerBytesItWasSent) {
    Build();
    ASSERT_TRUE(command->PowerResetCard(96, 0, 1, true));
    ASSERT_TRUE(command->PowerResetTester(0x30));
    ASSERT_TRUE(command->AdjustCardVoltage(3));
    ASSERT_TRUE(command->DisableDEVSLP(2));
    ASSERT_TRUE(command->DEVSLP_SET_Feature(1));
    const sim::TesterState state = State();
    // Five commands were sent, but just the two resets enter the power log, in the order sent; the
    // voltage code and the two DEVSLP values are kept in fields of their own.
    ASSERT_EQ(state.powerLog.size(), 2u);
    EXPECT_EQ(state.powerLog[0].kind, sim::PowerEvent::Kind::ResetCard);
    EXPECT_EQ(state.powerLog[0].delay, 96);
    EXPECT_EQ(state.powerLog[0].switchBoard, 1);
    EXPECT_EQ(state.powerLog[0].br6120Flag, 1);
    EXPECT_EQ(state.powerLog[1].kind, sim::PowerEvent::Kind::ResetTester);
    EXPECT_EQ(state.powerLog[1].mode, 0x30);
    EXPECT_EQ(state.voltageCodes, std::vector<std::uint8_t>{3});
    EXPECT_EQ(state.devSleepLine, 2);
    EXPECT_EQ(state.devSleepFeature, 1);
    // The card reset power-cycled the controller: locked again.
    EXPECT_EQ(sim_test::ReadCardState(*command, sim::BenchMode::Tester), 0x51);
}

TEST_F(TesterBoard, CurrentsAndShortTest) {
    Build([](sim::SlotConfig& slot) {
        // The card current and the peak differ, so an answer that mixed them up would fail.
        slot.tester.cardCurrentRaw = 0x0400;
        slot.tester.peakCurrentRaw = 0x0900;
        slot.tester.short5V = true;
    });
    std::uint8_t answer[16];
    ASSERT_TRUE(command->GetCardCurrent(answer, 16));
    // The card current sits at bytes 10 and 11 and the peak at bytes 0 and 1, both high byte
    // first.
    EXPECT_EQ(answer[10] << 8 | answer[11], 0x0400);
    ASSERT_TRUE(command->GetMaxCurrent(answer, 16));
    EXPECT_EQ(answer[0] << 8 | answer[1], 0x0900);
    // The station's clear is not sent behind a bridge, but a tester takes it.
    std::uint8_t clear[16] = {0x08, 0xF2, 0x50, 0x24, 0x01, 0, 0, 0, 0, 0, 0, 0x01};
    ASSERT_EQ(command->SendPassThroughDirect(command->GetDriveNo(), clear, 1, answer, 16, 900), 0);
    ASSERT_TRUE(command->GetMaxCurrent(answer, 16));
    // Clearing the peak does not bring it to zero: it falls from 0x0900 to the present card
    // current, 0x0400.
    EXPECT_EQ(answer[0] << 8 | answer[1], 0x0400);
    ASSERT_TRUE(command->Power_Ground_Short(answer, 16));
    EXPECT_EQ(answer[7], 1);
    EXPECT_EQ(answer[8], 0);
    ASSERT_TRUE(command->PowerOnOff(0, 48, 0, 0));
    ASSERT_TRUE(command->GetCardCurrent(answer, 16));
    EXPECT_EQ(answer[10] << 8 | answer[11], 0);  // no supply, no current
}

TEST_F(TesterBoard, UnknownClassOrFunctionIsRefused) {
    Build();
    std::uint8_t answer[16];
    const std::uint8_t unknownClass[16] = {0x08, 0xF2, 0x77};
    const std::uint8_t unknownFunction[16] = {0x08, 0xF2, 0x50, 0x7E};
    // A refused command returns 2, where the accepted one above returned 0. The first block has an
    // unknown third byte; the second has the known class 0x50 with an unknown function after it.
    EXPECT_EQ(command->SendPassThroughDirect(command->GetDriveNo(), unknownClass, 1, answer, 16, 9),
              2);
    EXPECT_EQ(
        command->SendPassThroughDirect(command->GetDriveNo(), unknownFunction, 1, answer, 16, 9),
        2);
}

}  // namespace
