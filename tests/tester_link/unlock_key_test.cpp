// The vendor-mode unlock: its settings, both CDB forms, the answer check, and the masking of
// the key for display.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "link_fixture.h"
#include "platform/profile.h"
#include "support/station_folder_fixture.h"
#include "tester_link/unlock_key.h"

namespace oxbend_test {
namespace {

// GoogleTest builds this fixture anew for each test, and the constructor body can use m_Station
// because members are initialised before it runs.
class UnlockKeyTest : public LinkTest {
protected:
    UnlockKeyTest() {
        std::filesystem::create_directories(m_Station.Path() / "Configuration" / "System");
    }

    void WriteSetting(const IniSetting& setting, const char* value) {
        ASSERT_TRUE(WriteIniText(kMPToolSettingPath, setting, value));
    }
    // The unlock answer of a tester: `ack` in bytes 1, 2 and 6.
    static std::vector<std::uint8_t> Answer(std::uint8_t b1, std::uint8_t b2, std::uint8_t b6) {
        // The answer is 16 bytes, the length that the checked unlock asks for; the other bytes
        // stay zero.
        std::vector<std::uint8_t> answer(16, 0);
        answer[1] = b1;
        answer[2] = b2;
        answer[6] = b6;
        return answer;
    }

    StationFolder m_Station{true};  // the station settings file lives in the current folder
};

TEST_F(UnlockKeyTest, MissingSettingsGiveTheDefaults) {
    const auto handshake = LoadUnlockHandshake();
    ASSERT_TRUE(handshake.has_value());
    // With no setting written, the handshake still has a value. A setting that is present but
    // malformed gives none instead of the default.
    EXPECT_EQ(handshake->key, kDefaultUnlockHandshake.key);
    EXPECT_EQ(handshake->ack, kDefaultUnlockHandshake.ack);
}

TEST_F(UnlockKeyTest, SettingsAreReadAsHexadecimalBytes) {
    // A single digit is a whole byte, so "2" is 0x02; either case is accepted, and extra spaces,
    // as in the next setting, are skipped.
    WriteSetting(mptool_setting::kUnlockKey, "01 2 ab Cd 0F");
    WriteSetting(mptool_setting::kUnlockAck, "  10 20   3 ");
    const auto handshake = LoadUnlockHandshake();
    ASSERT_TRUE(handshake.has_value());
    EXPECT_EQ(handshake->key, (std::array<std::uint8_t, 5>{0x01, 0x02, 0xAB, 0xCD, 0x0F}));
    EXPECT_EQ(handshake->ack, (std::array<std::uint8_t, 3>{0x10, 0x20, 0x03}));
}

TEST_F(UnlockKeyTest, MalformedSettingsAreRefused) {
    // Exactly five bytes of one or two digits are wanted: four or six are refused, as are "0G",
    // the "0x" prefix and "105", which exceeds a byte.
    const char* keys[] = {"01 02 03 04",     "01 02 03 04 05 06", "01 02 03 04 0G",
                          "01 02 03 04 105", "0x1 02 03 04 05",   ""};
    for (const char* key : keys) {
        WriteSetting(mptool_setting::kUnlockKey, key);
        EXPECT_FALSE(LoadUnlockHandshake().has_value()) << '"' << key << '"';
    }
    // The key is made valid again so that the refusal can come only from the acknowledgement,
    // which has two bytes and needs three.
    WriteSetting(mptool_setting::kUnlockKey, "01 02 03 04 05");
    WriteSetting(mptool_setting::kUnlockAck, "10 20");
    EXPECT_FALSE(LoadUnlockHandshake().has_value());
}

TEST_F(UnlockKeyTest, TesterFormWithCheckReadsSixteenBytesAndComparesTheAcknowledgement) {
    WriteSetting(mptool_setting::kUnlockKey, "11 22 33 44 55");
    WriteSetting(mptool_setting::kUnlockAck, "A1 B2 50");
    m_Tester->QueueReply({.answer = Answer(0xA1, 0xB2, 0x50)});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_EQ(command.SetAPKey(true), 1u);
    const auto request = m_Tester->Requests().back();
    // The key travels in bytes 6-10, and byte 11 is the check flag: 01 goes with a 16-byte answer,
    // 00 with no data phase.
    EXPECT_EQ(Hex(CdbOf(request.record)), Hex(Bytes("08 F2 71 00 E0 00 11 22 33 44 55 01")));
    EXPECT_EQ(request.record.DataIn, platform::kDataIn);
    EXPECT_EQ(request.record.DataTransferLength, 16u);
    EXPECT_EQ(Hex(LastCommand(command)), Hex(CdbOf(request.record)));  // the key as sent
}

TEST_F(UnlockKeyTest, TesterAnswerWithoutTheAcknowledgementGivesTwo) {
    WriteSetting(mptool_setting::kUnlockAck, "A1 B2 50");
    const std::vector<std::uint8_t> answers[] = {Answer(0x00, 0xB2, 0x50), Answer(0xA1, 0x00, 0x50),
                                                 Answer(0xA1, 0xB2, 0x51)};
    // Each answer spoils one of the three compared bytes, so none may be skipped. 2 means the
    // tester answered wrongly, 0 that the send or the settings failed.
    for (const auto& answer : answers) {
        m_Tester->QueueReply({.answer = answer});
        CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
        EXPECT_EQ(command.SetAPKey(true), 2u);
    }
}

TEST_F(UnlockKeyTest, TesterFormFailedSendGivesZero) {
    // Neither status 2 nor a timeout is retried, so the two replies serve one call each. Both
    // transport results collapse to 0.
    m_Tester->QueueReply({.scsiStatus = 2});
    m_Tester->QueueReply({.osError = platform::kErrorSemTimeout});
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    EXPECT_EQ(command.SetAPKey(true), 0u);
    EXPECT_EQ(command.SetAPKey(false), 0u);
}

TEST_F(UnlockKeyTest, TesterFormWithoutCheckSendsNoData) {
    WriteSetting(mptool_setting::kUnlockKey, "11 22 33 44 55");
    m_Tester->QueueReply({.answer = Answer(0, 0, 0)});  // would fail the check
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    // Without the check, 1 says only that the send went through.
    EXPECT_EQ(command.SetAPKey(false), 1u);
    const auto request = m_Tester->Requests().back();
    EXPECT_EQ(Hex(CdbOf(request.record)), Hex(Bytes("08 F2 71 00 E0 00 11 22 33 44 55 00")));
    EXPECT_EQ(request.record.DataIn, platform::kDataNone);
}

TEST_F(UnlockKeyTest, U2AFormIsANonDataPassThroughWhateverTheCheckFlag) {
    WriteSetting(mptool_setting::kUnlockKey, "11 22 33 44 55");
    for (bool check : {true, false}) {
        m_Bridge->QueueReply({.answer = Answer(0, 0, 0)});
        CTesterCommand command(kBridgeDriveNo, LinkMode::kU2A);
        EXPECT_EQ(command.SetAPKey(check), 1u);
        const auto request = m_Bridge->Requests().back();
        // This form carries the key in bytes 4-8 and E0 in byte 9; there is no check flag, so both
        // rounds send the same bytes.
        EXPECT_EQ(Hex(CdbOf(request.record)), Hex(Bytes("A1 06 00 00 11 22 33 44 55 E0 00 00")));
        EXPECT_EQ(request.record.DataIn, platform::kDataNone);
        EXPECT_EQ(request.record.DataTransferLength, 0u);
    }
    m_Bridge->QueueReply({.scsiStatus = 2});
    CTesterCommand command(kBridgeDriveNo, LinkMode::kU2A);
    EXPECT_EQ(command.SetAPKey(true), 0u);
}

// A slot job makes its own command object: the object reads the handshake once, at its first
// unlock, and the next job's object reads the settings as they are then.
TEST_F(UnlockKeyTest, EachCommandObjectReadsTheSettingsAtItsFirstUnlock) {
    WriteSetting(mptool_setting::kUnlockKey, "11 22 33 44 55");
    CTesterCommand job1(kTesterDriveNo, LinkMode::kSataTester);
    CTesterCommand made(kTesterDriveNo, LinkMode::kSataTester);  // made before the change, unlocking after it
    m_Tester->QueueReply({.answer = Answer(0, 0, 0)});
    EXPECT_EQ(job1.SetAPKey(false), 1u);
    WriteSetting(mptool_setting::kUnlockKey, "66 77 88 99 AA");
    // job1 has already read the settings and repeats the old key; made reads them only now and
    // sends the new one, though it was built before the change.
    for (CTesterCommand* command : {&job1, &made}) {
        m_Tester->QueueReply({.answer = Answer(0, 0, 0)});
        EXPECT_EQ(command->SetAPKey(false), 1u);
    }
    CTesterCommand job2(kTesterDriveNo, LinkMode::kSataTester);
    m_Tester->QueueReply({.answer = Answer(0, 0, 0)});
    EXPECT_EQ(job2.SetAPKey(false), 1u);
    const auto requests = m_Tester->Requests();
    ASSERT_EQ(requests.size(), 4u);
    // In sending order: job1 twice with the old key, then made and job2 with the new one.
    const char* sent[] = {"08 F2 71 00 E0 00 11 22 33 44 55 00", "08 F2 71 00 E0 00 11 22 33 44 55 00",
                          "08 F2 71 00 E0 00 66 77 88 99 AA 00", "08 F2 71 00 E0 00 66 77 88 99 AA 00"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(Hex(CdbOf(requests[i].record)), Hex(Bytes(sent[i]))) << "request " << i;
    }
}

TEST_F(UnlockKeyTest, MalformedKeyIsNeverSent) {
    WriteSetting(mptool_setting::kUnlockKey, "11 22 33");
    CTesterCommand command(kTesterDriveNo, LinkMode::kSataTester);
    // The refusal comes before anything is sent, so the last command stays as construction left
    // it, all zero.
    EXPECT_EQ(command.SetAPKey(true), 0u);
    EXPECT_TRUE(m_Tester->Requests().empty());
    EXPECT_EQ(Hex(LastCommand(command)), Hex({}));
}

TEST(MaskUnlockKey, ZeroesTheKeyInBothFormsOnly) {
    const UnlockHandshake handshake{{0x11, 0x22, 0x33, 0x44, 0x55}, {0, 0, 0}};
    struct Case {
        const char* cdb;
        const char* shown;
    };
    // The command byte alone does not decide: STANDBY IMMEDIATE also has E0 in byte 4, and
    // clearing bytes 6-10 there would wipe its A0. Nor do matching key bytes alone: with 21 13 or
    // E7 the same five bytes stay as they are.
    const Case cases[] = {
        {"08 F2 71 00 E0 00 11 22 33 44 55 01", "08 F2 71 00 E0 00 00 00 00 00 00 01"},
        {"A1 06 00 00 11 22 33 44 55 E0 00 00", "A1 06 00 00 00 00 00 00 00 E0 00 00"},
        // STANDBY IMMEDIATE shares the unlock's command byte but carries no key.
        {"08 F2 71 00 E0 00 00 00 00 00 A0 00", "08 F2 71 00 E0 00 00 00 00 00 A0 00"},
        {"08 F2 71 01 21 13 11 22 33 44 55 01", "08 F2 71 01 21 13 11 22 33 44 55 01"},
        {"A1 06 00 00 11 22 33 44 55 E7 00 00", "A1 06 00 00 11 22 33 44 55 E7 00 00"},
    };
    for (const Case& c : cases) {
        auto cdb = Bytes(c.cdb);
        // The CDB is changed in place, so a caller that still needs the bytes for sending must
        // mask a copy.
        MaskUnlockKey(cdb.data(), handshake);
        EXPECT_EQ(Hex(cdb), Hex(Bytes(c.shown))) << c.cdb;
    }
}

}  // namespace
}  // namespace oxbend_test
