// The host burn-in tests' own work per byte, one core: pattern generation (random data that
// carries each sector's LBA), compare and clear, through the real steps (WriteReadBurnInTest,
// CopyCompareTest) against a simulated drive, in SATA-tester and U2A mode. The drive's own cost
// (the time the simulated slot spends answering, measured by the slot itself) is left out of
// the timed figure, so bytes/s is the station PC's work per byte of drive data; the counter
// "with_drive" gives the rate including the simulated drive. Goal: at least 6 GB/s, so that 24
// drives at the full SATA rate (about 550 MB/s each) need less than two cores.
//
//   build/benchmarks/burn_in_benchmark [--benchmark_min_time=2]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "benchmarks/station_folder_scope.h"
#include "platform/clock.h"
#include "platform/win_path.h"
#include "sim/bench.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint64_t kLogicalSectors = 0x100000;  // 512 MB
constexpr float kAreaPercent = 12.5f;                // a 64 MB burn-in area
constexpr std::uint32_t kAreaBytes = kLogicalSectors / 8 * 512;

// A station folder of its own in the temporary folder, a one-slot bench of `mode` with a drive
// running its flash code on a USB 3 SATAIII tester (1 MB chunks), and a slot context on it.
class BurnInStation {
public:
    explicit BurnInStation(sim::BenchMode mode) : m_Folder("oxbend_burn_in_bench") {
        std::filesystem::create_directories(m_Folder.Path() / "Configuration" / "System");
        std::ofstream(m_Folder.Path() / "PC_MAC_Address.txt")
            << "[PC Info]\r\nMAC_Address=00E04C680001\r\n";
        std::ofstream(m_Folder.Path() / "param.ini")
            << "[Device Info]\r\nControllerType=BR6120\r\n";
        gParamIniPath.Set(".\\param.ini");
        gWorkFolder.Set("C:\\");
        InitErrorCodeMap();

        sim::BenchConfig config;
        config.mode = mode;
        sim::SlotConfig slot;
        slot.slot = 1;
        slot.tester.diskNumber = 41;
        slot.bridge.usbPort = "1-1";
        slot.drive.powerOnCode = sim::CodeState::Flash;
        slot.drive.capacitySectors = kLogicalSectors;
        config.slots.push_back(slot);
        m_Bench = sim::Bench::Create(config);
        const std::string path = m_Bench->DevicePath(1);
        RefillRootDevice([&](ROOT_Device& root) {
            std::memset(&root, 0, sizeof root);
            root.MapCount = 1;
            std::strncpy(root.Map[0].DevicePath, path.c_str(), sizeof root.Map[0].DevicePath - 1);
        });
        const std::uint32_t drive = mode == sim::BenchMode::Tester ? 41 : 1;
        m_Device = std::make_unique<CSlotDevice>(
            drive, mode == sim::BenchMode::Bridge ? LinkMode::kU2A : LinkMode::kSataTester, 1, 1,
            "C:\\Log", nullptr, nullptr);
        m_Device->WriteReport("START");
        m_Device->m_TesterKind = 4;
        m_Device->m_NewTester = true;
        m_Device->m_TesterUSBGen = 3;
    }

    ~BurnInStation() {
        m_Device.reset();
        m_Bench.reset();
        RefillRootDevice([](ROOT_Device& root) { std::memset(&root, 0, sizeof root); });
    }

    CSlotDevice& Device() { return *m_Device; }
    std::uint64_t DriveNanoseconds() {
        return m_Bench->Slot(1)->Locked([](sim::SimSlot& slot) { return slot.answerNanoseconds; });
    }

private:
    StationFolderScope m_Folder;
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<CSlotDevice> m_Device;
};

// Runs `test` once per iteration and times it without the drive's share.
template <class Test>
void RunTimed(benchmark::State& state, sim::BenchMode mode, std::uint64_t bytesPerRun,
              Test&& test) {
    platform::VirtualTimeScope virtualTime;  // the steps' settle pauses cost nothing
    BurnInStation station(mode);
    double withDrive = 0;
    for (auto _ : state) {
        const std::uint64_t driveBefore = station.DriveNanoseconds();
        const auto start = std::chrono::steady_clock::now();
        if (!test(station.Device())) {
            state.SkipWithError(("step failed: " + station.Device().m_ErrorMessage).c_str());
            break;
        }
        const double total =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double drive = (station.DriveNanoseconds() - driveBefore) / 1e9;
        withDrive += total;
        state.SetIterationTime(total - drive);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerRun));
    state.counters["with_drive"] = benchmark::Counter(
        withDrive > 0 ? static_cast<double>(state.iterations() * bytesPerRun) / withDrive : 0);
}

void WriteReadBurnIn(benchmark::State& state, sim::BenchMode mode) {
    RunTimed(state, mode, kAreaBytes, [](CSlotDevice& device) {
        return device.WriteReadBurnInTest(nullptr, 5, kAreaPercent, false, 1);
    });
}

// Two areas of 100 chunks of 1 MB (the physical size is not read: 100 chunks per area).
void CopyCompare(benchmark::State& state, sim::BenchMode mode) {
    RunTimed(state, mode, 2ull * 100 * 2048 * 512,
             [](CSlotDevice& device) { return device.CopyCompareTest(nullptr, 4); });
}

BENCHMARK_CAPTURE(WriteReadBurnIn, Tester, sim::BenchMode::Tester)->UseManualTime();
BENCHMARK_CAPTURE(WriteReadBurnIn, Bridge, sim::BenchMode::Bridge)->UseManualTime();
BENCHMARK_CAPTURE(CopyCompare, Tester, sim::BenchMode::Tester)->UseManualTime();
BENCHMARK_CAPTURE(CopyCompare, Bridge, sim::BenchMode::Bridge)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
