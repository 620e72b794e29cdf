/*
 * Checks the platform clock functions with real time and inside a VirtualTimeScope. Under a scope,
 * SleepMs returns at once and adds its milliseconds to the calling thread's own elapsed time,
 * which ProcessClockMs and the calendar readings then include, while a separate total sums the
 * sleeps of all threads. Each virtual test therefore opens its scope before its first reading.
 * Real durations are measured with steady_clock, which the scope leaves alone.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

std::int64_t RealMicrosecondsOf(void (*action)()) {
    const auto start = steady_clock::now();
    action();
    return duration_cast<microseconds>(steady_clock::now() - start).count();
}

// The casts are needed because month and day are built from unsigned values. The result counts
// whole days, so dates can be subtracted and hours or minutes added across midnight.
sys_days DateOf(const platform::CalendarTime& time) {
    return sys_days{year{time.year} / month{static_cast<unsigned>(time.month)} /
                    day{static_cast<unsigned>(time.day)}};
}

TEST(ProcessClock, IsMonotonicAndFollowsRealSleeps) {
    ASSERT_FALSE(platform::IsVirtualTime());
    const std::uint32_t start = platform::ProcessClockMs();
    std::uint32_t previous = start;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t now = platform::ProcessClockMs();
        ASSERT_GE(now, previous);
        previous = now;
    }
    platform::SleepMs(20);
    // Start was read before the loop, so the loop's own time counts too; only the lower bound is
    // tight, and the upper one leaves room for a busy machine.
    const std::uint32_t elapsed = platform::ProcessClockMs() - start;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(VirtualTime, LongSleepReturnsAtOnceAndAdvancesTheSleepingThreadOnly) {
    platform::VirtualTimeScope scope;
    ASSERT_TRUE(platform::IsVirtualTime());
    const std::uint32_t before = platform::ProcessClockMs();
    const auto realUs = RealMicrosecondsOf([] { platform::SleepMs(300000); });
    const std::uint32_t after = platform::ProcessClockMs();

    EXPECT_LT(realUs, 500000);
    EXPECT_EQ(after - before, 300000u);
    EXPECT_EQ(platform::ThreadVirtualElapsedMs(), 300000u);
    EXPECT_EQ(platform::TotalVirtualSleptMs(), 300000u);

    // Starts at 1 so that the zero expected below can only come from the thread itself.
    std::uint64_t otherElapsed = 1;
    std::uint32_t otherClock = 0;
    std::thread other([&] {
        otherElapsed = platform::ThreadVirtualElapsedMs();
        otherClock = platform::ProcessClockMs();
    });
    other.join();
    EXPECT_EQ(otherElapsed, 0u);
    // The new thread lacks the 300000 ms slept here, so its clock should lie near the earlier
    // reading; the bound leaves 50000 ms of slack.
    EXPECT_LT(otherClock, after - 250000u);
}

TEST(VirtualTime, RealTimeDoesNotMoveAThreadsClock) {
    platform::VirtualTimeScope scope;
    const std::uint32_t clockBefore = platform::ProcessClockMs();
    const platform::CalendarTime calendarBefore = platform::UtcCalendarTime();
    std::this_thread::sleep_for(milliseconds(30));  // the machine is busy elsewhere
    EXPECT_EQ(platform::ProcessClockMs(), clockBefore);
    const platform::CalendarTime calendarAfter = platform::UtcCalendarTime();
    // Seconds and milliseconds are enough: a 30 ms shift would always change the milliseconds
    // field.
    EXPECT_EQ(calendarAfter.second, calendarBefore.second);
    EXPECT_EQ(calendarAfter.milliseconds, calendarBefore.milliseconds);

    // Only the thread's sleeps move it, by exactly what they slept.
    platform::SleepMs(1234);
    EXPECT_EQ(platform::ProcessClockMs() - clockBefore, 1234u);
    EXPECT_EQ(platform::ThreadVirtualElapsedMs(), 1234u);
}

TEST(VirtualTime, ParallelSleepersEachSeeTheirOwnTime) {
    platform::VirtualTimeScope scope;
    constexpr int kWorkers = 8;
    std::vector<std::uint64_t> elapsed(kWorkers);
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        // The index is captured by value because the loop goes on changing it. Each worker writes
        // only its own element of a vector that is already full size, so no lock is needed, and
        // the joins come before the reads.
        workers.emplace_back([i, &elapsed] {
            for (int n = 0; n <= i; ++n) {
                platform::SleepMs(1000);
            }
            elapsed[i] = platform::ThreadVirtualElapsedMs();
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    for (int i = 0; i < kWorkers; ++i) {
        EXPECT_EQ(elapsed[i], 1000u * (i + 1)) << "worker " << i;
    }
    // Worker 0 sleeps 1000 ms and worker 7 sleeps 8000 ms, so the total is 1000 * 8 * 9 / 2 =
    // 36000 ms, although this thread's own time stays at zero.
    EXPECT_EQ(platform::TotalVirtualSleptMs(), 1000u * kWorkers * (kWorkers + 1) / 2);
    EXPECT_EQ(platform::ThreadVirtualElapsedMs(), 0u);
}

TEST(VirtualTime, EachNewScopeStartsFromZeroAndEndingItRestoresRealSleeps) {
    {
        platform::VirtualTimeScope scope;
        platform::SleepMs(5000);
        ASSERT_EQ(platform::ThreadVirtualElapsedMs(), 5000u);
    }
    EXPECT_FALSE(platform::IsVirtualTime());
    EXPECT_EQ(platform::ThreadVirtualElapsedMs(), 0u);
    EXPECT_GE(RealMicrosecondsOf([] { platform::SleepMs(10); }), 10000);

    // The 5000 ms slept under the first scope must not carry over into either counter.
    platform::VirtualTimeScope again;
    EXPECT_EQ(platform::ThreadVirtualElapsedMs(), 0u);
    EXPECT_EQ(platform::TotalVirtualSleptMs(), 0u);
}

TEST(CalendarTime, FieldsAreConsistentAndFollowVirtualTime) {
    platform::VirtualTimeScope scope;
    const platform::CalendarTime before = platform::UtcCalendarTime();
    platform::SleepMs(24u * 3600u * 1000u);
    const platform::CalendarTime after = platform::UtcCalendarTime();

    for (const auto& time : {before, after}) {
        EXPECT_GE(time.year, 2020);
        EXPECT_GE(time.hour, 0);
        EXPECT_LT(time.hour, 24);
        EXPECT_LT(time.minute, 60);
        // Allows a seconds field of 60, as in a leap second.
        EXPECT_LT(time.second, 61);
        EXPECT_LT(time.milliseconds, 1000);
        // c_encoding counts from Sunday as 0 to Saturday as 6, so dayOfWeek must use the same
        // numbering.
        EXPECT_EQ(time.dayOfWeek, static_cast<int>(weekday{DateOf(time)}.c_encoding()));
    }
    // A day later, give or take the instant between the two readings crossing midnight.
    const auto days = (DateOf(after) - DateOf(before)).count();
    EXPECT_TRUE(days == 1 || days == 2) << days;

    const platform::CalendarTime local = platform::LocalCalendarTime();
    // The dates are part of the difference because local time and UTC can fall on different days:
    // 01:30 against 23:30 the day before gives 120 minutes, not -1320.
    const auto offsetMinutes =
        duration_cast<minutes>((DateOf(local) + hours{local.hour} + minutes{local.minute}) -
                               (DateOf(after) + hours{after.hour} + minutes{after.minute}))
            .count();
    EXPECT_LE(std::abs(offsetMinutes), 15 * 60);
}

// The seconds since 1970 read the calendar clock: they move with a virtual sleep and name the
// same moment the calendar time does.
TEST(CalendarTime, UnixSecondsFollowTheCalendarClock) {
    platform::VirtualTimeScope scope;
    const std::int64_t before = platform::UnixTimeSeconds();
    platform::SleepMs(3600u * 1000u);
    const std::int64_t after = platform::UnixTimeSeconds();
    // Exact equality holds because the sleep is a whole number of seconds, which leaves the
    // fraction of a second unchanged.
    EXPECT_EQ(after - before, 3600);

    const platform::CalendarTime utc = platform::UtcCalendarTime();
    const auto calendarSeconds = duration_cast<seconds>((DateOf(utc) + hours{utc.hour} +
                                                         minutes{utc.minute} + seconds{utc.second})
                                                            .time_since_epoch())
                                     .count();
    // No sleep separates the two readings, so the thread's clock has stood still between them;
    // milliseconds are left out of the sum because the other side is in whole seconds.
    EXPECT_EQ(calendarSeconds, after);
}

}  // namespace
