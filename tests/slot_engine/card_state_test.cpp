/*
 * Runs the device's card handling (AP key, card detect, waiting for ready, status polling) against
 * a simulated slot and checks the result, the error code and text, the report and the time spent.
 * A typical test starts a bench, powers the card on, then bends the outcome with an injected fault
 * or a card state pinned in the simulated drive. StartBench(true) selects the bridge, where the
 * same calls read a different record layout. Elapsed time comes from the virtual clock, so the
 * delays can be checked exactly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "slot_bench_fixture.h"

namespace {

using oxbend_test::SlotBenchTest;

class CardStateTest : public SlotBenchTest {};

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(CardStateTest, APKeyAnsweredWithoutTheAcknowledgementFailsAtOnce) {
    StartBench();
    PowerCardOn();
    m_Device->WriteReport("START");
    // The command itself succeeds, but the answer lacks the acknowledgement. That ends the call at
    // once with its own error code, unlike a failed command, which is retried in the next test.
    Inject("ata:E0 answer[1]=0 always");
    EXPECT_FALSE(m_Device->DoSetAPKey(1, 300));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x02");
    EXPECT_EQ(m_Device->m_ErrorMessage, "AP-key NOT Enable by Device.");
    EXPECT_EQ(Count(ReadFile(ReportPath()), "Set AP Key retry"), 0u);
}

TEST_F(CardStateTest, APKeyRefusedFiveTimesLogsEveryRetryAndSleepsBetween) {
    StartBench();
    PowerCardOn();
    m_Device->WriteReport("START");
    Inject("ata:E0 status=2 always");
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_FALSE(m_Device->DoSetAPKey(1, 300));
    // Five attempts of 300 ms make 1500 ms, so the sleep also follows the last failed attempt.
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 5u * 300u);
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x01");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Set AP key command Fail.");
    const std::string report = ReadFile(ReportPath());
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(report.find("   Set AP Key retry = " + std::to_string(i) + " \r\n"),
                  std::string::npos);
    }
    // The loop above finds retries 0 to 4; the total shows that there was no sixth.
    EXPECT_EQ(Count(report, "Set AP Key retry"), 5u);
}

TEST_F(CardStateTest, APKeyUnlocksTheDrive) {
    StartBench();
    PowerCardOn();
    EXPECT_TRUE(m_Device->DoSetAPKey(1, 300));
    // Read from the simulated drive and not from the return value, which shows that the key really
    // reached it.
    EXPECT_TRUE(Slot()->Locked([](sim::SimSlot& s) { return s.drive.unlocked; }));
    EXPECT_TRUE(m_Device->DoSetAPKey(0, 300));
}

TEST_F(CardStateTest, CardDetectResults) {
    StartBench();
    PowerCardOn();
    EXPECT_EQ(m_Device->DoCardDetect(2), 1);

    // With 0 as the argument the state is unknown even though the card is present.
    EXPECT_EQ(m_Device->DoCardDetect(0), 0);
    EXPECT_EQ(m_Device->m_ErrorMessage, "UnKnown Card Detect State");

    // Byte 5 of the tester's record holds the detect state: 1 for present and 4 for pending. A 7
    // is neither, and gives the unknown state with an error code.
    Inject("tester:50/00 answer[5]=7 once");
    EXPECT_EQ(m_Device->DoCardDetect(2), 0);
    EXPECT_EQ(m_Device->m_ErrorCode, "T_x07");
    EXPECT_EQ(m_Device->m_ErrorMessage, "UnKnown Card Detect State");

    // A failed command returns the same 0 as an unknown state; the error message tells the two
    // apart.
    Inject("tester:50/00 status=2 once");
    EXPECT_EQ(m_Device->DoCardDetect(2), 0);
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Card Detect command Fail");
}

TEST_F(CardStateTest, CardDetectOfAnEmptySlotStaysPendingAndReportsNoDevice) {
    StartBench();
    sim::BenchConfig config = m_Config;
    // The drive is taken out in a copy of the running bench's configuration, and Rebuild then
    // makes a bench from that copy.
    config.slots[0].drive.present = false;
    Rebuild(config);
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_EQ(m_Device->DoCardDetect(2), 4);
    // The pending state is read twice, as the detect count below confirms, and costs 800 ms in
    // all; a present card is settled by one read in 100 ms.
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 800u);
    EXPECT_EQ(Slot()->Locked([](sim::SimSlot& s) { return s.tester.cardDetects; }), 2u);
}

// Card detection in both modes: a tester reports its own detect state; behind a bridge the
// same record positions are the drive's sector count and LBA low output registers, which a
// started drive leaves at 1 (present) and 0 (nothing pending) unless its self burn-in marks them.
TEST_F(CardStateTest, CardDetectOfAPresentDriveInEachMode) {
    struct Row {
        const char* name;
        bool bridge;
        sim::CodeState code;
        std::int32_t result;
        std::uint64_t elapsedMs;  // one read when nothing is pending, two otherwise
    };
    const Row rows[] = {
        {"tester", false, sim::CodeState::Boot, 1, 100},
        {"bridge", true, sim::CodeState::Boot, 1, 100},
        {"bridge, flash code", true, sim::CodeState::Flash, 1, 100},
        {"bridge, self burn-in running", true, sim::CodeState::SelfBurnIn, 0, 800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartBench(row.bridge);
        sim::BenchConfig config = m_Config;
        // The code state is set in the configuration before Rebuild, so the drive starts in it.
        // Self burn-in is the row whose marks in the registers look pending, which leads to the
        // second read and the unknown result.
        config.slots[0].drive.powerOnCode = row.code;
        Rebuild(config);
        // The rows that succeed expect an empty message, so text from an earlier step must not be
        // left over.
        m_Device->m_ErrorMessage.clear();
        const std::uint64_t before = platform::ThreadVirtualElapsedMs();
        EXPECT_EQ(m_Device->DoCardDetect(2), row.result);
        EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, row.elapsedMs);
        EXPECT_EQ(m_Device->m_ErrorMessage, row.result == 1 ? "" : "UnKnown Card Detect State");
    }
}

// Card states the wait reads, the recoveries it makes and its result, in tester mode.
TEST_F(CardStateTest, WaitCardReadyMakesOneRecoveryPerWait) {
    // The name lists the card states in the order the wait reads them. The result is 1 for ready
    // and 0 for failed; cardResets and unlocks count the two possible recoveries, and no row has
    // more than one in total. In the second row the reset uses up the recovery, so the locked
    // state that follows ends the wait without an AP key.
    struct Row {
        const char* name;
        std::vector<const char*> faults;
        std::optional<std::uint8_t> stuck;
        std::int32_t result;
        std::uint8_t lastState;
        std::size_t cardResets;
        std::uint32_t unlocks;
    };
    const std::vector<Row> rows = {
        // locked, then still locked after the AP key
        {"51 51", {}, 0x51, 0, 0x51, 0, 1},
        // silent, reset, then locked
        {"00 51", {"tester:50/00 answer[8]=0 once"}, std::nullopt, 0, 0x51, 1, 0},
        // locked, AP key, busy, ready
        {"51 D0 50", {}, std::nullopt, 1, 0x50, 0, 1},
        // silent twice: the second silence ends the wait
        {"FF FF", {"tester:50/00 answer[8]=0xFF times=2"}, std::nullopt, 0, 0xFF, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartBench();
        sim::BenchConfig config = m_Config;
        // The row's name selects the busy setup here, so renaming that row without changing this
        // text would switch the setup off.
        const bool busyAfterKey = std::string(row.name) == "51 D0 50";
        // Busy for 700 ms after power-on: the reads at 300 and 600 ms see 0xD0.
        if (busyAfterKey)
            config.slots[0].drive.powerOnBusyMs = 700;
        Rebuild(config);
        PowerCardOn();
        if (row.stuck) {
            Slot()->Locked([&](sim::SimSlot& s) {
                s.drive.stuckCardState = row.stuck;
                return 0;
            });
        }
        for (const char* fault : row.faults)
            Inject(fault);
        // The first read shows the card locked, so the AP key goes out while it is busy.
        if (busyAfterKey)
            Inject("tester:50/00 answer[8]=0x51 once");
        std::uint8_t state = 0;
        EXPECT_EQ(m_Device->WaitCardReady(state, 60), row.result);
        EXPECT_EQ(state, row.lastState);
        std::size_t resets = 0;
        // Other kinds of power event may be logged too, so the resets are picked out by kind.
        for (const sim::PowerEvent& event : PowerLog()) {
            if (event.kind == sim::PowerEvent::Kind::ResetCard)
                ++resets;
        }
        EXPECT_EQ(resets, row.cardResets);
        EXPECT_EQ(Slot()->Locked([](sim::SimSlot& s) { return s.drive.unlockCount; }), row.unlocks);
    }
}

TEST_F(CardStateTest, WaitCardReadyTimesOutAndRestartsTheStopwatch) {
    StartBench();
    PowerCardOn();
    ASSERT_TRUE(m_Device->DoSetAPKey(1, 300));
    Slot()->Locked([](sim::SimSlot& s) {
        s.drive.stuckCardState = 0xD0;
        return 0;
    });
    std::uint8_t state = 0;
    // A limit of 0 still allows one pass of the wait, which takes 300 ms, before it returns 2 for
    // a timeout.
    EXPECT_EQ(m_Device->WaitCardReady(state, 0), 2);
    EXPECT_EQ(state, 0xD0);
    // The stopwatch reads the process clock, which only this thread's own sleeps move.
    EXPECT_GE(m_Device->m_ClockNow - m_Device->m_ClockStart, 300u);
    EXPECT_LT(m_Device->m_ClockNow - m_Device->m_ClockStart, 350u);

    // The limit is in seconds. Passes end at 300, 600, 900 and 1200 ms, and the fourth is the
    // first beyond 1000. Had the stopwatch kept running from the previous wait, it would show
    // about 1500 ms and break the upper bound.
    EXPECT_EQ(m_Device->WaitCardReady(state, 1.0), 2);
    EXPECT_GE(m_Device->m_ClockNow - m_Device->m_ClockStart, 1200u);
    EXPECT_LT(m_Device->m_ClockNow - m_Device->m_ClockStart, 1250u);
}

TEST_F(CardStateTest, WaitCardReadyInU2AModeNeverResetsTheCard) {
    StartBench(true);
    PowerCardOn();
    std::uint8_t state = 0;
    // A locked card counts as ready behind a bridge.
    EXPECT_EQ(m_Device->WaitCardReady(state, 60), 1);
    EXPECT_EQ(state, 0x51);

    // Behind a bridge the card state is byte 13 of the ATA answer. Two silent reads end the wait
    // as they do on a tester, but the empty power log shows that no reset came between them.
    Inject("ata:00 answer[13]=0xFF times=2");
    EXPECT_EQ(m_Device->WaitCardReady(state, 60), 0);
    EXPECT_EQ(state, 0xFF);
    EXPECT_TRUE(PowerLog().empty());
}

TEST_F(CardStateTest, ResetDelayOfTheWaitFollowsTheControllerKind) {
    struct Row {
        const char* controller;
        const char* delay5207;
        std::uint8_t delay;
        std::uint8_t br6120Flag;
    };
    // For BR6120 the option gives the delay, and 0 falls back to 35. The other controller takes 48
    // and ignores the option, even when it is 70.
    const std::vector<Row> rows = {
        {"BR6120", "0", 35, 1},
        {"BR6120", "70", 70, 1},
        {"VL7040", "70", 48, 0},
    };
    for (const Row& row : rows) {
        // Both settings are written before StartBench, so the device starts with them.
        SetParam("Device Info", "ControllerType", row.controller);
        SetParam("Options", "PowerOn_Delay_5207", row.delay5207);
        StartBench();
        PowerCardOn();
        // One silent read is enough to make the wait reset the card, which is the event under
        // test; the result of the wait does not matter here.
        Inject("tester:50/00 answer[8]=0 once");
        std::uint8_t state = 0;
        m_Device->WaitCardReady(state, 60);
        const auto log = PowerLog();
        // PowerCardOn adds no entry of its own, so the single event is the wait's reset.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, sim::PowerEvent::Kind::ResetCard);
        EXPECT_EQ(log[0].delay, row.delay) << row.controller << row.delay5207;
        EXPECT_EQ(log[0].br6120Flag, row.br6120Flag);
        EXPECT_EQ(log[0].switchBoard, 0);
    }
}

TEST_F(CardStateTest, PollDeviceStatusReportsFailureAndTimeout) {
    StartBench();
    PowerCardOn();
    m_Device->WriteReport("START");
    Inject("tester:50/00 status=2 once");
    EXPECT_FALSE(m_Device->PollDeviceStatus(10));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x24");
    // The command failed before a state could be read, so the message shows 0x00. A failure and a
    // timeout have different codes, I_x24 here and I_x87 below.
    EXPECT_EQ(m_Device->m_ErrorMessage, "Polling Device Status failed, State Is 0x00");
    EXPECT_NE(ReadFile(ReportPath())
                  .find("[ Fail ]  Error Message : Polling Device Status "
                        "failed, State Is 0x00 \r\n"),
              std::string::npos);

    ASSERT_TRUE(m_Device->DoSetAPKey(1, 300));
    Slot()->Locked([](sim::SimSlot& s) {
        s.drive.stuckCardState = 0xD0;
        return 0;
    });
    EXPECT_FALSE(m_Device->PollDeviceStatus(2));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x87");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Polling Device Status Timeout, Status=0xd0");
}

TEST_F(CardStateTest, GetCardStateReadsBothRecordLayouts) {
    StartBench();
    PowerCardOn();
    std::uint8_t state = 0;
    std::uint32_t status = 0;
    ASSERT_TRUE(m_Device->GetCardState(state, status, 1));
    EXPECT_EQ(state, 0x51);
    // The tester's record holds the state at byte 8 and the bridge's at byte 13, yet GetCardState
    // returns the same 0x51 for both.
    EXPECT_EQ(m_Device->m_CardRecord[8], 0x51);

    StartBench(true);
    PowerCardOn();
    ASSERT_TRUE(m_Device->GetCardState(state, status, 1));
    EXPECT_EQ(state, 0x51);
    EXPECT_EQ(m_Device->m_CardRecord[13], 0x51);
    EXPECT_EQ(m_Device->m_CardRecord[14], 0);

    m_Device->m_ErrorCode.clear();
    Inject("ata:00 status=2 once");
    // With 0 as the last argument a failed read returns false but leaves the error code empty, so
    // a caller can handle the failure itself.
    EXPECT_FALSE(m_Device->GetCardState(state, status, 0));
    EXPECT_EQ(m_Device->m_ErrorCode, "");
}

TEST_F(CardStateTest, DetectCardReadyPollsUntilReady) {
    StartBench();
    PowerCardOn();
    ASSERT_TRUE(m_Device->DoSetAPKey(1, 300));
    EXPECT_TRUE(m_Device->DetectCardReady());

    // The state is pinned to busy after the successful call, so the second call runs through its
    // full number of checks.
    Slot()->Locked([](sim::SimSlot& s) {
        s.drive.stuckCardState = 0xD0;
        return 0;
    });
    const std::uint64_t before = platform::ThreadVirtualElapsedMs();
    EXPECT_FALSE(m_Device->DetectCardReady());
    // The 300 checks named in the message, at 100 ms each, make 30000 ms.
    EXPECT_EQ(platform::ThreadVirtualElapsedMs() - before, 30000u);
    EXPECT_EQ(m_Device->m_ErrorCode, "P_x01");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Card Not Exist or detect Failed(check 300 times).");
}

}  // namespace
