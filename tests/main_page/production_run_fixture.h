// The production-run tests' fixtures: the main page on a simulated bench of SATA tester boards
// (ProductionRunTest) or on the sample's USB-bridge bench (BridgeBenchTest, its drives fresh, and
// BridgeBenchRunTest, its drives as the RDT station leaves them), in virtual time, with the
// page's boxes recorded.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui_recorder.h"
#include "set_param/third_property_page.h"
#include "sim/bench.h"
#include "slot_engine/station_globals.h"
#include "support/after_rdt_drive.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "support/tester_bench.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"
#include "ui/control_ids.h"
#include "ui/icon_button.h"
#include "ui/mp_tool_app.h"
#include "ui/property_sheet_with_logo_dlg.h"
#include "ui/qt_test_app.h"
#include "ui/shell_open.h"
#include "ui/station_fixture.h"

namespace oxbend_test {

constexpr int kRunTesters = 24;

// Holds `lock` from a thread of its own from construction until Release (or its end): what waits
// for the lock stands for a device or a mapping that does not answer.
class HeldLock {
public:
    explicit HeldLock(std::mutex& lock)
        : m_Thread([&lock, this, waitForRelease = m_Release.get_future()] {
              const std::lock_guard<std::mutex> guard(lock);
              m_Held.set_value();
              waitForRelease.wait();
          }) {
        m_Held.get_future().wait();
    }
    ~HeldLock() {
        Release();
        m_Thread.join();
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    void Release() {
        if (!m_Released) {
            m_Released = true;
            m_Release.set_value();
        }
    }

private:
    std::promise<void> m_Held;
    std::promise<void> m_Release;
    bool m_Released = false;
    std::thread m_Thread;
};

// What the page showed while the run went on, sampled from the GUI thread.
struct RunObservation {
    std::set<std::string> clockTexts;
    std::set<int> slotsSeenTesting;
    std::set<int> slotsSeenInProgress;
    int samples = 0;
};

class ProductionRunTest : public oxbend_test::SampleStationTest {
protected:
    ProductionRunTest() : m_Provider(m_Boxes) {
        oxbend_test::CopySampleStation(Root());
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=0011AABBCC\r\n");
        SetStationSetting("VL_U2A", "0");
        SetStationSetting("SlotNumber", "24");
        SetStationSetting("TestStation", "MP");
        // The run's temporary folder lies under the program's folder, which other test
        // programs share: without a drive for it, it lies in this station instead.
        platform::SetDriveFolder('Z', {});
    }

    void SetUp() override { m_Time = std::make_unique<platform::VirtualTimeScope>(); }

    // `testers` tester boards in slots 1 onward, each drive as the RDT station leaves it; slot 4
    // holds an unknown controller and slot 9 a drive whose SMART fails.
    void BuildBench(int testers) {
        sim::BenchConfig config = oxbend_test::TesterBenchConfig(testers, "OXBGUI");
        config.slots[3].drive.icVersionCode = 3;
        if (testers >= 9) {
            config.slots[8].drive.smartThresholdExceeded = true;
        }
        UseTesterBench(config);
    }

    // The bench of `config`, each drive it holds as the RDT station leaves it.
    void UseTesterBench(const sim::BenchConfig& config) {
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
        std::filesystem::create_directories(Root() / "Prep" / "D_Reports");
        for (const sim::SlotConfig& slotConfig : config.slots) {
            if (!slotConfig.drive.present) {
                continue;
            }
            const int slot = slotConfig.slot;
            CSlotDevice device(static_cast<std::uint32_t>(slot), LinkMode::kSataTester, 1, slot,
                               "C:\\Prep", nullptr, nullptr);
            ASSERT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, true), "") << slot;
        }
    }

    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        m_Time.reset();
        // Scan filled the process-wide drive table; the next test starts without drives.
        for (auto& drive : gDeviceNum) {
            drive = 0;
        }
    }

    std::unique_ptr<CPropertyPage_VLMP> OpenPage() {
        auto page = std::make_unique<CPropertyPage_VLMP>();
        page->resize(1400, 900);
        page->show();
        page->OnSetActive();
        return page;
    }

    // Samples the page every 20 ms while `action` runs; each sample also lets a second of the
    // GUI thread's virtual time pass and runs the run clock's tick.
    RunObservation Observe(CPropertyPage_VLMP& page, const std::function<void()>& action) {
        RunObservation seen;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            ++seen.samples;
            platform::SleepMs(1000);
            if (page.IsTimerRunning(2)) {
                page.OnTimer(2);
            }
            seen.clockTexts.insert(
                FindControl<QPushButton>(&page, main_page_ids::kRunClock)->text().toStdString());
            for (int slot = 1; slot <= kRunTesters; ++slot) {
                if (IsTesting(page.Tile(slot - 1))) {
                    seen.slotsSeenTesting.insert(slot);
                }
                if (FindControl<QProgressBar>(&page, main_page_ids::kFirstSlotProgress + slot - 1)
                        ->value() > 0) {
                    seen.slotsSeenInProgress.insert(slot);
                }
            }
        });
        sampler.start(20);
        action();
        sampler.stop();
        return seen;
    }

    // As the operator does it: the station chosen on the main page, Scan, and Start once the
    // identify threads are done.
    void RunStation(CPropertyPage_VLMP& page, int station) {
        FindControl<QComboBox>(&page, main_page_ids::kStationList)->setCurrentIndex(station);
        page.OnSelchangeStation();
        page.OnScan();
        ASSERT_TRUE(oxbend_test::PumpUntil([&] { return !page.IsTimerRunning(3); }, 20000));
        Observe(page, [&] { page.OnStart(); });
        EXPECT_TRUE(m_Boxes.Texts().empty()) << m_Boxes.Texts().front();
    }

    // The line from the main page, the stations chosen in turn: every drive of `onLine` passes
    // each station but the drives of `rdtResultFailures`, which fail at RDTResult with their
    // codes and are then taken off the bench.
    void RunBenchLine(CPropertyPage_VLMP& page, std::initializer_list<int> stations,
                      std::set<int> onLine, const std::map<int, std::string>& rdtResultFailures);

    static bool IsTesting(CColorEdit& tile) { return tile.GetText().rfind("Testing", 0) == 0; }
    static bool AnyTileTesting(CPropertyPage_VLMP& page, int slots) {
        for (int slot = 1; slot <= slots; ++slot) {
            if (IsTesting(page.Tile(slot - 1))) {
                return true;
            }
        }
        return false;
    }

    std::string LogRoot() const { return ".\\WO0001_" + platform::ComputerName() + "\\MP"; }
    std::string Log(const char* file, const char* section, const char* key) const {
        return platform::GetProfileString(LogRoot() + "\\" + file, section, key, "<missing>", 0);
    }

    platform::RecordingMessageBox m_Boxes;
    platform::ScopedMessageBoxProvider m_Provider;
    std::unique_ptr<platform::VirtualTimeScope> m_Time;
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::StationModeScope> m_Mode;
};

// The sample station as the README starts it: eight USB bridges (slot 7 without a drive),
// Hubwalk mapping the bridges to the slots; the drives fresh as the bench file makes them.
class BridgeBenchTest : public ProductionRunTest {
protected:
    BridgeBenchTest() {
        SetStationSetting("VL_U2A", "1");
        SetStationSetting("SlotNumber", "8");
        InstallHubwalk();
    }

    void SetUp() override {
        ProductionRunTest::SetUp();
        DeleteHubwalkLoader();
        std::string error;
        m_Bench = sim::Bench::Load(".\\bench\\bridge_8_slots.ini", &error);
        ASSERT_NE(m_Bench, nullptr) << error;
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
    }

    void TearDown() override {
        ProductionRunTest::TearDown();
        DeleteHubwalkLoader();
    }

    // The bench's drives from EraseAll on; the two with a defect fail at RDTResult.
    void RunLine(std::initializer_list<int> stations) {
        const auto page = OpenPage();
        RunBenchLine(*page, stations, {1, 2, 3, 4, 5, 6, 8}, {{6, "F_T31"}, {8, "D_T07"}});
    }
};

// The bridge bench's drives as the RDT station leaves them, without RDT logs.
class BridgeBenchRunTest : public BridgeBenchTest {
protected:
    void SetUp() override {
        BridgeBenchTest::SetUp();
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
        std::filesystem::create_directories(Root() / "Prep" / "D_Reports");
        for (const auto& slot : m_Bench->Slots()) {
            const int slotNo = slot->config.slot;
            if (!slot->config.drive.present) {
                continue;
            }
            CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo),
                               sim_test::LinkModeOf(*m_Bench), 1, slotNo, "C:\\Prep", nullptr,
                               nullptr);
            ASSERT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, false), "") << slotNo;
        }
    }
};

// The line from the main page: the stations chosen in turn, Scan, Start. The drives with a defect
// fail at RDTResult and the operator takes them off the bench; every other tile reads "Pass" at
// every station.
inline void ProductionRunTest::RunBenchLine(CPropertyPage_VLMP& page,
                                            std::initializer_list<int> stations,
                                            std::set<int> onLine,
                                            const std::map<int, std::string>& rdtResultFailures) {
    const std::size_t passing = onLine.size() - rdtResultFailures.size();
    for (const int station : stations) {
        SCOPED_TRACE("station " + std::to_string(station));
        ASSERT_NO_FATAL_FAILURE(RunStation(page, station));
        for (const int slot : std::set<int>(onLine)) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            CColorEdit& tile = page.Tile(slot - 1);
            const auto failure = rdtResultFailures.find(slot);
            if (station == 2 && failure != rdtResultFailures.end()) {
                EXPECT_EQ(tile.GetStateText().Get(), "Error") << tile.GetText();
                EXPECT_EQ(tile.GetErrorCodeText().Get(), tile.GetText().substr(0, 5));
                EXPECT_EQ(gSlotResult[slot - 1].load(), 0);
                m_Bench->PullDrive(slot);
                onLine.erase(slot);
                continue;
            }
            EXPECT_EQ(tile.GetStateText().Get(), "Pass") << tile.GetText();
            EXPECT_EQ(gSlotResult[slot - 1].load(), 1);
        }
    }
    EXPECT_EQ(onLine.size(), passing);
}

}  // namespace oxbend_test
