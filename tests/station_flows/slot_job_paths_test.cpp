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
#include "tester_link/tester_command.h"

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

// With the loop box ticked the job watches its slot card after card; the card already in the
// slot when the job starts is tested at once. A configuration whose controller selects no
// flow gives a quick result.
class RepeatPath : public flow_test::StationBenchTest {
protected:
    // A bench of one drive whose configuration selects no flow.
    std::int32_t StartQuickDrive(int slotNo) {
        UseBench({Drive(slotNo)});
        Param("Device Info", "ControllerType", "VL7040");
        SetStation("MP");
        return static_cast<std::int32_t>(sim_test::DriveNumber(*m_Bench, slotNo));
    }

    // Runs the slot's job with the box ticked until its card has a result, then clears the box
    // and waits for the job's end.
    void RunFirstCard(flow_test::TestJobLinks& job, std::int32_t driveNo, int slotNo) {
        job.links.linkMode = sim_test::LinkModeOf(*m_Bench);
        std::atomic<bool> loop{true};
        job.links.loopCheckBox = &loop;
        gSlotResult[slotNo - 1] = -1;
        std::thread worker([&] { (new CSlotJob(1, job.links, driveNo, slotNo))->Run(0); });
        // The card's result is the point to wait for; the box is then cleared to end the job.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto finished = [&] {
            const std::int32_t result = gSlotResult[slotNo - 1].load();
            return result == 0 || result == 1;
        };
        while (!finished() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        loop = false;
        worker.join();
    }

    // The card was tested and failed for want of a flow.
    static void ExpectNoFlowResult(flow_test::TestJobLinks& job, int slotNo) {
        EXPECT_EQ(gSlotResult[slotNo - 1].load(), 0);
        EXPECT_EQ(job.resultText.Get(), "S_W01");
        EXPECT_EQ(job.tile.StateText(), "Error");
    }
};

TEST_P(RepeatPath, TestsTheCardItFindsFirst) {
    const int slotNo = 42;
    flow_test::TestJobLinks job(MakeLogRoot());
    RunFirstCard(job, StartQuickDrive(slotNo), slotNo);
    ExpectNoFlowResult(job, slotNo);
}

// Repeat mode run loop after loop, the drive answering commands in between (the main page's
// identify before the first, the last flow before the next): each loop's job finds the card and
// tests it, behind a bridge as on a tester.
TEST_P(RepeatPath, EveryLoopTestsTheCardAfterTheDriveAnsweredCommands) {
    const int slotNo = 43;
    const std::int32_t driveNo = StartQuickDrive(slotNo);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("loop " + std::to_string(round));
        if (!TesterMode()) {  // a tester's card is off between its jobs
            CTesterCommand command(static_cast<std::uint32_t>(driveNo),
                                   sim_test::LinkModeOf(*m_Bench));
            std::uint8_t identify[512] = {};
            ASSERT_TRUE(command.IdentifyDevice(identify));
        }
        flow_test::TestJobLinks job(MakeLogRoot());
        RunFirstCard(job, driveNo, slotNo);
        ExpectNoFlowResult(job, slotNo);
    }
}

// A card whose count the Total log cannot take keeps its verdict; its tile names the log.
TEST_P(RepeatPath, ACountTheTotalLogCannotTakeIsSaidOnTheTile) {
    const int slotNo = 42;
    const std::int32_t driveNo = StartQuickDrive(slotNo);
    const std::string logRoot = MakeLogRoot();
    flow_test::TestJobLinks job(logRoot);
    {
        const platform::ScopedWriteFault readOnly(platform::WriteFault::ReadOnly, 0,
                                                  platform::WriteFaultFiles{{"Total_Init.log"}});
        RunFirstCard(job, driveNo, slotNo);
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
INSTANTIATE_TEST_SUITE_P(BothModes, RepeatPath,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
