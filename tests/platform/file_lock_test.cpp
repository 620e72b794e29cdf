/*
 * Checks that a file lock shuts out both other threads and other processes, and that it ends when
 * its holder goes out of scope or dies. The lock is taken in the constructor, which waits, and
 * Held() tells whether that worked. To prove real waiting, the process test looks in /proc for a
 * thread blocked in the flock call before it kills the holder.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/station_folder_fixture.h"

namespace {

class FileLockTest : public oxbend_test::StationFolderTest {};

// True once thread `tid` of this process sleeps inside the flock call, waiting for the lock.
bool WaitsInFlock(pid_t tid) {
    // The first field of this file is the number of the system call a thread is blocked in. For a
    // running thread it is the word "running", so reading a number fails and the result is false.
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return static_cast<bool>(file >> number) && number == SYS_flock;
}

TEST_F(FileLockTest, ThreadsTakeTheLockOfOneFileInTurn) {
    // Atomics: the kernel's file lock orders the threads, which a race detector cannot see.
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const platform::FileLock lock("C:\\counter.ini");
                EXPECT_TRUE(lock.Held());
                const int now = ++inside;
                int seen = most.load();
                // Raises most to the largest count seen. A failed exchange reloads seen, so the
                // loop ends once this thread's value is stored or another has stored one at least
                // as large.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // Gives the other threads a chance to run while this one is inside, so a lock that
                // failed would let the count reach 2.
                std::this_thread::yield();
                --inside;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(most, 1);
    // The lock uses a separate file beside the named one, and that file remains after release.
    EXPECT_TRUE(Exists("counter.ini.lock"));
    // Another file's lock is independent.
    const platform::FileLock first("C:\\a.ini");
    const platform::FileLock second("C:\\b.ini");
    EXPECT_TRUE(first.Held() && second.Held());
}

TEST_F(FileLockTest, AnotherProcessWaitsUntilTheHolderDies) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child sleeps in this scope until SIGKILL, so no destructor runs. The kernel must
        // free the lock when the process dies.
        const platform::FileLock lock("C:\\counter.ini");
        const char held = 'h';
        if (::write(fds[1], &held, 1) != 1) {
            ::_exit(1);
        }
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    // Blocks until the child reports that it holds the lock, so the waiter cannot get there first.
    ASSERT_EQ(::read(fds[0], &held, 1), 1);
    std::atomic<bool> entered{false};
    std::atomic<pid_t> waiterTid{0};
    std::thread waiter([&] {
        // Published before the lock is tried, because a blocked thread could no longer do it. Zero
        // means not yet known.
        waiterTid = static_cast<pid_t>(::syscall(SYS_gettid));
        const platform::FileLock lock("C:\\counter.ini");
        entered = true;
    });
    // The waiter is seen blocked in the lock call itself, not merely late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(waiterTid != 0 && WaitsInFlock(waiterTid)) && !entered &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(WaitsInFlock(waiterTid));
    EXPECT_FALSE(entered);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    waiter.join();
    EXPECT_TRUE(entered);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(FileLockTest, MissingFolderLeavesTheHolderUnlockedAndSyncFails) {
    // The lock file cannot be created without its folder. Construction still completes, so callers
    // must ask Held().
    const platform::FileLock lock("C:\\missing\\counter.ini");
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(platform::SyncFolderOf("C:\\missing\\counter.ini"));
    WriteFile("present.ini", "[a]\r\n");
    EXPECT_TRUE(platform::SyncFolderOf("C:\\present.ini"));
}

}  // namespace
