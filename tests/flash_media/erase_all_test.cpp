// Erase-all on the simulated bench in both modes: the erase types, the two waits, retries,
// time-outs, the progress bar and every failure with its id and failure block.
#include <gtest/gtest.h>

#include "flash_media/erase_wait.h"
#include "flash_media_fixture.h"
#include "platform/window_ui_recorder.h"

namespace {

using flash_media_test::FlashMediaTest;

// Runs DoEraseAllBlock against a simulated drive and checks both sides: what the device reports
// through its result, error fields and report, and what the controller recorded through OnDrive. A
// test starts the bench with StartBusyFor, injects its faults and then erases. The order matters,
// since faults are meant for the bench that is running. The arguments after the type are whether
// to skip the jump to boot code, the progress bar, its span and whether to poll.
class EraseAll : public FlashMediaTest {
protected:
    // busyMs is how long the drive stays busy after the erase command, which decides whether a
    // wait sees busy passes or runs into its time-out. Two factory bad blocks are planted so that
    // the table an erase builds has something to hold.
    CSlotDevice& StartBusyFor(std::uint32_t busyMs) {
        return StartOnBurnerCode([busyMs](sim::SlotConfig& slot) {
            slot.drive.eraseBusyMs = busyMs;
            slot.drive.factoryBadBlocks = {{0, 12}, {3, 700}};
        });
    }

    // A failure has to agree in three places: the code, the message and the failure block in the
    // report. The message is compared whole, so its odd spacing and spelling are part of what is
    // checked.
    void ExpectFailure(const std::string& code, const std::string& message) {
        EXPECT_EQ(m_Device->m_ErrorCode, code);
        EXPECT_EQ(m_Device->m_ErrorMessage, message);
        EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : " + message)) << Report();
    }
};

// The type decides two things separately. Bit 0x10 builds the bad block table, so 0x10 and 0x11
// leave one and the rest do not. The second key is left out for 0x10, 0x11 and 0x21, which is why
// keyAfter is listed by case and not worked out from that bit.
TEST_P(EraseAll, EachTypeEndsWithItsLineAndItsWayBackToVendorMode) {
    struct Case {
        std::uint8_t type;
        const char* line;
        bool keyAfter;
    };
    const Case cases[] = {
        {0x10, "Build Bad Block Table OK(10)", false},
        {0x11, "Build Bad Block Table OK(11)", false},
        {0x09, "Full Erase All Block OK(09)", true},
        {0x04, "Temp Scan OK(04)", true},
        {0x0D, "Temp Scan OK(0d)", true},
        {0x01, "Keep RUT OK(01)", true},
        {0x21, "Erase All Block OK(21)", false},
        {0x00, "Erase All Block OK(00)", true},
    };
    for (const bool poll : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "type " << int{c.type} << " poll " << poll);
            CSlotDevice& device = StartBusyFor(2500);
            // Keys may already have been sent while the bench was started, so only the difference
            // across the erase is compared.
            const std::uint32_t keysBefore =
                OnDrive([](sim::Controller& d) { return d.unlockCount; });
            ASSERT_TRUE(device.DoEraseAllBlock(c.type, true, nullptr, 70, poll))
                << device.m_ErrorCode << " " << device.m_ErrorMessage;
            EXPECT_TRUE(ReportHas(std::string("[ Success ] ") + c.line + "- Total take "));
            EXPECT_TRUE(HasLine(platform::Format("   Do EraseAll Block, Type=0x%02x ", c.type)));
            // One key before the erase, one after unless the type keeps vendor mode.
            const std::uint32_t keys = OnDrive([](sim::Controller& d) { return d.unlockCount; });
            EXPECT_EQ(keys - keysBefore, c.keyAfter ? 2u : 1u);
            OnDrive([&](sim::Controller& d) {
                EXPECT_EQ(d.media.eraseTypes, std::vector<std::uint8_t>{c.type});
                EXPECT_EQ(d.media.erasePolled, std::vector<bool>{poll});
                EXPECT_EQ(d.media.table.Built(), (c.type & 0x10) != 0);
                EXPECT_EQ(d.media.polls > 0, poll);
                return 0;
            });
            // The busy time passed in the wait; the polled form shows every busy pass.
            EXPECT_GE(device.m_ElapsedSec, 2.5);
            EXPECT_EQ(ReportHas(" sec. status:0xd0 "), poll);
        }
    }
}

TEST_P(EraseAll, FullEraseRemovesTheTableAndTheRdtRecord) {
    CSlotDevice& device = StartBusyFor(0);
    // The first erase builds a table and the next line fills the RDT record. Without both, finding
    // them empty after type 0x09 would prove nothing.
    ASSERT_TRUE(device.DoEraseAllBlock(0x10, true, nullptr, 70, false)) << device.m_ErrorMessage;
    OnDrive([](sim::Controller& d) { return d.rdtInfoRecord.fill(0x11); });
    ASSERT_TRUE(device.DoEraseAllBlock(0x09, true, nullptr, 70, false)) << device.m_ErrorMessage;
    OnDrive([](sim::Controller& d) {
        EXPECT_FALSE(d.media.table.Built());
        EXPECT_EQ(d.rdtInfoRecord, (std::array<std::uint8_t, 64>{}));
        return 0;
    });
}

// Here the drive accepts the command and the poll then reads a bad result. Each of the five
// attempts sends the erase again, so the drive records five erases for four retry lines.
TEST_P(EraseAll, PolledResultOtherThanZeroFailsEachAttempt) {
    StartBusyFor(1500);
    CardRecordReads(12, 7, 0x33, "always");
    EXPECT_FALSE(m_Device->DoEraseAllBlock(0x10, true, nullptr, 70, true));
    ExpectFailure("F_E03", "Issue EraseAllBlock Command Failed, Mode=0x10");
    EXPECT_EQ(CountLines("   Erase all block - Retry!! "), 4);
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.size(); }), 5u);
}

// The refusal comes before the drive starts any work, so the retry lines are the same four but the
// drive has recorded no erase at all.
TEST_P(EraseAll, CommandRefusedFiveTimes) {
    StartBusyFor(0);
    Inject("ata:31/26 status=2 always");
    EXPECT_FALSE(m_Device->DoEraseAllBlock(0x09, true, nullptr, 70, false));
    ExpectFailure("F_E03", "Issue EraseAllBlock Command Failed, Mode=0x09");
    EXPECT_EQ(CountLines("   Erase all block - Retry!! "), 4);
    EXPECT_TRUE(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.empty(); }));
}

TEST_P(EraseAll, CommandRefusedOnceIsRetried) {
    StartBusyFor(0);
    Inject("ata:31/26 status=2 once");
    EXPECT_TRUE(m_Device->DoEraseAllBlock(0x09, true, nullptr, 70, false));
    EXPECT_EQ(CountLines("   Erase all block - Retry!! "), 1);
}

// One bad reading ends the step, even though the fault is injected only once. The text depends on
// the type and the state: 0x51 names the table build for type 0x10 and the erase for type 0x00,
// and the readings 0x00 and 0xFF have a wording of their own.
TEST_P(EraseAll, ErrorStatesOfTheCardStateWait) {
    struct Case {
        std::uint8_t type;
        int state;
        const char* message;
    };
    const Case cases[] = {
        {0x10, 0x51, "Build Bad Block Table Failed , Card State Is 0x51"},
        {0x00, 0x51, "EraseAllBlock Failed , Card State Is 0x51"},
        {0x09, 0x00, "EraseAllBlock Fail , Card State Is 0x00"},
        {0x09, 0xFF, "EraseAllBlock Fail , Card State Is 0xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StartBusyFor(0);
        CardStateReads(c.state, "once");
        EXPECT_FALSE(m_Device->DoEraseAllBlock(c.type, true, nullptr, 70, false));
        ExpectFailure("F_E03", c.message);
    }
}

// Unlike a refused command, a card state that cannot be read is not answered with another erase.
// The drive must have recorded exactly one, in both forms of the wait.
TEST_P(EraseAll, CardStateReadFailureEndsTheStep) {
    for (const bool poll : {false, true}) {
        SCOPED_TRACE(poll);
        StartBusyFor(0);
        CardStateReadFails();
        EXPECT_FALSE(m_Device->DoEraseAllBlock(0x10, true, nullptr, 70, poll));
        ExpectFailure("T_E07", "Issue Card Detect command Fail");
        EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.size(); }), 1u);
    }
}

// The polling command itself is refused throughout, yet the erase succeeds. The wait goes by what
// it reads about the card and not by the status of that command.
TEST_P(EraseAll, PollingStatusAnswerIsNotLookedAt) {
    StartBusyFor(1500);
    Inject("ata:31/CC status=2 always");
    EXPECT_TRUE(m_Device->DoEraseAllBlock(0x10, true, nullptr, 70, true))
        << m_Device->m_ErrorMessage;
}

TEST_P(EraseAll, UnlockKeyFailuresBeforeAndAfter) {
    StartBusyFor(0);
    Inject("ata:E0 status=2 always");
    // The first key comes before the erase, so when it fails no erase may reach the drive.
    EXPECT_FALSE(m_Device->DoEraseAllBlock(0x09, true, nullptr, 70, false));
    ExpectFailure("I_E01", "Issue AP_Key Command Failed, before EraseAllBlock Command.");
    EXPECT_TRUE(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.empty(); }));

    if (GetParam() == sim::BenchMode::Tester) {
        // The key after the erase is sent without the answer check, twice, five tries each.
        StartBusyFor(0);
        // Two rounds of five tries are ten in all. Nine failures leave the last try to succeed,
        // which pins the exact number; a fault that never ends must fail the step although the
        // erase itself is done.
        Inject(UnlockKeyFault(false, "status=2 times=9"));
        EXPECT_TRUE(m_Device->DoEraseAllBlock(0x09, true, nullptr, 70, false));
        StartBusyFor(0);
        Inject(UnlockKeyFault(false, "status=2 always"));
        EXPECT_FALSE(m_Device->DoEraseAllBlock(0x09, true, nullptr, 70, false));
        ExpectFailure("I_E01", "AP-Key Failed, after EarseAll-ISPJump.");
    }
}

// With the second argument false the erase is followed by exactly one jump. When that jump is
// refused the whole step fails, even though the flash has already been erased.
TEST_P(EraseAll, JumpToBootWhenNotSkipped) {
    StartBusyFor(0);
    const std::uint32_t jumps = OnDrive([](sim::Controller& d) { return d.jumpCount; });
    ASSERT_TRUE(m_Device->DoEraseAllBlock(0x09, false, nullptr, 70, false))
        << m_Device->m_ErrorMessage;
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.jumpCount; }), jumps + 1);

    StartBusyFor(0);
    Inject("ata:31/0F status=2 always");
    EXPECT_FALSE(m_Device->DoEraseAllBlock(0x09, false, nullptr, 70, false));
    // Only the start of the code is compared here; the message below identifies the failure.
    EXPECT_EQ(m_Device->m_ErrorCode.substr(0, 3), "I_E");
    EXPECT_EQ(m_Device->m_ErrorMessage, "After Erase All, Jump to Boot Code Failed !!");
}

TEST_P(EraseAll, TimesOutAfterTheTimeOutOfTheFlashSize) {
    for (const bool poll : {false, true}) {
        SCOPED_TRACE(poll);
        // The drive stays busy for 10,000 s, far beyond the time-out, so the wait can end only by
        // giving up.
        CSlotDevice& device = StartBusyFor(10'000'000);
        // Two channels, 16 GB: 30 s x 5.
        ASSERT_EQ(device.m_ChannelCount, 2u);
        ASSERT_EQ(device.m_PhysicalSize, 16384u);
        EXPECT_FALSE(device.DoEraseAllBlock(0x10, true, nullptr, 70, poll));
        ExpectFailure("F_E04", "EraseAllBlock Timeout");
        EXPECT_GT(device.m_ElapsedSec, 150.0);
        // The upper bound allows the last pass to overshoot the 150 s by less than 2 s. A second
        // attempt would also take the time far past it, and the count below confirms that a
        // time-out is not retried.
        EXPECT_LT(device.m_ElapsedSec, 152.0);
        EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.size(); }), 1u);
    }
}

TEST_P(EraseAll, ProgressBarMovesByFiveAndNeverPastTheSpan) {
    struct Case {
        std::int32_t span;
        std::uint32_t busyMs;
        int moved;
    };
    // Two channels, 16 GB: the interval is 75 s divided by span / 5 steps.
    const Case cases[] = {
        {70, 67'500, 65},   // interval 5 s: the last busy pass follows one at 67.2 s
        {70, 140'000, 70},  // more advances than the span holds
        {3, 100'000, 0},    // one step: 5 units at 75 s would pass the span
        {10, 60'000, 5},    // two steps: interval 37 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "span " << c.span << " busy " << c.busyMs);
        CSlotDevice& device = StartBusyFor(c.busyMs);
        platform::RecordingProgressBar bar;
        // The bar starts at 20 and not at 0, so a step that sets an absolute position would be
        // told apart from one that adds to it.
        bar.SetPos(20);
        ASSERT_TRUE(device.DoEraseAllBlock(0x10, true, &bar, c.span, false))
            << device.m_ErrorMessage;
        EXPECT_EQ(bar.GetPos() - 20, c.moved);
        // Each recorded position must lie a whole number of fives from the start. An advance that
        // would pass the span is left out, not shortened to fit.
        for (int position : bar.PositionHistory()) {
            EXPECT_EQ((position - 20) % 5, 0);
        }
    }
}

// The interval is half the time-out in whole seconds, divided by the number of five-unit steps in
// the span. For 300 s and a span of 70 that is 150 / 14, or 10 s.
TEST(EraseTiming, TimeOutAndIntervalByChannelsSizeAndStation) {
    struct Case {
        std::uint32_t channels, physicalSize;
        std::int32_t station, span;
        double timeout;
        std::uint32_t interval;
    };
    // The pairs 65536 and 65537, and 1048576 and 1048577, show that a size limit belongs to the
    // lower step and that the time doubles just above it. A span below 5 counts as one step, so 0
    // gives 45. A span of 1000 gives 75 / 200, which is 0 and is raised to 1. Station 0 gets 3200
    // s, but its interval is still worked out from the 75 s that the size gives.
    const Case cases[] = {
        {2, 65536, 3, 70, 300, 150 / 14},
        {2, 65537, 3, 70, 600, 300 / 14},
        {4, 32768, 3, 5, 120, 60},
        {1, 1048576, 3, 70, 960 * 6, 480 * 6 / 14},
        {1, 1048577, 3, 70, 1920 * 6, 960 * 6 / 14},
        {3, 0, 3, 0, 90, 45},
        {2, 100, 0, 70, 3200, 75 / 14},
        {2, 100, 3, 1000, 150, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " channels, " << c.physicalSize
                                          << " MB, station " << c.station);
        CSlotDevice device(0, LinkMode::kSataTester, 11, "Slot", 0, 0);
        // The timing is worked out from these three fields and the span, so the device needs no
        // drive behind it.
        device.m_ChannelCount = c.channels;
        device.m_PhysicalSize = c.physicalSize;
        device.m_StationNumber = c.station;
        const EraseTiming timing = EraseTiming::For(device, c.span);
        EXPECT_EQ(timing.timeoutSeconds, c.timeout);
        EXPECT_EQ(timing.intervalSeconds, c.interval);
    }
}

// Runs each TEST_P above once as a tester and once as a bridge, and GetParam() tells a test which
// one it is in. EraseTiming is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(BothModes, EraseAll,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
