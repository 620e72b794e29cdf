// The slot job's own behaviour: the tile it paints for each state kind, the job mode of each
// station, a job that selects no flow, stop-on-fail and the card power at the end of a card.
#include "station_flows/slot_job.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "sim/bench.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_run.h"
#include "support/run_station_fixture.h"
#include "support/sim_bench_fixture.h"
#include "test_job_links.h"

namespace {

using platform::Rgb;

// Offers two ways to test a job. MakeJob gives a job on m_Job's links for direct ShowSlotState
// calls, with no bench needed; UseTesterBench prepares a bench for a whole CHeadlessStation run.
// Both leave their verdict in the global gSlotResult, indexed by slot number minus one.
class SlotJobTest : public oxbend_test::RunStationTest {
protected:
    void SetUp() override {
        RunStationTest::SetUp();
        MakeLogRoot();
    }
    void TearDown() override {
        // The map scope was built from a reference to the bench, so it has to go before the bench
        // does.
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    // A job of slot 3 that is never run; Release ends it.
    struct JobDeleter {
        // Run deletes its job itself, so a job held by this pointer must not be run.
        void operator()(CSlotJob* job) const { job->Release(); }
    };
    std::unique_ptr<CSlotJob, JobDeleter> MakeJob() {
        return std::unique_ptr<CSlotJob, JobDeleter>(new CSlotJob(1, m_Job.links, 3, 3));
    }

    // Call this with m_Mode empty: assigning m_Bench destroys the previous bench, and a scope
    // still alive would refer to it.
    void UseTesterBench(int slots) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A", "0");
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Tester;
        for (int slotNo = 1; slotNo <= slots; ++slotNo) {
            sim::SlotConfig slot;
            slot.slot = slotNo;
            slot.tester.diskNumber = 80 + static_cast<std::uint32_t>(slotNo);
            config.slots.push_back(slot);
        }
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
    }

    // The last power command slot `slotNo`'s tester received: 0 off, 1 on.
    int LastPowerAction(int slotNo) {
        return m_Bench->Slot(slotNo)->Locked([](sim::SimSlot& slot) {
            // Searches from the newest entry back and passes over other kinds of power event; -1
            // means that no on/off command was logged.
            for (auto it = slot.tester.powerLog.rbegin(); it != slot.tester.powerLog.rend(); ++it) {
                if (it->kind == sim::PowerEvent::Kind::PowerOnOff) {
                    return static_cast<int>(it->action);
                }
            }
            return -1;
        });
    }

    flow_test::TestJobLinks m_Job{"C:\\Log"};
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
};

TEST_F(SlotJobTest, EachStateKindPaintsAndRecordsItsSlot) {
    struct Case {
        std::int32_t kind;
        platform::ColorRef text;
        platform::ColorRef background;
        std::string tile;
        std::int32_t slotResult;
        std::int32_t slotState;
        std::string stateText;
        std::string errorCode;
        std::string errorMessage;
    };
    const std::string message = "Read fail [F3: CE 2] at block 7";
    // The code I_x24 appears as its number 0x417. For kind 0 the tile adds just the bracketed part
    // of the message, "[F3: CE 2]", while the error message text keeps the whole sentence.
    const std::vector<Case> cases = {
        {2, Rgb(0, 0, 0), Rgb(255, 255, 0), "Testing", 2, 1, "Testing", "", ""},
        {0, Rgb(0, 0, 0), Rgb(255, 0, 0), "0x417*[F3: CE 2]", 0, 4, "Error", "0x417", message},
        {1, Rgb(0, 0, 0), Rgb(0, 255, 0), "0x417", 1, 4, "Pass", "", ""},
        {7, Rgb(0, 0, 0), Rgb(255, 165, 0), "0x417", 1, 4, "Pass", "", ""},
        {8, Rgb(255, 215, 0), Rgb(0, 0, 0), "0x417", 1, 4, "Pass", "", ""},
        {4, Rgb(0, 0, 0), Rgb(255, 255, 255), "", 4, 1, "0x417", "", ""},
        {5, Rgb(255, 255, 255), Rgb(0, 100, 255), "0x417", 4, 1, "0x417", "", ""},
        {6, Rgb(255, 255, 255), Rgb(0, 100, 255), "0x417", 0, 1, "0x417", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The state starts at 1, so the rows that expect 4 show a change made by ShowSlotState,
        // and the rows that expect 1 show that the slot is not marked as finished.
        m_Job.states[2] = 1;
        m_Job.progress.SetPos(50);
        // Each kind gets a new job but all share m_Job's tile. Kind 1 follows kind 0, so its empty
        // error texts also show that the earlier failure no longer stands on the tile.
        auto job = MakeJob();
        job->ShowSlotState(c.kind, c.kind == 2 ? "Testing" : "I_x24", message);
        EXPECT_EQ(m_Job.tile.TextColor(), c.text);
        EXPECT_EQ(m_Job.tile.BackgroundColor(), c.background);
        if (c.kind != 4) {
            EXPECT_EQ(m_Job.tile.GetText(), c.tile);
        } else {
            EXPECT_EQ(m_Job.tile.GetText(), "");
            // Kind 4 also takes the progress bar back, from the 50 set above to 0.
            EXPECT_EQ(m_Job.progress.GetPos(), 0);
        }
        EXPECT_EQ(gSlotResult[2].load(), c.slotResult);
        EXPECT_EQ(m_Job.states[2].load(), c.slotState);
        EXPECT_EQ(m_Job.tile.StateText(), c.stateText);
        EXPECT_EQ(m_Job.tile.ErrorCodeText(), c.errorCode);
        EXPECT_EQ(m_Job.tile.ErrorMessageText(), c.errorMessage);
        EXPECT_EQ(m_Job.tile.TextHeight(), 20);
        EXPECT_EQ(m_Job.tile.TextWidth(), 10);
    }
}

TEST_F(SlotJobTest, KindThreeChangesNothingAndMinusOneKeepsTheText) {
    auto job = MakeJob();
    job->ShowSlotState(2, "Testing", "");
    // The count is taken after the first paint, so an equal count afterwards proves that kind 3
    // did not even repaint the same content.
    const int repaints = m_Job.tile.RepaintCount();
    job->ShowSlotState(3, "I_x24", "x");
    EXPECT_EQ(m_Job.tile.RepaintCount(), repaints);
    EXPECT_EQ(m_Job.tile.GetText(), "Testing");
    job->ShowSlotState(-1, "Wait...", "");
    EXPECT_EQ(m_Job.tile.GetText(), "Testing");
    EXPECT_EQ(m_Job.tile.TextColor(), Rgb(255, 0, 0));
    EXPECT_EQ(m_Job.tile.BackgroundColor(), Rgb(0, 0, 0));
    // The word passed with kind -1 reaches the state text and not the tile, which still reads
    // "Testing".
    EXPECT_EQ(m_Job.tile.StateText(), "Wait...");
    EXPECT_EQ(gSlotResult[2].load(), -1);
}

TEST_F(SlotJobTest, JobModeFollowsTheStation) {
    // Indexed by station number: station 2 gives mode 10, stations 6 and 7 give mode 4, the others
    // mode 1. The loop's upper bound has to match the nine entries.
    const std::int32_t modes[] = {1, 1, 10, 1, 1, 1, 4, 4, 1};
    for (std::int32_t station = 0; station <= 8; ++station) {
        EXPECT_EQ(CSlotJob::JobModeForStation(station), modes[station]) << station;
    }
}

// A configuration whose controller selects no flow fails the card with a settings code, so the
// run ends instead of leaving the tile on "Testing".
TEST_F(SlotJobTest, AJobWithoutAFlowFailsItsCard) {
    UseTesterBench(1);
    SetParam("Device Info", "ControllerType", "VL7040");
    CHeadlessStation station("C:\\", sim_test::LinkModeOf(*m_Bench));
    // Run returns true although the card fails: the return value does not carry the card's
    // verdict, which is read from gSlotResult and the result text.
    ASSERT_TRUE(station.Run({{1, sim_test::DriveNumber(*m_Bench, 1)}}));
    EXPECT_EQ(gSlotResult[0].load(), 0);
    EXPECT_EQ(station.Result().ResultText(1), "S_W01");
    EXPECT_EQ(station.View(1).tile.StateText(), "Error");
    EXPECT_NE(station.View(1).tile.ErrorMessageText().find("No station flow for mode 1"),
              std::string::npos);
    const auto lines = platform::GetProfileSection(station.ResultsListPath(), "Results List");
    ASSERT_EQ(lines.size(), 1u);
    // The commas on both sides make the verdict and the code match as whole, neighbouring fields
    // of the entry.
    EXPECT_NE(lines[0].second.find(",Fail,S_W01,"), std::string::npos) << lines[0].second;
}

// A failing card with StopIfFail stays powered and stops the repetition; without it the card
// is powered off after its result.
TEST_F(SlotJobTest, StopIfFailLeavesTheFailedCardPowered) {
    for (const int stopIfFail : {0, 1}) {
        SCOPED_TRACE("StopIfFail " + std::to_string(stopIfFail));
        UseTesterBench(1);
        SetParam("RD Debug", "StopIfFail", std::to_string(stopIfFail));
        // The rule says "always", so the card fails in both rounds and StopIfFail is the one
        // setting that differs between them.
        m_Bench->Slot(1)->InjectFault(*sim::FaultRule::Parse("ata:EC status=2 always"));
        CHeadlessStation station("C:\\", sim_test::LinkModeOf(*m_Bench));
        ASSERT_TRUE(station.Run({{1, sim_test::DriveNumber(*m_Bench, 1)}}));
        EXPECT_EQ(gSlotResult[0].load(), 0);
        EXPECT_EQ(gStopOnFail.load(), stopIfFail == 1);
        // With StopIfFail at 1 the last on/off command is still the 1 that switched the card on;
        // with 0 a power-off follows the result.
        EXPECT_EQ(LastPowerAction(1), stopIfFail == 1 ? 1 : 0);
        // Clears the way for the next round's UseTesterBench, scope before bench.
        m_Mode.reset();
        m_Bench.reset();
    }
}

}  // namespace
