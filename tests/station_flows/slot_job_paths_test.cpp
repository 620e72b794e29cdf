// The slot job around its flow: a context refused its page buffers fails the card with the
// context's own code, and the repeat path (the loop check box ticked) tests the card it finds
// first, without waiting for a card change.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/text.h"
#include "platform/write_fault.h"
#include "slot_engine/slot_device.h"
#include "station_bench_fixture.h"

namespace {

using flow_test::SlotOutcome;

class SlotJobPaths : public flow_test::StationBenchTest {};

TEST_P(SlotJobPaths, RefusedPageBuffersFailTheCardWithTheirOwnCode) {
    const int slotNo = TesterMode() ? 40 : 41;
    UseBench({Drive(slotNo)});
    struct RefusalScope {
        RefusalScope() {
            SetPageRegionRefusal([](std::size_t bytes) { return bytes == 256 * 1024; });
        }
        ~RefusalScope() { SetPageRegionRefusal(nullptr); }
    };
    SlotOutcome outcome;
    {
        const RefusalScope refusal;
        outcome = RunJob(1, "MP", slotNo);
    }
    EXPECT_EQ(outcome.slotResult, 0);
    EXPECT_EQ(outcome.resultText, "S_x01");
    EXPECT_EQ(outcome.stateText, "Error");
    EXPECT_EQ(outcome.errorCodeText, "0x000");
    EXPECT_NE(outcome.tileText.find("0x000"), std::string::npos) << outcome.tileText;
    EXPECT_EQ(m_MessageBoxes.Texts().front(), "Cannot allocate page memory !");
}

// With the loop box ticked the job watches its tester's slot card after card; the card already
// in the slot when the job starts is tested at once. A configuration whose controller selects no
// flow gives a quick result.
class RepeatPath : public flow_test::StationBenchTest {
protected:
    static constexpr int kSlotNo = 42;

    // Runs the job of slot 42 with the box ticked until its first card has a result, then clears
    // the box and waits for the job's end.
    void RunFirstCard(flow_test::TestJobLinks& job) {
        std::atomic<bool> loop{true};
        job.links.loopCheckBox = &loop;
        gSlotResult[kSlotNo - 1] = -1;
        const auto driveNo = static_cast<std::int32_t>(sim_test::DriveNumber(*m_Bench, kSlotNo));
        std::thread worker([&] { (new CSlotJob(1, job.links, driveNo, kSlotNo))->Run(0); });
        // The card's result is the point to wait for; the box is then cleared to end the job.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto finished = [&] {
            const std::int32_t result = gSlotResult[kSlotNo - 1].load();
            return result == 0 || result == 1;
        };
        while (!finished() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        loop = false;
        worker.join();
    }

    void PrepareNoFlowCard() {
        UseBench({Drive(kSlotNo)});
        Param("Device Info", "ControllerType", "VL7040");
        SetStation("MP");
    }
};

TEST_P(RepeatPath, TestsTheCardItFindsFirst) {
    PrepareNoFlowCard();
    flow_test::TestJobLinks job(MakeLogRoot());
    RunFirstCard(job);
    EXPECT_EQ(gSlotResult[kSlotNo - 1].load(), 0);
    EXPECT_EQ(job.resultText.Get(), "S_W01");
    EXPECT_EQ(job.tile.StateText(), "Error");
}

// A card whose count the Total log cannot take keeps its verdict; its tile names the log.
TEST_P(RepeatPath, ACountTheTotalLogCannotTakeIsSaidOnTheTile) {
    PrepareNoFlowCard();
    const std::string logRoot = MakeLogRoot();
    flow_test::TestJobLinks job(logRoot);
    {
        const platform::ScopedWriteFault readOnly(platform::WriteFault::ReadOnly, 0,
                                                  platform::WriteFaultFiles{{"Total_Init.log"}});
        RunFirstCard(job);
    }
    EXPECT_EQ(job.resultText.Get(), "S_W01");
    const std::string tail =
        platform::Format("*Record not saved: %s\\Total_Init.log (OS error %u)", logRoot.c_str(),
                         platform::kErrorAccessDenied);
    const std::string text = job.tile.GetText();
    EXPECT_NE(text.find(tail), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(BothModes, SlotJobPaths,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);
INSTANTIATE_TEST_SUITE_P(TesterOnly, RepeatPath, ::testing::Values(sim::BenchMode::Tester),
                         sim_test::ModeName);

}  // namespace
