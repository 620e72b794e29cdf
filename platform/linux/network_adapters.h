// The network adapters as Linux lists them: one folder per adapter under /sys/class/net, with its
// "type" and "address" files and, for a physical adapter, a "device" link.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/system_info.h"

namespace platform {

// Where the system lists its adapters.
inline constexpr char kNetClassRoot[] = "/sys/class/net";

// NetworkAdapters and FirstNetworkAdapter over the adapter folders under `netClassRoot` (a test
// lays out its own).
std::vector<NetworkAdapter> NetworkAdapters(const std::filesystem::path& netClassRoot);
std::optional<NetworkAdapter> FirstNetworkAdapter(const std::filesystem::path& netClassRoot);

}  // namespace platform
