/*
 * Turns one reading of the adapter list into display texts that the getters later hand out
 * unchanged. Both constructors end in ReadOut, which keeps a status text and passes just the first
 * adapter on to ReadAdapter. An empty list still counts as success and leaves the other texts
 * empty.
 */
#include "ui/net_adapter_info.h"

#include "platform/text.h"

CNetAdapterInfo::CNetAdapterInfo() : CNetAdapterInfo(platform::GetAdaptersInfo) {}

CNetAdapterInfo::CNetAdapterInfo(const AdapterReader& readAdapters) {
    ReadOut(readAdapters);
}

void CNetAdapterInfo::ReadOut(const AdapterReader& readAdapters) {
    m_StatusText = "Success!";
    // The list has no fixed size here, so the "buffer too small" answer of the Windows call
    // cannot occur.
    std::vector<platform::AdapterInfo> adapters;
    switch (readAdapters(adapters)) {
        case platform::kAdaptersInfoSuccess:
            if (!adapters.empty()) {
                ReadAdapter(adapters.front());
            }
            break;
        case platform::kAdaptersInfoNotSupported:
            m_StatusText = "The system not support GetAdaptersInfo API function!";
            break;
        case platform::kAdaptersInfoNoData:
            m_StatusText = "No net device information!";
            break;
        default:
            break;
    }
}

// Expects empty members: the address list is built by appending, so a second call on the same
// object would repeat addresses.
void CNetAdapterInfo::ReadAdapter(const platform::AdapterInfo& adapter) {
    const auto& mac = adapter.address;
    m_MacAddress = platform::Format("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3],
                                    mac[4], mac[5]);
    m_Description = adapter.description;
    m_Type = platform::Format("%d", adapter.type);
    for (std::size_t index = 0; index < adapter.ipAddresses.size(); ++index) {
        m_IpAddressList += (index > 0 ? "\r\n" : "") + adapter.ipAddresses[index].address;
    }
    // The mask belongs to the first address alone, even when the list holds several.
    if (!adapter.ipAddresses.empty()) {
        m_SubnetMask = adapter.ipAddresses.front().mask;
    }
    m_Gateway = adapter.gateway;
    // "N/A" marks a service the adapter doesn't use, whereas an empty text means no adapter was
    // read.
    m_WinsServer = adapter.haveWins ? adapter.primaryWinsServer : "N/A";
    m_DhcpServer = adapter.dhcpEnabled ? adapter.dhcpServer : "N/A";
}
