// Builders that do more than build and send: retries, sleeps, answer checks, buffers of their
// own, and the commands a bridge does not get.
#include <gtest/gtest.h>

#include <vector>

#include "link_fixture.h"

namespace oxbend_test {
namespace {

// Runs command builders of CTesterCommand against scripted devices and checks what a caller
// notices besides the command bytes: the return value, the number of requests, the virtual time
// spent and the contents of the caller's buffer. Replies queued on a device are used up in order,
// and the default reply answers once the queue is empty. Time is measured as a difference from a
// reading taken just before the call, so what the thread slept earlier does not count.
class BuilderBehaviour : public LinkTest {};

// The default reply never runs out, so every try fails and the limit of ten ends the loop. The
// total fits one wait of 100 ms plus 100 ms for each failed send: 100 + 10 * 100 = 1100.
TEST_F(BuilderBehaviour, SetScanBadParameterAgainstAFailingDeviceTriesTenTimes) {
    m_Tester->SetDefaultReply({.scsiStatus = 2});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    std::uint8_t buffer[512] = {};
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_FALSE(command.SetScanBadParameter(buffer));
    EXPECT_EQ(m_Tester->Requests().size(), 10u);
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 1100u);
}

// Even without a retry the call costs 200 ms, which callers on a tight schedule have to allow for.
TEST_F(BuilderBehaviour, SetScanBadParameterAnsweredAtOnceSleepsTwoHundredMs) {
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    std::uint8_t buffer[512] = {};
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_TRUE(command.SetScanBadParameter(buffer));
    EXPECT_EQ(m_Tester->Requests().size(), 1u);
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 200u);
}

// The two queued failures are of different kinds, a SCSI status and an OS error, and both lead to
// a retry. The third send gets the default reply and succeeds.
TEST_F(BuilderBehaviour, SetScanBadParameterStopsAtTheFirstGoodSend) {
    m_Tester->QueueReply({.scsiStatus = 2});
    m_Tester->QueueReply({.osError = platform::kErrorSemTimeout});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    std::uint8_t buffer[512] = {};
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_TRUE(command.SetScanBadParameter(buffer));
    EXPECT_EQ(m_Tester->Requests().size(), 3u);
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 100u + 2 * 100u + 100u);
}

// The send itself succeeds here, so the false result comes from the answer alone. One non-zero
// byte among 10, 11 and 12 is enough.
TEST_F(BuilderBehaviour, AdjustCardVoltageFailsWhenTheAnswerShowsAnError) {
    for (int errorByte : {10, 11, 12}) {
        std::vector<std::uint8_t> answer(16, 0);
        answer[errorByte] = 0x01;
        m_Tester->QueueReply({.answer = answer});
        CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
        EXPECT_FALSE(command.AdjustCardVoltage(0x10)) << "byte " << errorByte;
    }
    // Other answer bytes do not matter.
    std::vector<std::uint8_t> answer(16, 0xEE);
    // With 0xEE everywhere else, a check that strayed to a neighbouring byte would fail this call.
    answer[10] = answer[11] = answer[12] = 0;
    m_Tester->QueueReply({.answer = answer});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_TRUE(command.AdjustCardVoltage(0x10));
}

// The page is filled with 0xAB first, so the zeros must come from the call. A caller therefore
// never finds old data after a failed read and has to rely on the return value to tell failure
// from an empty page.
TEST_F(BuilderBehaviour, ReadUSBPageZeroFillsEvenWhenTheSendFails) {
    m_Tester->SetDefaultReply({.osError = platform::kErrorDeviceNotConnected});
    std::vector<std::uint8_t> page(600, 0xAB);
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_FALSE(command.ReadUSBPage(page.data(), 528));
    for (std::size_t i = 0; i < 528; ++i) {
        ASSERT_EQ(page[i], 0) << i;
    }
    EXPECT_EQ(page[528], 0xAB);  // nothing beyond the length
}

// The 100 ms pause follows success; a failed send returns at once, with no virtual time spent.
TEST_F(BuilderBehaviour, PowerResetTesterSleepsAfterAGoodSendOnly) {
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_TRUE(command.PowerResetTester(0));
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 100u);

    m_Tester->QueueReply({.scsiStatus = 2});
    before = platform::ThreadVirtualElapsedMs();
    EXPECT_FALSE(command.PowerResetTester(0));
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 0u);
}

// FlushCache is the one call that reaches the bridge, and its timeout is the OS error still
// reported at the end. The two calls after it return true without sending, so true in this mode
// does not prove that the device did anything.
TEST_F(BuilderBehaviour, NotSentInU2AModeKeepsThePreviousOsError) {
    m_Bridge->QueueReply({.osError = platform::kErrorSemTimeout});
    CTesterCommand command(kBridgeDriveNo, LinkMode::kU2A);
    EXPECT_FALSE(command.FlushCache());
    EXPECT_TRUE(command.PowerResetCard(1, 2, 3, true));
    EXPECT_TRUE(command.ClearCurrentBuffer());
    std::uint32_t osError = 0;
    EXPECT_EQ(Hex(LastCommand(command, &osError)),
              Hex(Bytes("08 F2 50 24 01 00 00 00 00 00 00 01")));
    EXPECT_EQ(osError, platform::kErrorSemTimeout);
    EXPECT_EQ(m_Bridge->Requests().size(), 1u);
}

// The caller offers 16 bytes but the bridge is asked for 14, so the last two bytes of the record
// keep what the caller had in them.
TEST_F(BuilderBehaviour, CardDetectAsksForFourteenBytesFromABridge) {
    std::vector<std::uint8_t> answer(16, 0);
    answer[13] = 0x50;
    m_Bridge->QueueReply({.answer = answer});
    std::vector<std::uint8_t> record(16, 0xAB);
    CTesterCommand command(kBridgeDriveNo, LinkMode::kU2A);
    EXPECT_TRUE(command.CardDetect(record.data(), 16));
    EXPECT_EQ(m_Bridge->Requests().back().record.DataTransferLength, 14u);
    EXPECT_EQ(record[13], 0x50);
    EXPECT_EQ(record[14], 0xAB);  // beyond the 14 bytes: untouched
}

// The result of the call is that of the second request. A failure queued for the first one still
// gives true; queued behind a good reply, it lands on the second and gives false.
TEST_F(BuilderBehaviour, SatDeviceResetSendsResetThenResponseRequest) {
    m_Tester->QueueReply({.scsiStatus = 2});  // the reset's own result does not count
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_TRUE(command.SATDeviceReset());
    const auto requests = m_Tester->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Hex(CdbOf(requests[0].record)),
              Hex(Bytes("85 12 00 00 00 00 00 00 00 00 00 00 00 00 08 00")));
    EXPECT_EQ(requests[0].record.DataIn, platform::kDataNone);
    EXPECT_EQ(Hex(CdbOf(requests[1].record)), Hex(Bytes("85 1E")));
    EXPECT_EQ(requests[1].record.DataIn, platform::kDataOut);
    EXPECT_EQ(requests[1].dataOut, std::vector<std::uint8_t>(50, 0));

    m_Tester->QueueReply({});
    m_Tester->QueueReply({.scsiStatus = 2});
    EXPECT_FALSE(command.SATDeviceReset());
}

// The link mode given to the constructor decides how the request is wrapped, while the caller's
// code stays the same. One request on each device shows that neither call leaked to the other
// path.
TEST_F(BuilderBehaviour, SameBuilderInBothModesReachesTheSameDriveThroughDifferentPaths) {
    std::uint8_t buffer[512] = {};
    CTesterCommand tester(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_TRUE(tester.SmartReadData(buffer));
    CTesterCommand bridge(kBridgeDriveNo, LinkMode::kU2A);
    EXPECT_TRUE(bridge.SmartReadData(buffer));
    ASSERT_EQ(m_Tester->Requests().size(), 1u);
    ASSERT_EQ(m_Bridge->Requests().size(), 1u);
    EXPECT_EQ(Hex(CdbOf(m_Bridge->Requests()[0].record)),
              Hex(Bytes("A1 08 0E D0 01 00 4F C2 A0 B0 00 00")));
}

}  // namespace
}  // namespace oxbend_test
