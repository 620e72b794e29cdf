// The host path, one core: 64 KB DMA reads and writes through CTesterCommand to a simulated
// drive, in SATA-tester mode (08 F2 tunnel to \\.\PhysicalDrive<n>) and in U2A mode (SAT form to
// a bridge's disk path from the mapping list). Every command takes the whole path a slot's
// command takes: open, pass-through record, the simulated bridge or tester and the drive's
// store, dismount, close. The host path must never be what limits a drive: it has to carry at
// least 2.2 GB/s on one core.
//
//   build/benchmarks/host_path_benchmark [--benchmark_min_time=2]
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/bench.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kChunkBytes = 65536;  // 128 sectors, the steps' largest transfer
constexpr std::uint32_t kChunkSectors = kChunkBytes / 512;
constexpr std::uint32_t kChunks = 256;  // a 16 MB stretch of the drive, larger than the caches

// One simulated slot, reachable by drive number 1 in the benchmark's mode, for as long as it
// lives.
class OneSlot {
public:
    explicit OneSlot(sim::BenchMode mode) {
        sim::BenchConfig config;
        config.mode = mode;
        sim::SlotConfig slot;
        slot.slot = 1;
        slot.tester.diskNumber = 1;
        slot.bridge.usbPort = "1-1";
        config.slots.push_back(slot);
        m_Bench = sim::Bench::Create(config);
        const std::string path = m_Bench->DevicePath(1);
        RefillRootDevice([&](ROOT_Device& root) {
            std::memset(&root, 0, sizeof root);
            root.MapCount = 1;
            std::strncpy(root.Map[0].DevicePath, path.c_str(), sizeof root.Map[0].DevicePath - 1);
        });
    }
    ~OneSlot() {
        RefillRootDevice([](ROOT_Device& root) { std::memset(&root, 0, sizeof root); });
    }

private:
    std::unique_ptr<sim::Bench> m_Bench;
};

std::vector<std::uint8_t> Pattern() {
    std::vector<std::uint8_t> data(kChunkBytes);
    for (std::uint32_t i = 0; i < kChunkBytes; ++i) {
        data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return data;
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kChunkBytes);
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void WriteDma64K(benchmark::State& state, sim::BenchMode mode) {
    OneSlot slot(mode);
    CTesterCommand command(1,
                           mode == sim::BenchMode::Bridge ? LinkMode::kU2A : LinkMode::kSataTester);
    std::vector<std::uint8_t> data = Pattern();
    std::uint32_t chunk = 0;
    for (auto _ : state) {
        if (!command.WriteDma(data.data(), kChunkBytes, chunk * kChunkSectors)) {
            state.SkipWithError("WriteDma failed");
            break;
        }
        chunk = (chunk + 1) % kChunks;
    }
    Report(state);
}

void ReadDma64K(benchmark::State& state, sim::BenchMode mode) {
    OneSlot slot(mode);
    CTesterCommand command(1,
                           mode == sim::BenchMode::Bridge ? LinkMode::kU2A : LinkMode::kSataTester);
    std::vector<std::uint8_t> data = Pattern();
    // Written first, so every read returns stored data.
    for (std::uint32_t chunk = 0; chunk < kChunks; ++chunk) {
        if (!command.WriteDma(data.data(), kChunkBytes, chunk * kChunkSectors)) {
            state.SkipWithError("WriteDma failed");
            return;
        }
    }
    std::vector<std::uint8_t> back(kChunkBytes);
    std::uint32_t chunk = 0;
    for (auto _ : state) {
        if (!command.ReadDma(back.data(), kChunkBytes, chunk * kChunkSectors)) {
            state.SkipWithError("ReadDma failed");
            break;
        }
        benchmark::DoNotOptimize(back.data());
        chunk = (chunk + 1) % kChunks;
    }
    if (back != data) {
        state.SkipWithError("read data differ from the written data");
    }
    Report(state);
}

BENCHMARK_CAPTURE(WriteDma64K, Tester, sim::BenchMode::Tester);
BENCHMARK_CAPTURE(ReadDma64K, Tester, sim::BenchMode::Tester);
BENCHMARK_CAPTURE(WriteDma64K, Bridge, sim::BenchMode::Bridge);
BENCHMARK_CAPTURE(ReadDma64K, Bridge, sim::BenchMode::Bridge);

}  // namespace

BENCHMARK_MAIN();
