// Stand-in for GetAdaptersInfo of the IP Helper: the machine's network adapters with their MAC
// address, type and IPv4 settings, in the Windows form (address texts in dotted decimal; an
// adapter without an address lists "0.0.0.0", as Windows does).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system_info.h"

namespace platform {

// Results of GetAdaptersInfo the callers tell apart.
inline constexpr int kAdaptersInfoSuccess = 0;
inline constexpr int kAdaptersInfoNotSupported = 50;  // ERROR_NOT_SUPPORTED
inline constexpr int kAdaptersInfoNoData = 232;       // ERROR_NO_DATA: no adapter

// Windows adapter types (MIB_IF_TYPE_*, IF_TYPE_IEEE80211).
inline constexpr int kAdapterTypeOther = 1;
inline constexpr int kAdapterTypeEthernet = 6;
inline constexpr int kAdapterTypePpp = 23;
inline constexpr int kAdapterTypeIeee80211 = 71;

struct IpAddressText {
    std::string address;
    std::string mask;
};

struct AdapterInfo {
    std::string name;
    std::string description;
    std::array<std::uint8_t, 6> address{};
    int type = kAdapterTypeOther;
    std::vector<IpAddressText> ipAddresses;  // never empty: "0.0.0.0" when the adapter has none
    std::string gateway = "0.0.0.0";
    bool dhcpEnabled = false;
    std::string dhcpServer;
    bool haveWins = false;
    std::string primaryWinsServer;
};

// An IPv4 address of an interface, as the system lists them.
struct InterfaceAddress {
    std::string interfaceName;
    std::string address;
    std::string mask;
};

// Fills `adapters` with the machine's adapters (the order of NetworkAdapters: the first is the
// one the station names its reports by) and returns kAdaptersInfoSuccess; kAdaptersInfoNoData
// when there is none, kAdaptersInfoNotSupported when the adapter folder cannot be read.
int GetAdaptersInfo(std::vector<AdapterInfo>& adapters);

// The same from given parts, so the assembly can be checked on any machine: the adapter folder
// (sysfs form), the interfaces' IPv4 addresses and the default gateway of each interface.
int AssembleAdaptersInfo(const std::filesystem::path& netClassRoot,
                         const std::vector<InterfaceAddress>& addresses,
                         const std::vector<InterfaceAddress>& gateways,
                         std::vector<AdapterInfo>& adapters);

// The Windows adapter type of a sysfs hardware type (ARPHRD_*).
int AdapterTypeOf(const NetworkAdapter& adapter);

}  // namespace platform
