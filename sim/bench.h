// A simulated bench: the slots of a bench description, each registered with the device I/O
// stand-in under its device path, for as long as the Bench lives.
//
//   auto bench = sim::Bench::Load("/path/bench.ini", &error);   // or Bench::Create(config)
//   bench->Slot(3)->InjectFault(*sim::FaultRule::Parse("ata:EC status=2 once"));
//   bench->Slot(3)->Locked([](sim::SimSlot& s) { return s.drive.code; });
//
// The program picks its bench with LoadBenchFromEnvironment: when OXBEND_BENCH names a bench
// file, every device the station opens is simulated. In bridge mode the bench also writes the
// USB tree of its bridges and points the USB topology stand-in at it
// (sim/topology/bench_topology.h), so the port mapping finds the bridges where the bench file puts
// them.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sim/bench_config.h"
#include "sim/sim_slot.h"
#include "sim/topology/bench_topology.h"

namespace sim {

inline constexpr char kBenchEnvironmentVariable[] = "OXBEND_BENCH";

class Bench {
public:
    // Builds the slots and registers their devices (replacing devices under the same paths).
    static std::unique_ptr<Bench> Create(const BenchConfig& config);
    // Reads a bench file (a host path or a Windows path text); nothing and the reason in `error`
    // when the file cannot be read or holds a bad entry, or when the USB tree of its bridges
    // cannot be written in the temporary folder. The controllers answer `unlock`.
    static std::unique_ptr<Bench> Load(const std::string& path, std::string* error = nullptr,
                                       const UnlockConfig& unlock = {});
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    BenchMode Mode() const { return m_Config.mode; }
    const BenchConfig& Config() const { return m_Config; }
    // The slot with this slot number; null when the bench has none.
    std::shared_ptr<SimSlot> Slot(int slotNumber) const;
    const std::vector<std::shared_ptr<SimSlot>>& Slots() const { return m_Slots; }
    // The path a slot's device is registered under.
    std::string DevicePath(int slotNumber) const;
    // Bridge mode: the USB tree of the bridges, which the USB topology stand-in reads while the
    // bench lives; null in tester mode.
    const BenchTopology* Topology() const { return m_Topology.get(); }

    // Bridge mode: pulls a slot's bridge with its drive from its USB port, or plugs it back in.
    // The device leaves (or rejoins) the device registry, the bridge leaves (or rejoins) the USB
    // tree, and the disk notifications (platform/disk_notification.h) have been delivered when
    // the call returns. False in tester mode, for a slot the bench lacks, when the slot is
    // already pulled (PullDrive) or not pulled (PlugDrive).
    bool PullDrive(int slotNumber);
    bool PlugDrive(int slotNumber);
    bool IsPulled(int slotNumber) const;

private:
    explicit Bench(const BenchConfig& config);
    void UnregisterDevices();

    BenchConfig m_Config;
    std::vector<std::shared_ptr<SimSlot>> m_Slots;
    std::vector<std::string> m_Paths;
    std::unique_ptr<BenchTopology> m_Topology;
    mutable std::mutex m_PlugLock;
    std::set<int> m_Pulled;  // slot numbers, under m_PlugLock
};

// The device path of a slot of a bench description.
std::string SlotDevicePath(BenchMode mode, const SlotConfig& slot);

// The bench named by OXBEND_BENCH, registered; null when the variable is not set, or when the
// file cannot be loaded (the reason in `error`). The program passes the unlock handshake of its
// station settings, so the simulated controllers answer the key the station sends.
std::unique_ptr<Bench> LoadBenchFromEnvironment(std::string* error = nullptr,
                                                const UnlockConfig& unlock = {});

}  // namespace sim
