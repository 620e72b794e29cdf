/*
 * Checks a semaphore that is found by name and backed by a lock file, first between two objects,
 * then between threads sharing one object, then between processes. Random names keep separate runs
 * from meeting on one lock file. Child processes come from fork and end through _exit, so none of
 * them runs on into the rest of the gtest program.
 */
#include "platform/named_semaphore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace {

std::string UniqueName() {
    std::random_device seed;
    return "test_sem_" + std::to_string(seed());
}

TEST(NamedSemaphore, OneHolderAtATimeAcrossObjectsOfTheSameName) {
    const std::string name = UniqueName();
    platform::NamedSemaphore first(name);
    platform::NamedSemaphore second(name);  // its own lock file handle, as another process has
    first.Wait();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        second.Wait();
        entered = true;
        second.Release();
    });
    // Leaves the other thread 50 ms to get into Wait while first still holds the name; entering in
    // that time is the failure the next check looks for.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);
    first.Release();
    other.join();
    EXPECT_TRUE(entered);
    std::filesystem::remove(platform::NamedSemaphore::LockFilePath(name));
}

TEST(NamedSemaphore, ThreadsSharingOneObjectAreSerialised) {
    platform::NamedSemaphore semaphore(UniqueName());
    int inside = 0;
    int most = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                semaphore.Wait();
                // Both counters are plain ints, touched by the threads only between Wait and
                // Release, so the semaphore alone orders them. Two threads inside together could
                // raise most to 2.
                most = std::max(most, ++inside);
                --inside;
                semaphore.Release();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(most, 1);
}

TEST(NamedSemaphore, AProcessThatDiesHoldingItDoesNotKeepIt) {
    const std::string name = UniqueName();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::NamedSemaphore held(name);
        held.Wait();
        ::_exit(0);  // dies without releasing
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Made only after waitpid has reaped the child, so the lock has to have gone with the process
    // that held it.
    platform::NamedSemaphore semaphore(name);
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        semaphore.Wait();
        got = true;
        semaphore.Release();
    });
    waiter.join();
    EXPECT_TRUE(got);
    std::filesystem::remove(platform::NamedSemaphore::LockFilePath(name));
}

TEST(NamedSemaphore, NamesStayInTheTemporaryFolder) {
    const auto path = platform::NamedSemaphore::LockFilePath("../..\\x/y");
    // Both kinds of slash and the dots turn into underscores: "../..\" gives six, x stays, "/"
    // gives one, y stays. No separator is left to lead out of the folder.
    EXPECT_EQ(path.filename(), "oxbend-______x_y.lock");
    EXPECT_EQ(path.parent_path(), std::filesystem::temp_directory_path());
}

// What another account may leave under the name (a FIFO, a symbolic link) neither hangs the
// opener nor is followed: the semaphore then guards this process's threads alone.
TEST(NamedSemaphore, SomethingPlantedUnderTheNameNeitherHangsNorIsFollowed) {
    const std::string name = UniqueName();
    const std::filesystem::path place = platform::NamedSemaphore::LockFilePath(name);
    // Nothing here creates the target, so the link dangles; if the target exists afterwards,
    // opening the lock file went through the link.
    const std::filesystem::path target = place.string() + ".target";
    const std::function<void()> plants[] = {
        [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); },
        [&] { std::filesystem::create_symlink(target, place); },
    };
    for (const auto& plant : plants) {
        plant();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(5);  // a hang ends the child with SIGALRM
            // The child exits with 0 only if it has no lock file and can still take the semaphore
            // after a full Wait and Release.
            platform::NamedSemaphore semaphore(name);
            semaphore.Wait();
            semaphore.Release();
            ::_exit(!semaphore.HasLockFile() && semaphore.TryWait() ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_FALSE(std::filesystem::exists(target)) << "the link was followed";
        std::filesystem::remove(place);
    }
}

}  // namespace
