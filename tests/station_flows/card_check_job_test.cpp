// The one-card check of a slot job: a drive in an empty slot is found in both modes, through the
// tester's detect state or, behind a bridge, the registers the started drive leaves.
#include <gtest/gtest.h>

#include <string>

#include "station_bench_fixture.h"

namespace {

using flow_test::StationBenchTest;

constexpr std::int32_t kCardCheckMode = 6;
constexpr std::int32_t kSlotWithoutCard = 4;
constexpr std::int32_t kSlotWithCard = 2;

class CardCheckJob : public StationBenchTest {};

TEST_P(CardCheckJob, ADriveInAnEmptySlotMarksTheTile) {
    const int bootSlot = 46;
    const int flashSlot = 47;
    UseBench({Drive(bootSlot, sim::CodeState::Boot), Drive(flashSlot, sim::CodeState::Flash)});
    for (const int slotNo : {bootSlot, flashSlot}) {
        SCOPED_TRACE(slotNo);
        const flow_test::SlotOutcome outcome =
            RunJob(kCardCheckMode, "MP", slotNo, kSlotWithoutCard);
        EXPECT_EQ(outcome.slotResult, kSlotWithCard);
        EXPECT_EQ(outcome.tileText, std::to_string(slotNo));
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, CardCheckJob,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
