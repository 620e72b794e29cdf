// A station folder with a one-slot simulated bench and the slot's device context: the tests of
// card state, power and the slot report run the real code against the simulated tester (or
// bridge) and drive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/bench.h"
#include "sim/fault_rule.h"
#include "slot_engine/slot_device.h"
#include "support/sim_bench_fixture.h"
#include "support/station_state_fixture.h"
#include "tester_link/tester_command.h"

namespace oxbend_test {

class SlotBenchTest : public StationStateTest {
protected:
    static constexpr int kSlot = 3;
    static constexpr std::uint32_t kDisk = 41;

    // Builds the bench (tester boards unless `bridge`) and a context for slot 3.
    void StartBench(bool bridge = false, std::uint8_t testerKind = 4) {
        sim::BenchConfig config;
        config.mode = bridge ? sim::BenchMode::Bridge : sim::BenchMode::Tester;
        sim::SlotConfig slot;
        slot.slot = kSlot;
        slot.tester.diskNumber = kDisk;
        slot.tester.kind = testerKind;
        m_SlotConfig = slot;
        config.slots.push_back(slot);
        Rebuild(config);
    }

    // Rebuilds the bench from a changed slot description.
    void Rebuild(sim::BenchConfig config) {
        m_Device.reset();
        m_Bench.reset();
        m_Bench = sim::Bench::Create(config);
        m_Config = config;
        const std::uint32_t driveNo = config.mode == sim::BenchMode::Bridge ? 1 : kDisk;
        if (config.mode == sim::BenchMode::Bridge) {
            RefillRootDevice([&](ROOT_Device& root) {
                root.MapCount = 1;
                const std::string path = m_Bench->DevicePath(kSlot);
                std::snprintf(root.Map[0].DevicePath, sizeof root.Map[0].DevicePath, "%s",
                              path.c_str());
            });
        }
        m_Device = std::make_unique<CSlotDevice>(driveNo, sim_test::LinkModeOf(*m_Bench), 1, kSlot,
                                                 MakeLogRoot(), nullptr, nullptr);
        m_Device->m_TesterKind = config.slots[0].tester.kind;
    }

    void TearDown() override {
        m_Device.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    std::shared_ptr<sim::SimSlot> Slot() const { return m_Bench->Slot(kSlot); }

    void Inject(const char* fault) {
        std::string error;
        const auto rule = sim::FaultRule::Parse(fault, &error);
        ASSERT_TRUE(rule) << error;
        Slot()->InjectFault(*rule);
    }

    // Switches the simulated card on without going through the code under test.
    void PowerCardOn() {
        Slot()->Locked([](sim::SimSlot& s) {
            s.drive.PowerOn();
            return 0;
        });
    }

    std::vector<sim::PowerEvent> PowerLog() const {
        return Slot()->Locked([](sim::SimSlot& s) { return s.tester.powerLog; });
    }

    std::string ReportPath() const { return "Log/D_Reports/" + m_Device->m_PCId + "_3_Report.txt"; }

    sim::BenchConfig m_Config;
    sim::SlotConfig m_SlotConfig;
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<CSlotDevice> m_Device;
};

}  // namespace oxbend_test
