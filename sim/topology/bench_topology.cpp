/*
 * Works out where each simulated bridge sits in the USB tree and writes that tree as a sysfs
 * folder. PlaceBridges filters the configured ports; CheckBridgePorts reports its first complaint
 * and WriteBenchTopology writes the bridges it kept, so both follow the same rules. BenchTopology
 * wraps this in a temporary folder, points the shared sysfs root at it once the tree is complete,
 * and undoes both in its destructor.
 */
#include "sim/topology/bench_topology.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <system_error>

#include "platform/linux/sysfs_root.h"
#include "platform/text.h"
#include "platform/usb_topology.h"

namespace sim {
namespace fs = std::filesystem;
namespace {

constexpr unsigned kHighestBus = 127;
constexpr unsigned kHighestPort = 255;
constexpr std::size_t kDeepestPort = 7;  // tiers of hubs USB allows below a root hub
constexpr unsigned kFewestHubPorts = 4;
constexpr unsigned kUsbVersion = 2;

// The three-character limit and the digit check come before std::stoul, which would otherwise
// throw on empty or huge text and accept signs or blanks. Zero is refused too, since buses and
// ports count from 1.
bool ParseNumber(const std::string& text, unsigned highest, unsigned& value) {
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    value = static_cast<unsigned>(std::stoul(text));
    return value >= 1 && value <= highest;
}

// The ports of every bridge that has a usable place, in slot order; bridges with a bad port, a
// taken port or a port where a hub must be are left out, with the reason.
struct BridgePlaces {
    // The pointers lead into the caller's BenchConfig, so the result must not outlive it.
    std::vector<std::pair<const SlotConfig*, std::string>> bridges;
    std::string problem;
};

// Works in two passes, because whether a port is another bridge's hub is known only after all
// ports are collected.
BridgePlaces PlaceBridges(const BenchConfig& config) {
    BridgePlaces places;
    std::set<std::string> taken;
    // Keeps the first problem only; later ones still drop their bridge but are not reported.
    const auto note = [&](const std::string& problem) {
        if (places.problem.empty()) {
            places.problem = problem;
        }
    };
    for (const SlotConfig& slot : config.slots) {
        const std::string port = BridgeUsbPort(slot);
        if (!ParseUsbPort(port)) {
            note(platform::Format("slot %d: UsbPort \"%s\" is not <bus>-<port>[.<port>...]",
                                  slot.slot, port.c_str()));
            continue;
        }
        if (taken.count(port) != 0) {
            note(platform::Format("slot %d: another bridge is on USB port %s", slot.slot,
                                  port.c_str()));
            continue;
        }
        taken.insert(port);
        places.bridges.emplace_back(&slot, port);
    }
    // A bridge cannot be the hub another bridge hangs from.
    std::vector<std::pair<const SlotConfig*, std::string>> kept;
    for (const auto& [slot, port] : places.bridges) {
        // The added dot makes this a test for whole port numbers: "1-2" is the hub of "1-2.3" but
        // not of "1-20". The search covers the first pass's full list, so slot order does not
        // matter: of 1-1, 1-1.2 and 1-1.2.3 only the last is kept.
        const bool isHub = std::any_of(
            places.bridges.begin(), places.bridges.end(),
            [&port = port](const auto& other) { return other.second.rfind(port + ".", 0) == 0; });
        if (isHub) {
            note(platform::Format("slot %d: USB port %s is the hub of another bridge", slot->slot,
                                  port.c_str()));
            continue;
        }
        kept.emplace_back(slot, port);
    }
    places.bridges = std::move(kept);
    return places;
}

// Makes a name only and creates nothing. The counter keeps two calls apart when they read the same
// clock value.
fs::path FreshFolder() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return fs::temp_directory_path() /
           ("oxbend-bench-" + std::to_string(stamp) + "-" + std::to_string(counter++));
}

}  // namespace

std::string BridgeUsbPort(const SlotConfig& slot) {
    return slot.bridge.usbPort.empty() ? platform::Format("1-%d", slot.slot) : slot.bridge.usbPort;
}

std::optional<std::vector<unsigned>> ParseUsbPort(const std::string& port) {
    const std::size_t dash = port.find('-');
    if (dash == std::string::npos) {
        return std::nullopt;
    }
    std::vector<unsigned> numbers(1);
    if (!ParseNumber(port.substr(0, dash), kHighestBus, numbers[0])) {
        return std::nullopt;
    }
    std::size_t start = dash + 1;
    while (true) {
        const std::size_t dot = port.find('.', start);
        unsigned value = 0;
        // Without a further dot, the length runs past the end and substr takes the rest. "1-" and
        // "1-2." leave an empty piece here, which ParseNumber refuses.
        if (!ParseNumber(port.substr(start, dot - start), kHighestPort, value)) {
            return std::nullopt;
        }
        numbers.push_back(value);
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    // The bus number at the front is not a tier, so it is not counted.
    if (numbers.size() - 1 > kDeepestPort) {
        return std::nullopt;
    }
    return numbers;
}

std::string CheckBridgePorts(const BenchConfig& config) {
    return PlaceBridges(config).problem;
}

// Counts in letters without a zero digit, hence the extra decrement for each further letter. For
// 26: 'a' is written, n becomes 1, then 0, and a second 'a' gives "sda" plus "a". For 25 the loop
// ends after 'z'.
std::string DiskBlockName(std::uint32_t diskNumber) {
    std::string letters;
    std::uint64_t n = diskNumber;
    do {
        letters.insert(letters.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n-- > 0);
    return "sd" + letters;
}

platform::BridgeFixture BridgeFixtureOf(const SlotConfig& slot) {
    platform::BridgeFixture bridge;
    bridge.Device.Product = slot.bridge.product;
    bridge.Device.Serial = slot.bridge.serial;
    bridge.Vendor = slot.bridge.vendor;
    bridge.Model = slot.bridge.product;
    bridge.Revision = slot.bridge.revision;
    bridge.Block = DiskBlockName(slot.tester.diskNumber);
    return bridge;
}

void WriteBenchTopology(const BenchConfig& config, const fs::path& sysfsRoot) {
    platform::UsbFixtureTree tree(sysfsRoot);
    const BridgePlaces places = PlaceBridges(config);

    // The ports each root hub and each hub needs: the highest port a bridge or a hub uses.
    std::map<unsigned, unsigned> rootPorts;
    // The map's order matters: a name sorts before any longer name that starts with it, so hub
    // "1-2" is added before "1-2.3", which hangs from it.
    std::map<std::string, unsigned> hubPorts;  // by hub name
    for (const auto& [slot, port] : places.bridges) {
        // Always has a value here, since PlaceBridges dropped the ports that do not parse.
        const std::vector<unsigned> numbers = *ParseUsbPort(port);
        unsigned& rootCount = rootPorts[numbers[0]];
        rootCount = std::max(rootCount, numbers[1]);
        std::string hub = platform::Format("%u-%u", numbers[0], numbers[1]);
        // For port 1-2.3.4, root hub 1 needs 2 ports, hub "1-2" needs 3 and hub "1-2.3" needs 4.
        // The last name built, "1-2.3.4", is the bridge and gets no hub entry.
        for (std::size_t level = 2; level < numbers.size(); ++level) {
            unsigned& count = hubPorts[hub];
            count = std::max(count, numbers[level]);
            hub += platform::Format(".%u", numbers[level]);
        }
    }
    for (const auto& [bus, ports] : rootPorts) {
        // One host controller per bus.
        tree.AddRootHub(bus, kUsbVersion, std::max(ports, kFewestHubPorts),
                        platform::Format("0000:%02x:00.0", bus));
    }
    for (const auto& [hub, ports] : hubPorts) {
        tree.AddHub(hub, std::max(ports, kFewestHubPorts));
    }
    // Bridges come last, when the hubs on their way exist.
    for (const auto& [slot, port] : places.bridges) {
        AddBridgeOf(tree, *slot);
    }
}

void AddBridgeOf(platform::UsbFixtureTree& tree, const SlotConfig& slot) {
    const std::string port = BridgeUsbPort(slot);
    const platform::BridgeFixture bridge = BridgeFixtureOf(slot);
    if (slot.drive.present) {
        tree.AddBridge(port, bridge);
    } else {
        // No drive behind the bridge: its mass-storage interface reports no disk.
        tree.AddDevice(port, bridge.Device);
        tree.AddInterface(port, platform::UsbInterfaceFixture{});
    }
}

BenchTopology::BenchTopology(const BenchConfig& config)
    : m_Folder(FreshFolder()), m_SysfsRoot(m_Folder / "sys") {
    try {
        WriteBenchTopology(config, m_SysfsRoot);
        fs::create_directories(m_Folder / "dev");
    } catch (const fs::filesystem_error&) {
        // No destructor runs for a tree that was not made: what was written goes now.
        std::error_code ignored;
        // The error_code form does not throw, so a failed clean-up cannot replace the exception
        // being passed on.
        fs::remove_all(m_Folder, ignored);
        throw;
    }
    // Done last, so readers of the shared root never see a half-written tree and a failed
    // constructor has nothing to restore.
    m_PreviousEnvironmentRoot = platform::ShareSysfsRoot(m_SysfsRoot);
}

BenchTopology::~BenchTopology() {
    // A later bench that took the root over keeps it.
    if (platform::SysfsRoot() == m_SysfsRoot) {
        platform::ShareSysfsRoot(m_PreviousEnvironmentRoot);
    }
    std::error_code ignored;
    // A destructor must not throw, so a folder that cannot be removed is left without notice.
    fs::remove_all(m_Folder, ignored);
}

}  // namespace sim
