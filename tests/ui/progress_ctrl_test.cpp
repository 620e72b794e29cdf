/*
 * Checks that a position set from a worker thread is clamped at once and reaches the bar's own
 * value when GUI events are pumped.
 */
#include "ui/progress_ctrl.h"

#include <gtest/gtest.h>

#include <thread>

#include "qt_test_app.h"

namespace {

using oxbend_test::PumpUntil;

TEST(ProgressCtrl, AWorkersPositionShowsOnTheGuiThreadWithinTheRange) {
    CProgressCtrl bar;
    std::thread worker([&] {
        bar.SetRange(0, 40);
        bar.SetPos(25);
        bar.SetPos(90);  // beyond the range: kept at its end
    });
    // After the join GetPos() must already give 40, before events are pumped.
    worker.join();
    EXPECT_EQ(bar.GetPos(), 40);
    EXPECT_TRUE(PumpUntil([&] { return bar.value() == 40; }));
    EXPECT_EQ(bar.maximum(), 40);
    EXPECT_EQ(bar.minimum(), 0);
}

}  // namespace
