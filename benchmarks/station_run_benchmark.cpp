// The station's MP run through the pool in real time: the sample station (a copy of station/)
// on a simulated bench of 1 and of 24 USB bridges whose every command takes about 1 ms, each
// drive prepared as the RDT station leaves it. The figure is the wall time of the whole run
// (the job's 3 s start pause and the 100 ms between posts included); the slots run in parallel,
// so 24 slots should take at most 1.1 times one slot. The process's peak memory is reported
// after the 24-slot run ("peak_MB") and before it, with the simulated drives made ("bench_MB"):
// the difference, less what the simulated drives store ("drives_MB"), is the station's own.
//
//   build/benchmarks/station_run_benchmark
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/station_folder_scope.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "sim/bench.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_run.h"
#include "tester_link/link_globals.h"
#include "tests/support/after_rdt_drive.h"

#ifndef OXBEND_SOURCE_DIR
#error "OXBEND_SOURCE_DIR names the source tree (the sample station)"
#endif

namespace {

constexpr std::uint32_t kCommandLatencyMs = 1;
constexpr std::uint32_t kDDRTestSectors = 8192;  // the DRAM tests cover 4 MB of each drive

// A copy of the sample station in the temporary folder, entered, with `slots` bridges.
class BenchStation {
public:
    explicit BenchStation(int slots)
        : m_Folder("oxbend_station_run_bench",
                   std::filesystem::path(OXBEND_SOURCE_DIR) / "station") {
        platform::WriteProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address",
                                     "00E04C680001");
        gParamIniPath.Set(".\\param.ini");
        gWorkFolder.Set("C:\\");
        InitErrorCodeMap();

        sim::BenchConfig config;
        config.mode = sim::BenchMode::Bridge;
        for (int slotNo = 1; slotNo <= slots; ++slotNo) {
            sim::SlotConfig slot;
            slot.slot = slotNo;
            slot.bridge.usbPort = platform::Format("1-%d", slotNo);
            slot.drive.serialNumber = platform::Format("OXBBENCH%02d", slotNo);
            slot.drive.ddrTestEndSectors = kDDRTestSectors;
            config.slots.push_back(slot);
        }
        m_Bench = sim::Bench::Create(config);
        RefillRootDevice([&](ROOT_Device& root) {
            std::memset(&root, 0, sizeof root);
            for (int slotNo = 1; slotNo <= slots; ++slotNo) {
                const std::string path = m_Bench->DevicePath(slotNo);
                std::strncpy(root.Map[root.MapCount++].DevicePath, path.c_str(),
                             sizeof root.Map[0].DevicePath - 1);
            }
        });
        // The preparation's waits pass in virtual time; the run itself is real.
        platform::VirtualTimeScope preparationTime;
        for (int slotNo = 1; slotNo <= slots; ++slotNo) {
            CSlotDevice device(static_cast<std::uint32_t>(slotNo), LinkMode::kU2A, 1, slotNo,
                               "C:\\Log", nullptr, nullptr);
            m_PrepareError += oxbend_test::PrepareDriveAsAfterRDT(device, false);
            m_Slots.push_back({slotNo, static_cast<std::uint32_t>(slotNo)});
            m_Bench->Slot(slotNo)->Locked(
                [](sim::SimSlot& slot) { return slot.commandLatencyMs = kCommandLatencyMs; });
        }
    }

    ~BenchStation() {
        m_Bench.reset();
        RefillRootDevice([](ROOT_Device& root) { std::memset(&root, 0, sizeof root); });
    }

    const std::string& PrepareError() const { return m_PrepareError; }
    // What the simulated drives hold in their stores (host data, RAMs, DDR, info block): the
    // drives' share of the process's memory, not the station's.
    double DriveStoreMB() const {
        std::size_t pages = 0;
        for (const StationRunSlot& s : m_Slots) {
            pages += m_Bench->Slot(s.slotNo)->Locked([](sim::SimSlot& slot) {
                const sim::Controller& d = slot.drive;
                return d.userData.PageCount() + d.sram.PageCount() + d.pram.PageCount() +
                       d.iccm.PageCount() + d.ddr.PageCount() + d.infoBlock.PageCount();
            });
        }
        return pages * (sim::SparseStore::kPageBytes / 1048576.0);
    }
    const std::vector<StationRunSlot>& Slots() const { return m_Slots; }

private:
    StationFolderScope m_Folder;
    std::unique_ptr<sim::Bench> m_Bench;
    std::vector<StationRunSlot> m_Slots;
    std::string m_PrepareError;
};

double PeakMemoryMB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void StationRunMP(benchmark::State& state) {
    const int slots = static_cast<int>(state.range(0));
    double drivesMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchStation station(slots);
        if (!station.PrepareError().empty()) {
            state.SkipWithError(("preparation failed: " + station.PrepareError()).c_str());
            break;
        }
        CHeadlessStation run("C:\\", LinkMode::kU2A);
        state.counters["bench_MB"] = PeakMemoryMB();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool ran = run.Run(station.Slots());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        drivesMB = station.DriveStoreMB();
        int passed = 0;
        for (int slotNo = 1; slotNo <= slots; ++slotNo) {
            passed += run.Result().ResultText(slotNo) == "0_00" ? 1 : 0;
        }
        if (!ran || passed != slots) {
            state.SkipWithError(platform::Format("%d of %d slots passed (slot 1: %s)", passed,
                                                 slots, run.Result().ResultText(1).c_str())
                                    .c_str());
            break;
        }
    }
    state.counters["slots"] = slots;
    state.counters["drives_MB"] = drivesMB;
    state.counters["peak_MB"] = PeakMemoryMB();
}

}  // namespace

BENCHMARK(StationRunMP)->Arg(1)->Arg(24)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
