/*
 * Checks the thread wrapper by starting short bodies that write into captured locals and reading
 * those after the join. The join is what makes the plain, non-atomic variables readable without a
 * race. The tests cover the stack a body really gets, the rules for starting, joining and moving,
 * and the virtual time a new thread takes over from its creator.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/clock.h"

namespace {

// This leaves 3145728 - 2621440 = 524288 bytes beside the large array for the other frames.
constexpr std::size_t kWorkerStack = 3145728;  // 3 MB, as the pool's workers

// Touches a 2.5 MB local array, more than many systems' default thread stack (1 MB on Windows).
std::uint32_t SumOfLargeLocalArray() {
    // Without volatile the compiler could drop the array, and the stack would never be touched.
    volatile unsigned char buffer[2621440];
    for (std::size_t i = 0; i < sizeof(buffer); i += 512) {
        // i >> 9 is the step number, 0 to 5119, cut to its low 8 bits: step 256, at i = 131072,
        // stores 0 again. The 512-byte stride is below the page size, so no page of the array is
        // skipped.
        buffer[i] = static_cast<unsigned char>(i >> 9);
    }
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < sizeof(buffer); i += 512) {
        sum += buffer[i];
    }
    return sum;
}

TEST(Thread, RunsWithAtLeastTheChosenStackSize) {
    std::uint32_t expected = 0;
    // The same sum is worked out without the array, so the test's own thread does not need a large
    // stack.
    for (std::size_t i = 0; i < 2621440; i += 512) {
        expected += static_cast<unsigned char>(i >> 9);
    }
    // 3 MB as the pool's workers; 32 MB is beyond any default, so it shows the request is used.
    for (const std::size_t requested : {kWorkerStack, std::size_t{32} << 20}) {
        platform::Thread thread;
        std::size_t stackSize = 0;
        std::uint32_t sum = 0;
        ASSERT_TRUE(thread.Start(
            [&] {
                stackSize = platform::CurrentThreadStackSize();
                sum = SumOfLargeLocalArray();
            },
            requested, platform::ThreadPriority::Highest));
        EXPECT_TRUE(thread.Joinable());
        thread.Join();
        EXPECT_FALSE(thread.Joinable());
        // The size may be larger than requested, for example through rounding to whole pages, but
        // not smaller.
        EXPECT_GE(stackSize, requested);
        EXPECT_EQ(sum, expected);
    }
}

// The stack bytes below the caller's frame.
std::size_t StackLeftHere() {
    pthread_attr_t attributes;
    void* low = nullptr;
    std::size_t size = 0;
    // On failure the 0 returned makes the caller's EXPECT_GE fail, so a missing measurement cannot
    // pass unnoticed.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    const volatile char here = 0;
    // The stack grows downwards from high addresses, so the distance from its lowest address up to
    // this local is what is still free. With low at 0x1000 and the local at 0x9000, 0x8000 bytes
    // are left.
    return reinterpret_cast<std::uintptr_t>(&here) - reinterpret_cast<std::uintptr_t>(low);
}

// What the C library and a sanitizer keep at the top of a thread's stack does not come out of
// the bytes asked for: the body has them all below its frame.
TEST(Thread, BodyHasAtLeastTheChosenStackFree) {
    // 1000000 is not a multiple of a 4096-byte page, so it also covers a request that has to be
    // rounded.
    for (const std::size_t requested : {std::size_t{65536}, kWorkerStack, std::size_t{1000000}}) {
        platform::Thread thread;
        std::size_t left = 0;
        ASSERT_TRUE(thread.Start([&] { left = StackLeftHere(); }, requested));
        thread.Join();
        EXPECT_GE(left, requested);
    }
}

TEST(Thread, EveryPriorityStartsAndRuns) {
    for (const auto priority :
         {platform::ThreadPriority::Lowest, platform::ThreadPriority::BelowNormal,
          platform::ThreadPriority::Normal, platform::ThreadPriority::AboveNormal,
          platform::ThreadPriority::Highest}) {
        std::atomic<bool> ran{false};
        platform::Thread thread;
        // This checks that the start succeeds and the body runs, not which priority the system
        // really applied.
        ASSERT_TRUE(thread.Start([&] { ran = true; }, 0, priority));
        thread.Join();
        EXPECT_TRUE(ran);
    }
}

TEST(Thread, RefusesASecondStartAndEmptyBodies) {
    platform::Thread thread;
    // A refused start must leave the object unused, so that the real start below still works.
    EXPECT_FALSE(thread.Start(nullptr));
    EXPECT_FALSE(thread.Joinable());
    std::atomic<int> runs{0};
    ASSERT_TRUE(thread.Start([&] { ++runs; }));
    // The first thread has not been joined, so this start is refused even if its body has already
    // ended.
    EXPECT_FALSE(thread.Start([&] { ++runs; }));
    thread.Join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(thread.Start([&] { ++runs; })) << "joined: may start again";
    thread.Join();
    EXPECT_EQ(runs.load(), 2);
}

TEST(Thread, DestructionAndMoveJoinTheRunningThread) {
    std::atomic<bool> finished{false};
    {
        platform::Thread first;
        ASSERT_TRUE(first.Start([&] {
            // The delay makes it likely that the body is still running when the block ends, so the
            // flag is set in time only if the destructor waits.
            platform::SleepMs(20);
            finished = true;
        }));
        // The running thread now belongs to the second object, whose destructor joins it; the
        // first has nothing left to join.
        platform::Thread second(std::move(first));
        EXPECT_FALSE(first.Joinable());
        EXPECT_TRUE(second.Joinable());
    }
    EXPECT_TRUE(finished);
}

TEST(Thread, StartsWithItsCreatorsVirtualAdvance) {
    platform::VirtualTimeScope scope;
    // Within the scope a sleep counts as virtual time, so these five minutes do not hold up the
    // test.
    platform::SleepMs(300000);
    std::uint64_t childAtStart = 0;
    std::uint64_t childAfterSleep = 0;
    platform::Thread child;
    ASSERT_TRUE(child.Start([&] {
        childAtStart = platform::ThreadVirtualElapsedMs();
        platform::SleepMs(1000);
        childAfterSleep = platform::ThreadVirtualElapsedMs();
    }));
    child.Join();
    EXPECT_EQ(childAtStart, 300000u);
    EXPECT_EQ(childAfterSleep, 301000u);
    EXPECT_EQ(platform::ThreadVirtualElapsedMs(), 300000u) << "the child's sleep is its own";
    // The time taken over by the child is not counted twice: 300000 + 1000, not 300000 + 301000.
    EXPECT_EQ(platform::TotalVirtualSleptMs(), 301000u);
}

}  // namespace
