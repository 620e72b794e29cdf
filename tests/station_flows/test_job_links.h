// What a slot job borrows from its creator, owned by a test.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "station_flows/slot_job.h"

namespace flow_test {

// The critical sections, every slot state at 1 (job posted), a headless tile and progress bar and
// the result text, lent to jobs through `links`, and the run's results list in the log folder.
struct TestJobLinks {
    explicit TestJobLinks(std::string logFolder) {
        for (auto& state : states) {
            state = 1;
        }
        links.criticalSections = sections.data();
        links.statusTile = &tile;
        links.progressBar = &progress;
        links.resultText = &resultText;
        links.slotStates = states.data();
        // The run that posts a job has prepared the results list in its log folder.
        gResultsListPath.Set(logFolder + "\\WO_Jobs_List.txt");
        links.logFolder = std::move(logFolder);
    }
    TestJobLinks(const TestJobLinks&) = delete;
    TestJobLinks& operator=(const TestJobLinks&) = delete;

    std::array<platform::CriticalSection, SlotJobLinks::kCriticalSectionCount> sections;
    std::array<std::atomic<std::int32_t>, kStationSlotCount> states{};
    platform::HeadlessSlotTile tile;
    platform::HeadlessProgressBar progress;
    SharedText resultText;
    SlotJobLinks links;
};

}  // namespace flow_test
