/*
 * Turns a bench configuration into slots whose simulated devices can be opened by path, and takes
 * those devices back when the bench goes. Load reads the configuration from a file and hands it to
 * Create, and LoadBenchFromEnvironment is Load with the path from the environment. The constructor
 * fills m_Slots and m_Paths in step, so one index means the same slot in both; DevicePath depends
 * on that. A USB tree that cannot be written leaves Create as an exception, while Load turns it
 * into null and a reason.
 */
#include "sim/bench.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/device_io.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "sim/bench_file.h"
#include "sim/device_path.h"
#include "sim/sim_device.h"
#include "sim/topology/bench_topology.h"

namespace sim {
namespace {

// The temporary folder for a message; the environment's text when it names no folder.
std::string TemporaryFolderText() {
    // The overload with an error code does not throw, which matters because this text is built
    // while another exception is being handled.
    std::error_code noFolder;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
    if (!noFolder) {
        return folder.string();
    }
    const char* named = std::getenv("TMPDIR");
    // A std::string must not be built from a null pointer, so an unset variable becomes empty
    // text.
    return std::string("TMPDIR=") + (named != nullptr ? named : "");
}

}  // namespace

std::string SlotDevicePath(BenchMode mode, const SlotConfig& slot) {
    if (mode == BenchMode::Tester) {
        return TesterDevicePath(slot.tester.diskNumber);
    }
    return BridgeDevicePath(slot);
}

Bench::Bench(const BenchConfig& config) : m_Config(config) {
    for (const SlotConfig& slotConfig : m_Config.slots) {
        // Each slot draws from its own stream of the bench seed.
        const std::uint32_t seed =
            m_Config.seed * 1000003u + static_cast<std::uint32_t>(slotConfig.slot);
        // Bench seed 2 gives slot 3 the seed 2000009. The unsigned sum wraps on overflow, and
        // different slot numbers still get different seeds.
        auto slot = std::make_shared<SimSlot>(slotConfig, m_Config.mode, m_Config.unlock, seed);
        const std::string path = SlotDevicePath(m_Config.mode, slotConfig);
        // The device and m_Slots share one SimSlot, so a change made through Slot() is seen by
        // whoever has the device open.
        platform::RegisterDevice(path, std::make_shared<SimDevice>(slot));
        m_Slots.push_back(std::move(slot));
        m_Paths.push_back(path);
    }
    if (m_Config.mode == BenchMode::Bridge) {
        try {
            m_Topology = std::make_unique<BenchTopology>(m_Config);
        } catch (const std::filesystem::filesystem_error&) {
            // No destructor runs for a bench that was not made.
            UnregisterDevices();
            throw;
        }
    }
}

void Bench::UnregisterDevices() {
    for (const std::string& path : m_Paths) {
        platform::UnregisterDevice(path);
    }
}

Bench::~Bench() {
    // The topology goes first, while the devices are still registered; left to the member's own
    // destruction it would go after them.
    m_Topology.reset();
    UnregisterDevices();
}

std::unique_ptr<Bench> Bench::Create(const BenchConfig& config) {
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<Bench>(new Bench(config));
}

std::unique_ptr<Bench> Bench::Load(const std::string& path, std::string* error,
                                   const UnlockConfig& unlock) {
    std::string windowsPath = path;
    // A backslash marks a Windows path text, which is used unchanged; a text without one, even a
    // bare file name, is resolved against the current folder.
    if (path.find('\\') == std::string::npos) {
        // A host path: the profile functions take Windows path texts.
        std::error_code noFolder;  // the current folder is gone: the path lies on no drive
        const std::filesystem::path absolute = std::filesystem::absolute(path, noFolder);
        windowsPath = noFolder ? std::string{} : platform::ToWindowsPath(absolute);
        if (windowsPath.empty()) {
            if (error != nullptr) {
                *error = "bench file " + path + " lies on no drive";
            }
            return nullptr;
        }
    }
    std::optional<BenchConfig> config = ReadBenchFile(windowsPath, error);
    if (!config) {
        return nullptr;
    }
    // This has to come before Create, because the constructor passes the unlock settings to each
    // slot as it makes it.
    config->unlock = unlock;
    try {
        return Create(*config);
    } catch (const std::filesystem::filesystem_error& failure) {
        if (error != nullptr) {
            *error = platform::Format(
                "the USB tree of its bridges cannot be written in the temporary folder %s: %s",
                TemporaryFolderText().c_str(), failure.code().message().c_str());
        }
        return nullptr;
    }
}

std::shared_ptr<SimSlot> Bench::Slot(int slotNumber) const {
    for (const auto& slot : m_Slots) {
        if (slot->config.slot == slotNumber) {
            return slot;
        }
    }
    return nullptr;
}

std::string Bench::DevicePath(int slotNumber) const {
    for (std::size_t i = 0; i < m_Slots.size(); ++i) {
        if (m_Slots[i]->config.slot == slotNumber) {
            return m_Paths[i];
        }
    }
    // An unknown slot number gives an empty path.
    return {};
}

std::unique_ptr<Bench> LoadBenchFromEnvironment(std::string* error, const UnlockConfig& unlock) {
    const char* path = std::getenv(kBenchEnvironmentVariable);
    // An unset or empty variable returns null with `error` untouched, so a caller that starts with
    // an empty text can tell it from a failed load.
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    return Bench::Load(path, error, unlock);
}

}  // namespace sim
