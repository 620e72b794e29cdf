// The station folder the flow tests run in: a copy of the sample station (station/) with the
// station's state around it and the PC identity "0011AABBCC" that names the slot reports. And
// what a slot job borrows from its creator, owned by a test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <string>

#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "station_flows/slot_job.h"
#include "support/source_tree_helpers.h"
#include "support/station_state_fixture.h"

namespace flow_test {

class SampleStationTest : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        oxbend_test::CopySampleStation(Root());
        // Slot jobs keep block-information files under the program's folder, which every test
        // program shares and writes for the same slots; without a drive for that folder they
        // land in this station instead.
        platform::SetDriveFolder('Z', {});
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=0011AABBCC\r\n");
    }
};

// The critical sections, every slot state at 1 (job posted), a headless tile and progress bar and
// the result text, lent to jobs through `links`.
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
