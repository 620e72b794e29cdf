// The legacy station page in a station folder on a simulated tester bench: every disk 0-24 a
// scripted plain disk (so the machine's own disks never answer), the bench's testers in their
// places, the station state of the GUI tests and a recording message box.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "legacy_page/first_property_page.h"
#include "platform/device_io.h"
#include "platform/text.h"
#include "sim/bench.h"
#include "support/scripted_device_fake.h"
#include "support/station_state_fixture.h"
#include "tester_link/tester_finder.h"

namespace legacy_page_test {

struct TesterAt {
    int number;  // the tester number, the slot
    std::uint32_t disk;
    std::uint8_t fwMajor = 3;
};

class LegacyPageTest : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        for (std::uint32_t disk = 0; disk <= CTesterFinder::kLastDisk; ++disk) {
            platform::RegisterDevice(platform::Format("\\\\.\\PhysicalDrive%u", disk),
                                     std::make_shared<oxbend_test::ScriptedDevice>());
        }
    }
    void TearDown() override {
        m_Page.reset();
        m_Bench.reset();
        platform::UnregisterAllDevices();
        StationStateTest::TearDown();
    }

    // Testers on the bench, each with a drive.
    void MakeBench(const std::vector<TesterAt>& testers) {
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Tester;
        for (const TesterAt& tester : testers) {
            sim::SlotConfig slot;
            slot.slot = tester.number;
            slot.tester.number = static_cast<std::uint8_t>(tester.number);
            slot.tester.diskNumber = tester.disk;
            slot.tester.fwMajor = tester.fwMajor;
            config.slots.push_back(slot);
        }
        m_Bench = sim::Bench::Create(config);
    }

    // The page made and initialised, as a sheet shows it.
    CFirstPropertyPage& ShowPage() {
        m_Page = CFirstPropertyPage::CreateObject();
        m_Page->OnSetActive();
        return *m_Page;
    }

    std::vector<std::string> Messages() const { return m_MessageBoxes.Texts(); }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<CFirstPropertyPage> m_Page;
};

}  // namespace legacy_page_test
