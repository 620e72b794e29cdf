// The station's MP run through the pool: the sample station (a copy of station/) on a simulated
// bench of 1 and of 24 USB bridges whose every command takes about 1 ms, each drive prepared as
// the RDT station leaves it. Each size runs twice:
// - in real time: the wall time of the whole run (the job's 3 s start pause and the 100 ms
//   between posts included) and each slot's own time from its post to its end (the mean
//   "slot_s", the longest "slot_max_s"). The posts alone put 24 slots' wall time 2.3 s over one
//   slot's, so the slots run in parallel when a slot's own time stays flat from 1 to 24 slots;
// - in virtual time (waits and command latencies pass at once): the process's CPU per slot
//   ("cpu_ms_per_slot"), the station's host work without the waits.
// Memory, measured for each run on its own: the process's resident memory before the run with the
// simulated drives made ("bench_MB"), its peak during the run ("peak_MB"), what the drives' stores
// grew by ("drives_grew_MB"), and so the station's own peak ("station_MB", the peak less the
// bench and the drives' growth) beside the slots' page buffers ("page_buffers_MB").
// The runs of 24 slots are made again against the records of a long work order: a results list,
// SATA_RecordSN.ini and Error_ log of 100,000 lines each ("records" 100000), where every slot's
// records go in. Each case runs in a process of its own (a filter picks cases by name).
//
//   build/benchmarks/station_run_benchmark [--benchmark_filter=<regex>]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/long_records.h"
#include "benchmarks/own_process.h"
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
#include "station_flows/station_log_files.h"
#include "station_flows/station_run.h"
#include "tester_link/link_globals.h"
#include "tests/support/after_rdt_drive.h"

#ifndef OXBEND_SOURCE_DIR
#error "OXBEND_SOURCE_DIR names the source tree (the sample station)"
#endif

namespace {

constexpr std::uint32_t kCommandLatencyMs = 1;
constexpr std::uint32_t kDDRTestSectors = 8192;         // the DRAM tests cover 4 MB of each drive
constexpr double kPageBuffersMBPerSlot = 2 + 2 + 0.25;  // the slot context's three page buffers

// A copy of the sample station in the temporary folder, entered, with `slots` bridges.
class BenchStation {
public:
    BenchStation(int slots, int recordLines)
        : m_Folder("oxbend_station_run_bench",
                   std::filesystem::path(OXBEND_SOURCE_DIR) / "station") {
        platform::WriteProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address",
                                     "00E04C680001");
        gParamIniPath.Set(".\\param.ini");
        gWorkFolder.Set("C:\\");
        InitErrorCodeMap();
        if (recordLines > 0) {
            const StationLogNames names = ReadStationLogNames();
            const std::string folder = StationLogFolderPath(names, "MP");
            WriteLongRecords(
                platform::ToHostPath(folder),
                platform::ToHostPath(ResultsListFilePath(folder, names, "MP")).filename().string(),
                recordLines);
        }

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

// A field of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 when it cannot be read.
double StatusMB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0;  // kilobytes
        }
    }
    return 0;
}

// Starts a fresh peak: the memory an earlier run freed goes back to the system, and the
// process's high-water mark becomes its present resident memory.
bool ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

double ProcessCpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A headless tile that notes, in real time, when its slot's job was posted (the run asks for the
// slot's tile right before it posts the job) and when the job last painted it (as it ends).
class TimedSlotTile : public platform::HeadlessSlotTile {
public:
    void NotePosted() { m_Posted = SteadyNs(); }
    void SetText(std::string_view text) override {
        NotePainted();
        HeadlessSlotTile::SetText(text);
    }
    void SetPaintColors(platform::ColorRef text, platform::ColorRef background) override {
        NotePainted();
        HeadlessSlotTile::SetPaintColors(text, background);
    }
    void SetResultTexts(std::string_view state, std::string_view code,
                        std::string_view message) override {
        NotePainted();
        HeadlessSlotTile::SetResultTexts(state, code, message);
    }
    double Seconds() const { return (m_LastPainted.load() - m_Posted.load()) / 1e9; }

private:
    void NotePainted() { m_LastPainted = SteadyNs(); }
    std::atomic<std::int64_t> m_Posted{0};
    std::atomic<std::int64_t> m_LastPainted{0};
};

class TimedHeadlessStation : public CHeadlessStation {
public:
    using CHeadlessStation::CHeadlessStation;
    platform::SlotTile* SlotTileOf(std::int32_t slotNo) override {
        if (slotNo < 1 || slotNo > kStationSlotCount) {
            return nullptr;
        }
        m_Tiles[slotNo - 1].NotePosted();
        return &m_Tiles[slotNo - 1];
    }
    const TimedSlotTile& Tile(std::int32_t slotNo) const { return m_Tiles[slotNo - 1]; }

private:
    std::array<TimedSlotTile, kStationSlotCount> m_Tiles;
};

// state.range(0): the slots; state.range(1): 1 for a run in virtual time; state.range(2): the
// lines of the records already there.
void StationRunMP(benchmark::State& state) {
    const int slots = static_cast<int>(state.range(0));
    const bool virtualTime = state.range(1) != 0;
    const int recordLines = static_cast<int>(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        BenchStation station(slots, recordLines);
        if (!station.PrepareError().empty()) {
            state.SkipWithError(("preparation failed: " + station.PrepareError()).c_str());
            break;
        }
        TimedHeadlessStation run("C:\\", LinkMode::kU2A);
        std::optional<platform::VirtualTimeScope> runTime;
        if (virtualTime) {
            runTime.emplace();
        }
        const double drivesBefore = station.DriveStoreMB();
        const bool freshPeak = ResetPeakMemory();
        const double benchMB = StatusMB("VmRSS");
        const double cpuBefore = ProcessCpuSeconds();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool ran = run.Run(station.Slots());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.PauseTiming();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double peakMB = StatusMB("VmHWM");
        const double drivesGrew = station.DriveStoreMB() - drivesBefore;
        int passed = 0;
        double slotSeconds = 0;
        double slotMaxSeconds = 0;
        for (int slotNo = 1; slotNo <= slots; ++slotNo) {
            passed += run.Result().ResultText(slotNo) == "0_00" ? 1 : 0;
            slotSeconds += run.Tile(slotNo).Seconds() / slots;
            slotMaxSeconds = std::max(slotMaxSeconds, run.Tile(slotNo).Seconds());
        }
        if (!ran || passed != slots) {
            state.SkipWithError(platform::Format("%d of %d slots passed (slot 1: %s)", passed,
                                                 slots, run.Result().ResultText(1).c_str())
                                    .c_str());
            break;
        }
        state.counters["slots"] = slots;
        if (!virtualTime) {
            state.counters["slot_s"] = slotSeconds;
            state.counters["slot_max_s"] = slotMaxSeconds;
        }
        state.counters["cpu_ms_per_slot"] = cpu * 1000 / slots;
        state.counters["bench_MB"] = benchMB;
        if (freshPeak) {
            state.counters["peak_MB"] = peakMB;
            state.counters["drives_grew_MB"] = drivesGrew;
            state.counters["station_MB"] = peakMB - benchMB - drivesGrew;
            state.counters["page_buffers_MB"] = slots * kPageBuffersMBPerSlot;
        }
        state.ResumeTiming();
    }
}

struct RunCase {
    int slots;
    int virtualTime;
    int recordLines;
};

constexpr RunCase kRunCases[] = {
    {1, 0, 0}, {1, 1, 0}, {24, 0, 0}, {24, 1, 0}, {24, 0, 100000}, {24, 1, 100000},
};

// The name the library reports for the case, which a filter is matched against.
std::string CaseName(const RunCase& c) {
    return platform::Format(
        "StationRunMP/slots:%d/virtual:%d/records:%d/iterations:1/process_time/manual_time",
        c.slots, c.virtualTime, c.recordLines);
}

// The value of "--benchmark_filter=" among the arguments; "" when none.
std::string FilterArgument(int argc, char** argv) {
    constexpr std::string_view kFilter = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(kFilter)) {
            return std::string(argv[i] + kFilter.size());
        }
    }
    return {};
}

}  // namespace

// Each case runs in a process of its own: memory an earlier case's run left in the heap's arenas
// would otherwise be used again, and the later case's peak would not show it.
int main(int argc, char** argv) {
    const std::string filter = FilterArgument(argc, argv);
    int failed = 0;
    for (const RunCase& c : kRunCases) {
        if (!filter.empty() && filter != "all" &&
            !std::regex_search(CaseName(c), std::regex(filter))) {
            continue;
        }
        const bool ran = RunInOwnProcess([&] {
            benchmark::RegisterBenchmark("StationRunMP", StationRunMP)
                ->ArgNames({"slots", "virtual", "records"})
                ->Args({c.slots, c.virtualTime, c.recordLines})
                ->Iterations(1)
                ->UseManualTime()
                ->MeasureProcessCPUTime()
                ->Unit(benchmark::kSecond);
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        });
        failed += ran ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
