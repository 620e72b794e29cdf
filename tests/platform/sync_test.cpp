/*
 * Exercises the critical section, event, semaphore and WaitForAny with real threads and real time.
 * Waits of zero length probe the state without blocking, while short timed waits are measured to
 * show that they last at least as long as asked. Successful waits change state, since they consume
 * a semaphore count or an automatic event, so the order of the checks within a test matters.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

constexpr std::uint32_t kShortMs = 20;

// Uses the steady clock, so clock adjustments do not disturb the result. The cast drops fractions:
// 19.9 ms counts as 19 and would fail a lower bound of 20.
template <typename Action>
milliseconds RealDurationOf(Action action) {
    const auto start = steady_clock::now();
    action();
    return duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
    platform::CriticalSection section;
    section.Enter();
    ASSERT_TRUE(section.TryEnter());  // the owner enters again
    bool otherGotIn = true;
    // The attempt needs another thread, because the owner would simply enter again. Joining in the
    // same statement makes the result ready to read.
    std::thread([&] { otherGotIn = section.TryEnter(); }).join();
    EXPECT_FALSE(otherGotIn);
    section.Leave();
    std::thread([&] { otherGotIn = section.TryEnter(); }).join();
    EXPECT_FALSE(otherGotIn) << "entered twice, left once: still owned";
    section.Leave();
    std::thread([&] {
        otherGotIn = section.TryEnter();
        if (otherGotIn) {
            // The thread that entered has to leave before it ends, or the section would stay
            // owned.
            section.Leave();
        }
    }).join();
    EXPECT_TRUE(otherGotIn);
}

TEST(CriticalSection, GuardsACounterAcrossThreads) {
    platform::CriticalSection section;
    // Deliberately not atomic: only the lock keeps the 4 times 10000 increments from being lost.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                platform::CriticalSectionLock lock(section);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 40000);
}

TEST(Event, WaitTimesOutWhenNotSet) {
    for (const bool manual : {true, false}) {
        platform::Event event(manual, false);
        // Starts at the opposite of the expected value, so the false must come from the wait.
        bool result = true;
        const auto took = RealDurationOf([&] { result = event.Wait(kShortMs); });
        EXPECT_FALSE(result);
        EXPECT_GE(took, milliseconds(kShortMs));
        EXPECT_LT(took, milliseconds(2000));
    }
}

TEST(Event, ManualResetStaysSetAutoResetLetsOneThrough) {
    platform::Event manual(true, true);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    platform::Event automatic(false, false);
    // The set is remembered until one wait uses it up, hence true and then false.
    automatic.Set();
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter) {
    platform::Event event(false, false);
    std::thread setter([&] {
        // The pause makes it likely that the waiter is already blocked. The test also holds if the
        // set comes first, because the event stays set until the wait takes it.
        std::this_thread::sleep_for(milliseconds(10));
        event.Set();
    });
    EXPECT_TRUE(event.Wait(platform::kInfinite));
    setter.join();
}

TEST(Semaphore, CountsReleasesAndRespectsTheMaximum) {
    platform::Semaphore semaphore(1, 3);
    std::int32_t previous = -1;
    EXPECT_TRUE(semaphore.Release(2, &previous));
    EXPECT_EQ(previous, 1);
    // The count is 3 of 3 after the first release. A refused release must add nothing, which the
    // three successful waits and the timed-out fourth confirm.
    EXPECT_FALSE(semaphore.Release(1, &previous)) << "would pass the maximum";
    EXPECT_EQ(previous, 1) << "a failed release reports nothing";
    EXPECT_FALSE(semaphore.Release(0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(semaphore.Wait(0)) << i;
    }
    bool result = true;
    const auto took = RealDurationOf([&] { result = semaphore.Wait(kShortMs); });
    EXPECT_FALSE(result);
    EXPECT_GE(took, milliseconds(kShortMs));
}

// Waiters may arrive before or after the release; six counts serve six waits either way. The final
// wait of zero shows that no count is left over.
TEST(Semaphore, EveryReleaseLetsExactlyOneWaiterThrough) {
    platform::Semaphore semaphore(0, 0x7FFFFFFF);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 6; ++i) {
        waiters.emplace_back([&] {
            if (semaphore.Wait(5000)) {
                ++passed;
            }
        });
    }
    ASSERT_TRUE(semaphore.Release(6));
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(passed.load(), 6);
    EXPECT_FALSE(semaphore.Wait(0));
}

TEST(WaitForAny, PrefersTheLowestSignalledIndex) {
    platform::Semaphore jobs(0, 100);
    platform::Event stop(true, false);
    stop.Set();
    // Two jobs are taken first, one for each wait, and only the third call reports the stop event.
    // Just the object whose index is returned is consumed.
    ASSERT_TRUE(jobs.Release(2));
    // A waiting job is taken before the stop event is heeded.
    EXPECT_EQ(platform::WaitForAny({&jobs, &stop}, 0), 0);
    EXPECT_EQ(platform::WaitForAny({&jobs, &stop}, 0), 0);
    EXPECT_EQ(platform::WaitForAny({&jobs, &stop}, 0), 1);
    EXPECT_EQ(platform::WaitForAny({&jobs, &stop}, 0), 1) << "manual reset: stays set";
}

TEST(WaitForAny, WakesOnAnyObjectOrTimesOut) {
    platform::Semaphore jobs(0, 100);
    platform::Event stop(true, false);
    int result = 0;
    const auto took = RealDurationOf([&] {
        result = platform::WaitForAny({&jobs, &stop}, kShortMs);
    });
    EXPECT_EQ(result, platform::kWaitTimeout);
    EXPECT_GE(took, milliseconds(kShortMs));
    // With nothing to wait for, the call reports a time-out.
    EXPECT_EQ(platform::WaitForAny({}, 0), platform::kWaitTimeout);

    std::thread stopper([&] {
        std::this_thread::sleep_for(milliseconds(10));
        stop.Set();
    });
    EXPECT_EQ(platform::WaitForAny({&jobs, &stop}), 1);
    stopper.join();
}

}  // namespace
