// The send path: record layout, open and error-31 retries, result codes, path choice by mode,
// and what GetLastAPCommand reports afterwards.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "link_fixture.h"

namespace oxbend_test {
namespace {

using platform::PassThroughRecord;

// The tests look at how these bytes travel, not at what they command; the non-zero byte 11 exposes
// a copy that stops early.
constexpr std::uint8_t kSomeCdb[16] = {0x08, 0xF2, 0x71, 0x01, 0xEC, 0x00, 0x01, 0x00,
                                       0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};

TEST(FillPassThroughDirect, LaysOutTheEightyByteRecord) {
    PassThroughRecord record;
    // The record starts as garbage so that each zero checked below has to be written by the
    // function.
    std::memset(&record, 0xCC, sizeof(record));
    ASSERT_EQ(
        CTesterCommand::FillPassThroughDirect(record, 16, kSomeCdb, platform::kDataIn, 512, 900),
        0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    // Fields are little-endian: 512 shows as 00 02 in bytes 12-13, and 900 (0x384) as 84 03 in
    // bytes 16-17.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 44);
    EXPECT_EQ(bytes[2], 0);  // ScsiStatus
    EXPECT_EQ(bytes[3] | bytes[4] | bytes[5], 0);
    EXPECT_EQ(bytes[6], 16);
    EXPECT_EQ(bytes[7], 24);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 512);
    EXPECT_EQ(bytes[16] | (bytes[17] << 8), 900);
    EXPECT_EQ(bytes[20], 0);  // the buffer pointer is the caller's to set
    // The sense area starts at 48, after the CDB in bytes 28-43, and everything from 44 to the end
    // must be zero.
    EXPECT_EQ(bytes[24], 48);
    EXPECT_EQ(std::memcmp(bytes + 28, kSomeCdb, 16), 0);
    for (std::size_t i = 44; i < sizeof(record); ++i) {
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
    }
}

TEST(FillPassThroughDirect, ShortCdbLeavesTheRestZero) {
    PassThroughRecord record;
    std::memset(&record, 0xCC, sizeof(record));
    ASSERT_EQ(CTesterCommand::FillPassThroughDirect(record, 6, kSomeCdb, platform::kDataNone, 0, 5),
              0);
    // The true length is kept here, whereas the finder's FillPassThrough() writes 16 for a
    // six-byte CDB.
    EXPECT_EQ(record.CdbLength, 6);
    EXPECT_EQ(record.Cdb[5], kSomeCdb[5]);
    for (int i = 6; i < 16; ++i) {
        EXPECT_EQ(record.Cdb[i], 0);
    }
}

TEST(FillPassThroughDirect, CdbAboveSixteenBytesLeavesTheRecordUntouched) {
    PassThroughRecord record;
    std::memset(&record, 0xCC, sizeof(record));
    EXPECT_EQ(
        CTesterCommand::FillPassThroughDirect(record, 17, kSomeCdb, platform::kDataIn, 512, 900),
        -1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    for (std::size_t i = 0; i < sizeof(record); ++i) {
        // ASSERT stops at the first changed byte. An untouched record means that the length is
        // checked before anything is written.
        ASSERT_EQ(bytes[i], 0xCC) << "byte " << i;
    }
}

// Send() fixes the CDB, the timeout and the command's own drive number, so the tests vary only
// direction, buffer and length.
class TransportTest : public LinkTest {
protected:
    std::int32_t Send(CTesterCommand& command, std::uint8_t dataIn, void* buffer,
                      std::uint32_t length) {
        return command.SendPassThroughDirect(command.GetDriveNo(), kSomeCdb, dataIn, buffer, length,
                                             900);
    }
};

TEST_F(TransportTest, GoodSendOpensSendsDismountsAndCloses) {
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    std::uint8_t buffer[512] = {};
    EXPECT_EQ(Send(command, 1, buffer, sizeof(buffer)), 0);
    const auto requests = m_Tester->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].record.DataIn, platform::kDataIn);
    EXPECT_EQ(requests[0].record.DataTransferLength, 512u);
    // The fill leaves the buffer pointer zero, so a value here shows that the send path set it.
    EXPECT_NE(requests[0].record.DataBuffer, 0u);
    EXPECT_TRUE(requests[0].hadBuffer);
    EXPECT_EQ(m_Tester->Opens(), 1);
    EXPECT_EQ(m_Tester->Dismounts(), 1);
}

TEST_F(TransportTest, DataDirectionFollowsFlagAndLength) {
    struct Case {
        std::uint8_t dataIn;
        std::uint32_t length;
        std::uint8_t direction;
    };
    const Case cases[] = {
        {1, 512, platform::kDataIn},
        {0, 512, platform::kDataOut},
        {1, 0, platform::kDataNone},  // length 0 means no data phase whatever the flag
        {0, 0, platform::kDataNone},
    };
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    std::uint8_t buffer[512] = {};
    for (const Case& c : cases) {
        // A buffer is passed in every case, length 0 included, so a missing pointer in the record
        // follows from the length alone.
        ASSERT_EQ(Send(command, c.dataIn, buffer, c.length), 0);
        const auto request = m_Tester->Requests().back();
        EXPECT_EQ(request.record.DataIn, c.direction) << int(c.dataIn) << "/" << c.length;
        EXPECT_EQ(request.hadBuffer, c.length != 0);
        EXPECT_EQ(request.record.DataBuffer != 0, c.length != 0);
    }
}

TEST_F(TransportTest, DeviceThatNeverOpensGivesMinus256AfterTenTries) {
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    // An earlier command that fails with another OS error leaves a value which the failed open
    // below must replace.
    m_Tester->QueueReply({.osError = platform::kErrorIoDevice});
    ASSERT_NE(Send(command, 1, nullptr, 0), 0);
    EXPECT_FALSE(command.LastSendNotOpened());
    m_Tester->FailOpens(-1, platform::kErrorAccessDenied);
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    const std::size_t requestsBefore = m_Tester->Requests().size();

    EXPECT_EQ(Send(command, 1, nullptr, 0), -256);
    EXPECT_EQ(m_Tester->Opens(), 1 + 10);
    // A wait of 5 ms follows each of the ten tries, the last one included, which makes 50 ms on
    // the thread's virtual clock.
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 10u * 5u);
    EXPECT_EQ(m_Tester->Requests().size(), requestsBefore);
    // No I/O control went out: the OS error kept is the open's, not the earlier command's, so
    // the report says why nothing was sent.
    std::uint32_t osError = 0;
    LastCommand(command, &osError);
    EXPECT_EQ(osError, platform::kErrorAccessDenied);
    EXPECT_TRUE(command.LastSendNotOpened());
    EXPECT_EQ(command.LastOpenPath(), "\\\\.\\PhysicalDrive" + std::to_string(kTesterDriveNo));

    // A send that opens again clears it.
    m_Tester->FailOpens(0, platform::kErrorAccessDenied);
    EXPECT_EQ(Send(command, 1, nullptr, 0), 0);
    EXPECT_FALSE(command.LastSendNotOpened());
    LastCommand(command, &osError);
    EXPECT_EQ(osError, platform::kErrorSuccess);
}

TEST_F(TransportTest, OpenThatSucceedsOnTheLastTryStillSends) {
    // Nine failures use up all tries but one, so this test fails if the retry loop ends one try
    // early.
    m_Tester->FailOpens(9, platform::kErrorAccessDenied);
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_EQ(Send(command, 1, nullptr, 0), 0);
    EXPECT_EQ(m_Tester->Opens(), 10);
    EXPECT_EQ(m_Tester->Requests().size(), 1u);
}

TEST_F(TransportTest, ErrorThirtyOneEveryTimeGivesOneAfterTenFullTries) {
    // The default reply answers each request that has no queued one, so error 31 does not go away.
    m_Tester->SetDefaultReply({.osError = platform::kErrorGenFailure});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    // The result is 1, not 31; the OS error itself is kept for GetLastAPCommand.
    EXPECT_EQ(Send(command, 1, nullptr, 0), 1);
    EXPECT_EQ(m_Tester->Requests().size(), 10u);
    EXPECT_EQ(m_Tester->Opens(), 10);
    EXPECT_EQ(m_Tester->Dismounts(), 10);  // closed after every try
    // Each error-31 try is followed by 50 ms, the tenth included: 500 ms in all. Failed opens wait
    // only 5 ms.
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 10u * 50u);
    std::uint32_t osError = 0;
    LastCommand(command, &osError);
    EXPECT_EQ(osError, platform::kErrorGenFailure);
}

TEST_F(TransportTest, ErrorThirtyOneOnceThenSuccessGivesZero) {
    // Only the first request fails; the second gets the default reply. The OS error reported is
    // then that of the last try, so the earlier 31 is gone.
    m_Tester->QueueReply({.osError = platform::kErrorGenFailure});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_EQ(Send(command, 1, nullptr, 0), 0);
    EXPECT_EQ(m_Tester->Requests().size(), 2u);
    std::uint32_t osError = 99;
    LastCommand(command, &osError);
    EXPECT_EQ(osError, 0u);
}

TEST_F(TransportTest, OtherOsErrorIsReturnedAtOnce) {
    for (const std::uint32_t error :
         {platform::kErrorSemTimeout, platform::kErrorDeviceNotConnected,
          platform::kErrorInvalidFunction}) {
        m_Tester->QueueReply({.osError = error});
        CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
        // The fixture's device lives through the loop, so each round counts from its own start.
        const std::size_t before = m_Tester->Requests().size();
        EXPECT_EQ(Send(command, 1, nullptr, 0), static_cast<std::int32_t>(error));
        EXPECT_EQ(m_Tester->Requests().size(), before + 1);
        std::uint32_t osError = 0;
        LastCommand(command, &osError);
        EXPECT_EQ(osError, error);
    }
}

TEST_F(TransportTest, CheckConditionReturnsTheScsiStatusWithOsErrorZero) {
    // Error 31 comes first so that the zero reported later proves the retry replaced it.
    m_Tester->QueueReply({.osError = platform::kErrorGenFailure});
    m_Tester->QueueReply({.scsiStatus = 2});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    // The result alone is ambiguous, since an OS error is returned by its number too: 2 means a
    // SCSI status here because the OS error kept is 0.
    EXPECT_EQ(Send(command, 1, nullptr, 0), 2);
    std::uint32_t osError = 99;
    LastCommand(command, &osError);
    EXPECT_EQ(osError, 0u);
}

TEST_F(TransportTest, FaultDuringATryClosesTheHandleAndGivesOne) {
    // The fault is raised inside the I/O control. It is not retried, and it gives the same 1 as
    // ten tries with error 31, but the handle must still be closed.
    m_Tester->QueueReply({.raise = true});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_EQ(Send(command, 1, nullptr, 0), 1);
    EXPECT_EQ(m_Tester->Requests().size(), 1u);
    EXPECT_EQ(m_Tester->Dismounts(), 1);
}

TEST_F(TransportTest, TesterModeOpensThePhysicalDrivePath) {
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_TRUE(command.TestUnitReady());
    EXPECT_EQ(m_Tester->Requests().size(), 1u);
    EXPECT_EQ(m_Bridge->Opens(), 0);
}

TEST_F(TransportTest, U2AModeOpensTheMapEntryOfTheDriveNumberNeverThePhysicalDrive) {
    // PhysicalDrive2 exists too: the U2A path must not fall back to it.
    auto physical = std::make_shared<ScriptedDevice>();
    platform::RegisterDevice("\\\\.\\PhysicalDrive2", physical);
    CTesterCommand command(kBridgeDriveNo, LinkMode::kU2A);
    EXPECT_TRUE(command.TestUnitReady());
    EXPECT_EQ(m_Bridge->Requests().size(), 1u);
    EXPECT_EQ(physical->Opens(), 0);
    EXPECT_EQ(m_Tester->Opens(), 0);
}

TEST_F(TransportTest, U2ADriveNumberOneOpensTheFirstMapEntry) {
    // U2A drive numbers count from 1 and map entries from 0, so drive 1 reads entry 0.
    SetMapPath(0, kBridgePath);
    CTesterCommand command(1, LinkMode::kU2A);
    EXPECT_TRUE(command.TestUnitReady());
    EXPECT_EQ(m_Bridge->Requests().size(), 1u);
}

TEST_F(TransportTest, U2ASlotKeepsItsDriveWhenARefillShiftsTheMap) {
    // The path is taken from the map when the command object is made, before the entry changes
    // below; looking it up at each send would reach the other disk.
    CTesterCommand command(kBridgeDriveNo, LinkMode::kU2A);
    // A drive listed before this one was pulled: the refill moves another disk into the entry.
    auto other = std::make_shared<ScriptedDevice>();
    platform::RegisterDevice("\\\\?\\usbstor#other", other);
    SetMapPath(kBridgeDriveNo - 1, "\\\\?\\usbstor#other");
    EXPECT_TRUE(command.TestUnitReady());
    EXPECT_EQ(m_Bridge->Requests().size(), 1u);
    EXPECT_EQ(other->Opens(), 0);

    // A context made after the refill follows the new entry.
    CTesterCommand later(kBridgeDriveNo, LinkMode::kU2A);
    EXPECT_TRUE(later.TestUnitReady());
    EXPECT_EQ(other->Requests().size(), 1u);
}

TEST_F(TransportTest, U2ADriveWithoutADiskFailsToOpen) {
    struct Case {
        std::uint32_t driveNo;
        const char* why;
    };
    // The entry is the drive number less 1, so drive 0 has none and drive 129 would need entry
    // 128. Numbers out of range must be caught before the map is read.
    const Case cases[] = {{1, "Map entry 0 holds NULL"},
                          {0, "no entry before the first"},
                          {5, "beyond MapCount"},
                          {129, "beyond the Map"}};
    for (const Case& c : cases) {
        CTesterCommand command(c.driveNo, LinkMode::kU2A);
        EXPECT_EQ(command.SendPassThroughDirect(c.driveNo, kSomeCdb, 1, nullptr, 0, 900), -256)
            << c.why;
    }
    EXPECT_EQ(m_Bridge->Opens(), 0);
}

TEST_F(TransportTest, TestUnitReadySendsSixteenZeroBytesWithoutData) {
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    // A command with non-zero bytes goes first, so the zeros reported at the end must come from
    // TestUnitReady() and not from construction.
    ASSERT_TRUE(command.IdentifyDevice(std::array<std::uint8_t, 512>{}.data()));
    EXPECT_TRUE(command.TestUnitReady());
    const auto request = m_Tester->Requests().back();
    EXPECT_EQ(Hex(CdbOf(request.record)), Hex({}));
    EXPECT_EQ(request.record.CdbLength, 16);
    EXPECT_EQ(request.record.DataIn, platform::kDataNone);
    EXPECT_EQ(request.record.TimeOutValue, 900u);
    EXPECT_EQ(Hex(LastCommand(command)), Hex({}));
}

TEST_F(TransportTest, GetLastAPCommandGivesTheSatBytesSentInU2AMode) {
    // The send fails on purpose: the CDB has to be kept for the report even when the command
    // fails.
    m_Bridge->QueueReply({.osError = platform::kErrorSemTimeout});
    CTesterCommand command(kBridgeDriveNo, LinkMode::kU2A);
    std::uint8_t buffer[512] = {};
    EXPECT_FALSE(command.IdentifyDevice(buffer));
    std::uint32_t osError = 0;
    const auto cdb = LastCommand(command, &osError);
    // The report shows the A1 pass-through as sent, with the IDENTIFY DEVICE command EC in byte 9,
    // not the tester form.
    EXPECT_EQ(Hex(cdb), Hex(Bytes("A1 08 0E 00 01 00 00 00 00 EC 00 00")));
    EXPECT_EQ(Hex(cdb), Hex(CdbOf(m_Bridge->Requests().back().record)));
    EXPECT_EQ(osError, platform::kErrorSemTimeout);
}

TEST_F(TransportTest, ConstructionClearsTheLastCommand) {
    const CTesterCommand command(7, LinkMode::kSataTester);
    // Starting from 99 shows that the zero is written by the call and not left over.
    std::uint32_t osError = 99;
    EXPECT_EQ(Hex(LastCommand(command, &osError)), Hex({}));
    EXPECT_EQ(osError, 0u);
    EXPECT_EQ(command.GetDriveNo(), 7u);
}

}  // namespace
}  // namespace oxbend_test
