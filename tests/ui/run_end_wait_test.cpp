#include "ui/run_end_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <thread>

#include "qt_test_app.h"
#include "slot_engine/thread_pool.h"
#include "ui/gui_thread.h"

namespace {

// A job that paints through the GUI thread, as a slot job's tile does, and waits for it.
class GuiPaintingJob final : public CThreadJob {
public:
    explicit GuiPaintingJob(std::atomic<int>& painted) : m_Painted(painted) {}
    // A posted job deletes itself when it has run, as a slot job does.
    void Run(std::uint32_t) override {
        RunOnGuiThread([this] { ++m_Painted; });
        delete this;
    }
    void Release() override { delete this; }

private:
    std::atomic<int>& m_Painted;
};

TEST(RunEndWait, TheGuiThreadKeepsDispatchingUntilThePoolHasShutDown) {
    std::atomic<int> painted{0};
    CThreadPool pool;
    ASSERT_TRUE(pool.StartPool(3, nullptr));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pool.PostJob(new GuiPaintingJob(painted)));
    }
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(5);

    // Without the dispatching the jobs would wait for the GUI thread for ever.
    WaitForRunEnd([&pool] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        pool.ShutdownPool();
    });

    EXPECT_EQ(painted.load(), 3);
    EXPECT_GT(ticks, 0);
}

TEST(RunEndWait, AQuickWaiterEndsTheWaitAndRunsOnce) {
    int runs = 0;
    WaitForRunEnd([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(RunEndWaiterThread([&runs] { ++runs; }), 1u);
    EXPECT_EQ(runs, 2);
}

}  // namespace
