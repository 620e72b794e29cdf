/*
 * Lists the machine's network adapters with their IPv4 addresses and default gateway. The adapters
 * come from the network class folder, the addresses from getifaddrs and the gateways from the
 * kernel's route table; AssembleAdaptersInfo joins the three by interface name. It takes the
 * folder and both lists as arguments, so it can run on given data, while GetAdaptersInfo feeds it
 * those of the live system.
 */
#include "platform/adapters_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/linux/network_adapters.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr int kArphrdEther = 1;
constexpr int kArphrdPpp = 512;
constexpr char kNoAddress[] = "0.0.0.0";

std::string AddressText(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET) {
        return kNoAddress;
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
    return inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof(text)) != nullptr ? text : kNoAddress;
}

std::vector<InterfaceAddress> SystemInterfaceAddresses() {
    std::vector<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return addresses;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs gives one entry per address, so an interface with two IPv4 addresses is added
        // twice; entries with no address or of another family are skipped.
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            addresses.push_back(
                {entry->ifa_name, AddressText(entry->ifa_addr), AddressText(entry->ifa_netmask)});
        }
    }
    freeifaddrs(list);
    return addresses;
}

// The default routes of /proc/net/route: interface, destination 0, gateway in hexadecimal
// (network byte order as the machine stores it).
std::vector<InterfaceAddress> SystemDefaultGateways() {
    std::vector<InterfaceAddress> gateways;
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // the column names
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        if (!(fields >> name >> destination >> gateway) || TextToUnsigned(destination, 16) != 0) {
            continue;
        }
        in_addr address{};
        // On a little-endian machine the text 0101A8C0 becomes the number 0x0101A8C0, whose bytes
        // in memory are C0 A8 01 01, so inet_ntop writes 192.168.1.1. Swapping bytes here would
        // reverse the address.
        address.s_addr = TextToUnsigned(gateway, 16);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address, text, sizeof(text)) != nullptr) {
            gateways.push_back({name, text, {}});
        }
    }
    return gateways;
}

}  // namespace

int AdapterTypeOf(const NetworkAdapter& adapter) {
    // Wi-Fi interfaces usually report the Ethernet hardware type too, so this test must come
    // before the switch.
    if (adapter.wireless) {
        return kAdapterTypeIeee80211;
    }
    switch (adapter.hardwareType) {
        case kArphrdEther:
            return kAdapterTypeEthernet;
        case kArphrdPpp:
            return kAdapterTypePpp;
        default:
            return kAdapterTypeOther;
    }
}

int AssembleAdaptersInfo(const std::filesystem::path& netClassRoot,
                         const std::vector<InterfaceAddress>& addresses,
                         const std::vector<InterfaceAddress>& gateways,
                         std::vector<AdapterInfo>& adapters) {
    adapters.clear();
    std::error_code error;
    // With the error_code overload a missing folder gives false instead of throwing; the caller's
    // list is already empty by then.
    if (!std::filesystem::is_directory(netClassRoot, error)) {
        return kAdaptersInfoNotSupported;
    }
    for (const NetworkAdapter& adapter : NetworkAdapters(netClassRoot)) {
        AdapterInfo info;
        info.name = adapter.name;
        info.description = adapter.name;
        info.address = adapter.macAddress;
        info.type = AdapterTypeOf(adapter);
        for (const InterfaceAddress& address : addresses) {
            if (address.interfaceName == adapter.name) {
                info.ipAddresses.push_back({address.address, address.mask});
            }
        }
        // An adapter without an IPv4 address still gets one entry, so the address list is not
        // empty.
        if (info.ipAddresses.empty()) {
            info.ipAddresses.push_back({kNoAddress, kNoAddress});
        }
        // The first default route listed for the interface wins; route metrics are not compared.
        for (const InterfaceAddress& gateway : gateways) {
            if (gateway.interfaceName == adapter.name) {
                info.gateway = gateway.address;
                break;
            }
        }
        adapters.push_back(std::move(info));
    }
    return adapters.empty() ? kAdaptersInfoNoData : kAdaptersInfoSuccess;
}

int GetAdaptersInfo(std::vector<AdapterInfo>& adapters) {
    return AssembleAdaptersInfo(kNetClassRoot, SystemInterfaceAddresses(), SystemDefaultGateways(),
                                adapters);
}

}  // namespace platform
