/*
 * Checks the texts CNetAdapterInfo gives for a network adapter, by handing its constructor a
 * reader function that returns a chosen result code and adapter list. Wired() supplies a sample
 * adapter, which a test may change before Answer() wraps it into such a reader. The last test lets
 * the object read the real machine and compares it with platform::FirstNetworkAdapter().
 */
#include "ui/net_adapter_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::AdapterInfo;

// The lambda copies both arguments, so the reader stays valid after this function returns.
CNetAdapterInfo::AdapterReader Answer(int result, std::vector<AdapterInfo> adapters) {
    return [result, adapters](std::vector<AdapterInfo>& out) {
        out = adapters;
        return result;
    };
}

AdapterInfo Wired() {
    AdapterInfo adapter;
    adapter.description = "enp3s0";
    adapter.address = {0x00, 0x1b, 0x21, 0x0a, 0xbc, 0xde};
    adapter.type = platform::kAdapterTypeEthernet;
    // The two masks differ, so a test can tell that the subnet mask text comes from the first
    // address while the address text lists both, joined by CR LF.
    adapter.ipAddresses = {{"10.1.2.30", "255.255.255.0"}, {"192.168.7.5", "255.255.0.0"}};
    adapter.gateway = "10.1.2.1";
    return adapter;
}

TEST(NetAdapterInfo, TheFirstAdaptersDataAsTexts) {
    AdapterInfo second = Wired();
    // A different MAC address makes the test fail if the data came from the second adapter.
    second.address = {1, 2, 3, 4, 5, 6};
    const CNetAdapterInfo info(Answer(platform::kAdaptersInfoSuccess, {Wired(), second}));
    EXPECT_EQ(info.GetStatusText(), "Success!");
    EXPECT_EQ(info.GetMacAddress(), "00:1B:21:0A:BC:DE");
    EXPECT_EQ(info.GetAdapterDescription(), "enp3s0");
    EXPECT_EQ(info.GetAdapterType(), "6");
    EXPECT_EQ(info.GetIpAddressList(), "10.1.2.30\r\n192.168.7.5");
    EXPECT_EQ(info.GetSubnetMask(), "255.255.255.0");
    EXPECT_EQ(info.GetGateway(), "10.1.2.1");
    EXPECT_EQ(info.GetWinsServer(), "N/A");
    EXPECT_EQ(info.GetDhcpServer(), "N/A");
}

TEST(NetAdapterInfo, DhcpAndWinsServersWhenTheAdapterHasThem) {
    AdapterInfo adapter = Wired();
    adapter.dhcpEnabled = true;
    adapter.dhcpServer = "10.1.2.2";
    adapter.haveWins = true;
    adapter.primaryWinsServer = "10.1.2.3";
    const CNetAdapterInfo info(Answer(platform::kAdaptersInfoSuccess, {adapter}));
    EXPECT_EQ(info.GetDhcpServer(), "10.1.2.2");
    EXPECT_EQ(info.GetWinsServer(), "10.1.2.3");
}

TEST(NetAdapterInfo, FailuresLeaveAStatusAndEmptyTexts) {
    struct Case {
        int result;
        std::string status;
    };
    const std::vector<Case> cases = {
        {platform::kAdaptersInfoNoData, "No net device information!"},
        {platform::kAdaptersInfoNotSupported,
         "The system not support GetAdaptersInfo API function!"},
        {31, "Success!"},  // any other failure: no status of its own
    };
    for (const Case& c : cases) {
        const CNetAdapterInfo info(Answer(c.result, {}));
        EXPECT_EQ(info.GetStatusText(), c.status) << c.result;
        EXPECT_EQ(info.GetMacAddress(), "");
        EXPECT_EQ(info.GetIpAddressList(), "");
        // Empty, not "N/A": that text stands for an adapter that was read but has no such server.
        EXPECT_EQ(info.GetDhcpServer(), "");
    }
}

TEST(NetAdapterInfo, TheMachinesAdapterIsTheOneThePlatformPutsFirst) {
    const CNetAdapterInfo info;
    const auto first = platform::FirstNetworkAdapter();
    if (!first) {
        EXPECT_EQ(info.GetMacAddress(), "");
        return;
    }
    const auto& mac = first->macAddress;
    // Six two-digit bytes, five colons and the terminating null make 18 characters.
    char text[18];
    std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    EXPECT_EQ(info.GetMacAddress(), text);
    EXPECT_FALSE(info.GetIpAddressList().empty());
}

}  // namespace
