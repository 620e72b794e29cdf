/*
 * Drives CThreadPool through start, posting, shutdown and restart, using jobs that record in a
 * shared JobLog what they saw. A posted job ends either in Run on a worker or in Release, and
 * deletes itself in both, so a test gives up the pointer once it posts. Tests that need jobs to
 * overlap hold them at a gate and open it before ShutdownPool. The log's vectors are read without
 * its lock only after ShutdownPool has returned.
 */
#include "slot_engine/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sync.h"

namespace {

// What the jobs of one test saw.
struct JobLog {
    std::mutex lock;
    std::vector<int> started;
    std::vector<std::uint32_t> parameters;
    std::vector<std::size_t> stackSizes;
    std::atomic<int> finished{0};
    std::atomic<int> released{0};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
};

// A job that frees itself, as the slot job does; it may wait for a gate before it ends.
class TestJob final : public CThreadJob {
public:
    TestJob(int id, JobLog& log, platform::Event* gate = nullptr)
        : m_Id(id), m_Log(log), m_Gate(gate) {}

    void Run(std::uint32_t parameter) override {
        // Logged before `running` counts the job, so a test that sees it running sees it logged.
        {
            std::lock_guard<std::mutex> lock(m_Log.lock);
            m_Log.started.push_back(m_Id);
            m_Log.parameters.push_back(parameter);
            m_Log.stackSizes.push_back(platform::CurrentThreadStackSize());
        }
        const int now = ++m_Log.running;
        int most = m_Log.mostAtOnce.load();
        // A failed exchange reloads `most`, so the loop ends once this job's count is stored or
        // another job has recorded one at least as high. With now = 2 and another job storing 3
        // first, `most` becomes 3 and 2 is dropped.
        while (now > most && !m_Log.mostAtOnce.compare_exchange_weak(most, now)) {
        }
        // The log's lock is already released here; waiting under it would keep a second job from
        // logging and `running` from reaching 2.
        if (m_Gate)
            m_Gate->Wait();
        --m_Log.running;
        ++m_Log.finished;
        delete this;
    }
    void Release() override {
        ++m_Log.released;
        delete this;
    }

private:
    // Private, so a job can only be made with new and only Run or Release can end it.
    ~TestJob() = default;
    int m_Id;
    JobLog& m_Log;
    // Not owned, and must outlive the job; null means the job ends without waiting.
    platform::Event* m_Gate;
};

TEST(ThreadPoolTest, ShutdownRunsEveryPostedJobToItsEnd) {
    // Declared before the pool, so it is destroyed after it; jobs keep a reference to it.
    JobLog log;
    CThreadPool pool;
    ASSERT_TRUE(pool.StartPool(3, nullptr));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pool.PostJob(new TestJob(i, log)));
    pool.ShutdownPool();
    EXPECT_EQ(log.finished, 3);
    EXPECT_EQ(log.released, 0);
    EXPECT_EQ(log.parameters, (std::vector<std::uint32_t>{0, 0, 0}));
    for (std::size_t stack : log.stackSizes)
        EXPECT_GE(stack, CThreadPool::kWorkerStackBytes);
}

TEST(ThreadPoolTest, TwoWorkersTakeThreeJobsInPostingOrder) {
    JobLog log;
    platform::Event gate(true, false);
    CThreadPool pool;
    ASSERT_TRUE(pool.StartPool(2, nullptr));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pool.PostJob(new TestJob(i, log, &gate)));
    // Two jobs hold both workers; the third waits in the queue.
    for (int spin = 0; log.running < 2 && spin < 5000; ++spin) {
        // Bounded at 5000 sleeps of 1 ms, so a stuck pool fails the check below instead of
        // spinning forever.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(log.running, 2);
    {
        std::lock_guard<std::mutex> lock(log.lock);
        EXPECT_EQ(log.started.size(), 2u);
    }
    // Set once for three jobs, so the gate has to stay open for the third, which starts later.
    gate.Set();
    pool.ShutdownPool();
    EXPECT_EQ(log.finished, 3);
    EXPECT_EQ(log.mostAtOnce, 2);
    EXPECT_EQ(log.started.back(), 2);
}

TEST(ThreadPoolTest, WorkersReceiveTheirParameters) {
    JobLog log;
    platform::Event gate(true, false);
    const std::uint32_t parameters[] = {7, 9};
    CThreadPool pool;
    ASSERT_TRUE(pool.StartPool(2, parameters));
    ASSERT_TRUE(pool.PostJob(new TestJob(0, log, &gate)));
    ASSERT_TRUE(pool.PostJob(new TestJob(1, log, &gate)));
    // Both jobs must be held together: otherwise one worker could run both and log 7 twice.
    for (int spin = 0; log.running < 2 && spin < 5000; ++spin) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    gate.Set();
    pool.ShutdownPool();
    std::vector<std::uint32_t> seen = log.parameters;
    // Either worker may take either job, so only the sorted values are fixed.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{7, 9}));
}

TEST(ThreadPoolTest, PoolWithoutWorkersReleasesItsJobOnce) {
    JobLog log;
    CThreadPool pool;
    ASSERT_TRUE(pool.StartPool(0, nullptr));
    ASSERT_TRUE(pool.PostJob(new TestJob(0, log)));
    pool.ShutdownPool();
    EXPECT_EQ(log.finished, 0);
    EXPECT_EQ(log.released, 1);
}

TEST(ThreadPoolTest, ShutdownOfAPoolNeverStartedDoesNothingAndPostingReleases) {
    JobLog log;
    CThreadPool pool;
    pool.ShutdownPool();
    // A refused post still consumes the job through Release, so the caller must not delete it.
    EXPECT_FALSE(pool.PostJob(new TestJob(0, log)));
    EXPECT_EQ(log.released, 1);
}

TEST(ThreadPoolTest, RestartedPoolWorksLikeANewOne) {
    JobLog log;
    CThreadPool pool;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(pool.StartPool(2, nullptr));
        ASSERT_FALSE(pool.StartPool(2, nullptr));  // a second start needs a shutdown first
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(pool.PostJob(new TestJob(i, log)));
        pool.ShutdownPool();
        // The log spans all cycles, so the expected totals are 4, 8 and 12.
        EXPECT_EQ(log.finished, 4 * (cycle + 1));
    }
    // The pool is stopped here, so the refusal comes from the worker count, not from a running
    // pool.
    EXPECT_FALSE(pool.StartPool(CThreadPool::kMaxWorkers + 1, nullptr));
}

// Many jobs posted from several threads while 24 workers take them, then shutdown at once:
// every job runs exactly once. Built with -DOXBEND_TSAN=ON this also checks the pool for races.
TEST(ThreadPoolTest, StressOfPostingAndShutdownWith24Workers) {
    constexpr int kPosters = 4;
    constexpr int kJobsPerPoster = 250;
    for (int round = 0; round < 5; ++round) {
        JobLog log;
        CThreadPool pool;
        ASSERT_TRUE(pool.StartPool(24, nullptr));
        std::vector<std::thread> posters;
        for (int p = 0; p < kPosters; ++p) {
            posters.emplace_back([&pool, &log, p] {
                for (int i = 0; i < kJobsPerPoster; ++i) {
                    // Ids do not overlap between posters: poster 2 uses 500 to 749, so a repeated
                    // id means a job ran twice.
                    pool.PostJob(new TestJob(p * kJobsPerPoster + i, log));
                }
            });
        }
        // All posting ends before shutdown begins, which is why no job may be released.
        for (std::thread& poster : posters)
            poster.join();
        std::thread waiter([&pool] { pool.ShutdownPool(); });
        waiter.join();
        EXPECT_EQ(log.finished, kPosters * kJobsPerPoster);
        EXPECT_EQ(log.released, 0);
        std::vector<int> ids = log.started;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(kPosters * kJobsPerPoster));
    }
}

}  // namespace
