// A bridge bench walked by the built Hubwalk library, for the port mapping and disk arrival
// tests. Root port 1 of bus 1 holds a hub; bench slots 1, 2 and 3 are bridges on its ports 1, 3
// and 4 (port 2 is empty), so Hubwalk lists
//   0 "1101" bench 1, 1 "1102" NULL, 2 "1103" bench 2, 3 "1104" bench 3, then the empty root ports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main_page_fake.h"
#include "mapping_fixture.h"
#include "platform/disk_notification.h"
#include "sim/bench.h"
#include "tester_link/link_globals.h"

namespace oxbend_test {

struct BenchPlace {
    const char* port;
    std::uint32_t disk;
};

class BenchMappingTest : public MappingTest {
protected:
    // Disk numbers 1, 2, 3 unless a test asks for others.
    void BuildBench(const std::vector<BenchPlace>& places = {
                        {"1-1.1", 1}, {"1-1.3", 2}, {"1-1.4", 3}}) {
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Bridge;
        int number = 1;
        for (const BenchPlace& place : places) {
            sim::SlotConfig slot;
            slot.slot = number++;
            slot.bridge.usbPort = place.port;
            slot.tester.diskNumber = place.disk;
            config.slots.push_back(slot);
        }
        m_Bench = sim::Bench::Create(config);
        InstallHubwalk();
    }

    // For slots 1-24: the bench slot whose drive the slot's drive number in gDeviceNum reaches
    // through gRootDevice, 0 for an unmapped slot, -1 for a drive number that reaches no bench
    // drive.
    std::vector<int> BenchSlotsOfSlots() const {
        std::vector<int> slots;
        for (int s = 1; s <= kMappedPortCount; ++s) {
            const std::uint32_t drive = gDeviceNum[s];
            int found = drive == 0 ? 0 : -1;
            for (const auto& slot : m_Bench->Slots()) {
                if (drive != 0 && !m_Bench->IsPulled(slot->config.slot) &&
                    CopyDevicePath(drive - 1) == m_Bench->DevicePath(slot->config.slot)) {
                    found = slot->config.slot;
                }
            }
            slots.push_back(found);
        }
        return slots;
    }
    // Slots 1-24 holding the given bench slots, 0 elsewhere.
    static std::vector<int> BenchSlots(const std::vector<std::pair<int, int>>& set) {
        std::vector<int> slots(kMappedPortCount, 0);
        for (const auto& [slot, benchSlot] : set) {
            slots.at(slot - 1) = benchSlot;
        }
        return slots;
    }
    std::string PathOf(int benchSlot) const { return m_Bench->DevicePath(benchSlot); }

    FakeMainPage m_Page;
    std::unique_ptr<sim::Bench> m_Bench;
};

}  // namespace oxbend_test
