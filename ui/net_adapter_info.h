// CNetAdapterInfo reads the PC's network adapters once, when it is made, and offers the first
// adapter's data as texts. The station names the PC by that adapter's MAC address.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/adapters_info.h"

class CNetAdapterInfo {
public:
    // Reads the machine's adapters.
    CNetAdapterInfo();
    // Reads the adapters `readAdapters` gives (its result is the GetAdaptersInfo result).
    using AdapterReader = std::function<int(std::vector<platform::AdapterInfo>&)>;
    explicit CNetAdapterInfo(const AdapterReader& readAdapters);
    virtual ~CNetAdapterInfo() = default;

    // "%02X:%02X:%02X:%02X:%02X:%02X"; empty when there is no adapter.
    std::string GetMacAddress() const { return m_MacAddress; }
    std::string GetAdapterDescription() const { return m_Description; }
    std::string GetAdapterType() const { return m_Type; }
    std::string GetSubnetMask() const { return m_SubnetMask; }
    // Every IP address of the adapter, "\r\n" between them.
    std::string GetIpAddressList() const { return m_IpAddressList; }
    std::string GetGateway() const { return m_Gateway; }
    std::string GetWinsServer() const { return m_WinsServer; }
    std::string GetDhcpServer() const { return m_DhcpServer; }
    std::string GetStatusText() const { return m_StatusText; }

private:
    void ReadOut(const AdapterReader& readAdapters);
    void ReadAdapter(const platform::AdapterInfo& adapter);

    std::string m_StatusText;
    std::string m_MacAddress;
    std::string m_Description;
    std::string m_Type;
    std::string m_SubnetMask;
    std::string m_IpAddressList;
    std::string m_Gateway;
    std::string m_WinsServer;
    std::string m_DhcpServer;
};
