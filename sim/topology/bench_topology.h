// The USB tree of a bench's bridges, written in the sysfs form that the USB topology stand-in
// reads (platform/usb_topology.h), so Hubwalk walks the simulated bench as it walks a real one:
// one host controller per bus with its root hub, a hub at every inner place of a bridge's port,
// and each bridge on its port with the disk of its drive (no disk when the slot holds no drive).
//
// A bridge's disk path comes from one function, BridgeDevicePath (sim/device_path.h), built from
// BridgeUsbPort and BridgeFixtureOf below: the bench registers the simulated device under it and
// the tree, written from the same two, lists that path for the bridge's port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "sim/bench_config.h"

namespace sim {

// The place of a bridge in the USB tree: its configured port, else "1-<slot>".
std::string BridgeUsbPort(const SlotConfig& slot);

// "<bus>-<port>[.<port>...]" as numbers (bus first); none when the text is not of that form or
// a number is out of range (bus 1-127, port 1-255, at most 7 ports deep).
std::optional<std::vector<unsigned>> ParseUsbPort(const std::string& port);

// Why the bridges' ports do not make one tree (a bad port text, two bridges on one port, a
// bridge where another one's hub would be); empty when they do.
std::string CheckBridgePorts(const BenchConfig& config);

// The block device name of a disk number, as the kernel names disks: 0 "sda", 25 "sdz",
// 26 "sdaa". The topology's device number of the disk is then the same disk number.
std::string DiskBlockName(std::uint32_t diskNumber);

// The bridge as the tree shows it when a drive sits behind it: its USB texts, its INQUIRY texts
// and its disk. A bridge without a drive shows its mass-storage interface and no disk.
platform::BridgeFixture BridgeFixtureOf(const SlotConfig& slot);

// Puts a slot's bridge on its port of `tree` (the hubs on the way must be there).
void AddBridgeOf(platform::UsbFixtureTree& tree, const SlotConfig& slot);

// Writes the bridges of a bench (bridge mode) under `sysfsRoot`. Bridges whose port is not
// usable (see CheckBridgePorts) are left out.
void WriteBenchTopology(const BenchConfig& config, const std::filesystem::path& sysfsRoot);

// A folder of its own holding the bench's tree, with the USB topology stand-in (and the
// libraries loaded at run time) pointed at it for as long as the object lives. Afterwards the
// root goes back to what the environment chose before, and the folder is removed.
// The folder lies in the temporary folder (TMPDIR, else /tmp); when the tree cannot be written
// there, the constructor throws std::filesystem::filesystem_error and leaves nothing behind.
class BenchTopology {
public:
    explicit BenchTopology(const BenchConfig& config);
    ~BenchTopology();
    BenchTopology(const BenchTopology&) = delete;
    BenchTopology& operator=(const BenchTopology&) = delete;

    // The folder that stands for /sys; block devices are named in "dev" beside it.
    const std::filesystem::path& SysfsRoot() const { return m_SysfsRoot; }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_SysfsRoot;
    std::string m_PreviousEnvironmentRoot;
};

}  // namespace sim
