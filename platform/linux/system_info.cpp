// The Linux back end of the system information: host name, locale variables, /proc and
// /sys/class/net.
#include "platform/system_info.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/linux/network_adapters.h"
#include "platform/text.h"

namespace platform {
namespace {

// Compared with the number in an adapter's type file, so a loopback interface is skipped whatever
// its name.
constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK of /sys/class/net/*/type

// An unset variable and one set to nothing both come back as empty text, so callers test only for
// empty.
std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string{} : std::string(value);
}

// A missing or unreadable file leaves the line empty, so callers see a failed read as empty text.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return Trim(line);
}

// "aa:bb:cc:dd:ee:ff" to six bytes.
std::optional<std::array<std::uint8_t, 6>> ParseMacAddress(std::string_view text) {
    // Six pairs of digits and five colons make 17 characters; with the length fixed here, the
    // indexing below stays in range.
    if (text.size() != 17) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Pair i starts at i * 3 and its colon follows at i * 3 + 2: for i = 1 the digits are at 3
        // and 4, the colon at 5. The last pair has no colon after it.
        const std::string_view pair = text.substr(i * 3, 2);
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos ||
            (i < 5 && text[i * 3 + 2] != ':')) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(TextToUnsigned(pair, 16));
    }
    return bytes;
}

}  // namespace

std::string ComputerName() {
    char host[256] = {};
    // One byte less than the buffer is offered, so the last zero stays in place and ends a name
    // that was cut.
    if (gethostname(host, sizeof(host) - 1) != 0) {
        return {};
    }
    return NetBiosName(host);
}

// The override wins when its number lies in 1 to 0xFFFF; otherwise the locale variables decide.
std::uint16_t SystemDefaultLangId() {
    const std::string overrideText = Trim(EnvironmentText("OXBEND_LANGID"));
    if (!overrideText.empty()) {
        const std::uint32_t value = TextToUnsigned(overrideText, 0);
        if (value >= 1 && value <= 0xFFFF) {
            return static_cast<std::uint16_t>(value);
        }
    }
    // The order is that of POSIX for messages. The first variable that is not empty settles the
    // result, and later ones are not consulted.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = EnvironmentText(variable);
        if (!value.empty()) {
            return LangIdFromLocaleName(value);
        }
    }
    return kLangEnglishUs;
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : program.parent_path();
}

std::vector<NetworkAdapter> NetworkAdapters() {
    return NetworkAdapters(kNetClassRoot);
}

std::optional<NetworkAdapter> FirstNetworkAdapter() {
    return FirstNetworkAdapter(kNetClassRoot);
}

std::vector<NetworkAdapter> NetworkAdapters(const std::filesystem::path& netClassRoot) {
    struct Candidate {
        bool isVirtual;
        NetworkAdapter adapter;
    };
    std::vector<Candidate> candidates;
    std::error_code error;
    // A folder that cannot be opened gives an end iterator, and so an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(netClassRoot, error)) {
        const std::filesystem::path folder = entry.path();
        const std::string type = FirstLine(folder / "type");
        if (folder.filename() == "lo" || (!type.empty() && TextToInt(type) == kLoopbackType)) {
            continue;
        }
        const auto mac = ParseMacAddress(FirstLine(folder / "address"));
        if (!mac || std::all_of(mac->begin(), mac->end(), [](std::uint8_t b) { return b == 0; })) {
            continue;
        }
        std::error_code ignored;
        // An interface without a device entry has no hardware behind it, such as a bridge or
        // tunnel.
        const bool isVirtual = !std::filesystem::exists(folder / "device", ignored);
        NetworkAdapter adapter{folder.filename().string(), *mac};
        adapter.hardwareType = type.empty() ? 1 : TextToInt(type);
        adapter.wireless = std::filesystem::exists(folder / "wireless", ignored) ||
                           std::filesystem::exists(folder / "phy80211", ignored);
        candidates.push_back({isVirtual, adapter});
    }
    // Directory order is unspecified, so sorting fixes the result: hardware first, then by name. A
    // virtual br0 thus follows a hardware eth0, and FirstNetworkAdapter prefers real hardware.
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.isVirtual != b.isVirtual ? !a.isVirtual : a.adapter.name < b.adapter.name;
        });
    std::vector<NetworkAdapter> adapters;
    for (Candidate& candidate : candidates) {
        adapters.push_back(std::move(candidate.adapter));
    }
    return adapters;
}

std::optional<NetworkAdapter> FirstNetworkAdapter(const std::filesystem::path& netClassRoot) {
    std::vector<NetworkAdapter> adapters = NetworkAdapters(netClassRoot);
    if (adapters.empty()) {
        return std::nullopt;
    }
    return adapters.front();
}

}  // namespace platform
