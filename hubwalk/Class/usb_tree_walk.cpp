/*
 * Walks the USB tree from the root hubs down and fills one record for each port it reaches.
 * GetUSBDeviceInfo has the root hubs listed by EnumerateHostControllers, then opens them in turn
 * and passes each handle to EnumerateHubPorts. That function goes through the ports of one hub
 * and, through WalkHubOnPort, comes back to itself for a hub found on a port. The levels of this
 * recursion share the root hub's Port table, where TotalPort is both the number of records in use
 * and the index of the next free one. The caller must have set context.Topology beforehand.
 */
#include <cstring>
#include <vector>

#include "hubwalk/Class/ctrl_device.h"
#include "hubwalk/Class/field_text.h"

namespace hubwalk {
namespace {

const char* StatusText(platform::UsbConnectionStatus status) {
    switch (status) {
        case platform::UsbConnectionStatus::NoDeviceConnected:
            return "No device connected";
        case platform::UsbConnectionStatus::DeviceConnected:
            return "Device connected";
        case platform::UsbConnectionStatus::DeviceFailedEnumeration:
            return "Device FAILED enumeration";
        case platform::UsbConnectionStatus::DeviceGeneralFailure:
            return "Device general FAILURE";
        case platform::UsbConnectionStatus::DeviceCausedOvercurrent:
            return "Device caused overcurrent";
        case platform::UsbConnectionStatus::DeviceNotEnoughPower:
            return "Not enough power for device";
    }
    // Reached for a status value that none of the cases names; the log line then ends after the
    // equals sign.
    return "";
}

// "\\.\" + the instance id + "\" + the hub interface class, every backslash after the first
// four characters turned into "#".
std::string RootHubDeviceName(const std::string& instanceId) {
    // The loop starts at index 4 so that the device prefix keeps its own backslashes. The id
    // USB\ROOT_HUB20\4&1 gives \\.\USB#ROOT_HUB20#4&1# followed by the interface class.
    std::string name = "\\\\.\\" + instanceId + "\\" + platform::kUsbHubInterfaceGuid;
    for (std::size_t i = 4; i < name.size(); ++i) {
        if (name[i] == '\\') {
            name[i] = '#';
        }
    }
    return name;
}

// Walks the hub on port `port` of `parent`, whose record is `recordIndex`.
void WalkHubOnPort(USBDevice& context, platform::UsbHubHandle parent, unsigned port,
                   std::string& key, HUB20_Device& rootHub, int recordIndex, int depth) {
    platform::UsbTopology& topology = *context.Topology;
    std::string connectionName;
    if (!topology.GetConnectionName(parent, port, connectionName)) {
        WriteDetailLog(context, " *** ERROR *** Node connection name not returned\n");
    }
    // The name buffer holds 255 characters behind "\\.\".
    const std::string hubName = "\\\\.\\" + connectionName.substr(0, 255);
    const platform::UsbHubHandle hub = topology.OpenHub(hubName);
    std::uint8_t portCount = 0;
    // A hub that cannot be opened or asked counts as one without ports: the recursion below then
    // returns at once, and the hub still keeps its own record with HubPortCount 0. The handle is
    // tested first, so an invalid one is not asked for its ports.
    if (hub == platform::kInvalidUsbHubHandle || !topology.GetHubPortCount(hub, portCount)) {
        portCount = 0;
        WriteDetailLog(context, " *** ERROR *** Node information not returned\n");
    }
    key += "0" + std::to_string(port);
    // TotalPort already stands past the hub's own record, so that record is reached through the
    // index the caller saved.
    rootHub.Port[recordIndex].HubPortCount = portCount;
    EnumerateHubPorts(context, hub, portCount, key, hubName, rootHub, depth + 1);
    key.resize(key.size() - 2);
    // Closed only after the recursion, which queries the ports through this handle. The parent
    // handle belongs to the caller and stays open.
    if (hub != platform::kInvalidUsbHubHandle) {
        topology.CloseHub(hub);
    }
}

}  // namespace

// Fills the root hub table with ids and hub flags only; nothing is opened here. TotalHCD is reset
// first, so when the device list cannot be had the walk in GetUSBDeviceInfo has nothing to do.
void EnumerateHostControllers(USBDevice& context, HCD_DEVICE& hcd) {
    hcd.TotalHCD = 0;
    std::vector<std::string> instanceIds;
    if (!context.Topology->ListUsbClassDevices(instanceIds)) {
        return;
    }
    for (const std::string& id : instanceIds) {
        std::uint8_t isHub20 = 0;
        std::uint8_t isHub30 = 0;
        // The longer names are tested before plain HUB, which they contain too. An id with HUB
        // alone is kept with both flags 0; an id without it is no hub and is skipped.
        if (id.find("HUB20") != std::string::npos) {
            isHub20 = 1;
        } else if (id.find("HUB30") != std::string::npos) {
            isHub30 = 1;
        } else if (id.find("HUB") == std::string::npos) {
            continue;
        }
        // The table holds USB_DEVICE_HCD_MAX root hubs; further ones are left out of the walk.
        if (hcd.TotalHCD >= USB_DEVICE_HCD_MAX) {
            WriteDetailLog(context, "HCD table full, skipped : " + id);
            // Going on instead of leaving the loop gets each further root hub into the log.
            continue;
        }
        WriteDetailLog(context, "HCD" + std::to_string(hcd.TotalHCD) + " : " + id);
        HUB20_Device& rootHub = hcd.Hub[hcd.TotalHCD];
        CopyText(rootHub.InstanceId, id);
        rootHub.IsHub20 = isHub20;
        rootHub.IsHub30 = isHub30;
        ++hcd.TotalHCD;
    }
}

// A root hub that cannot be opened or gives no port count keeps its place in the table with
// TotalPort 0, so the numbering of the others does not shift.
void GetUSBDeviceInfo(USBDevice& context, HCD_DEVICE& hcd) {
    platform::UsbTopology& topology = *context.Topology;
    WriteDetailLog(context, "Get USB Device Info");
    EnumerateHostControllers(context, hcd);
    for (int i = 0; i < hcd.TotalHCD; ++i) {
        HUB20_Device& rootHub = hcd.Hub[i];
        // Built before the record is cleared below: the clearing wipes InstanceId as well, and
        // from then on only this string holds the name.
        const std::string name = RootHubDeviceName(FieldText(rootHub.InstanceId));
        WriteDetailLog(context, "Root Hub Name : " + name);
        const platform::UsbHubHandle hub = topology.OpenHub(name);
        if (hub == platform::kInvalidUsbHubHandle) {
            WriteDetailLog(context, "Do not get HUB handle");
            rootHub.TotalPort = 0;
            continue;
        }
        std::uint8_t portCount = 0;
        if (!topology.GetHubPortCount(hub, portCount)) {
            topology.CloseHub(hub);
            rootHub.TotalPort = 0;
            continue;
        }
        WriteDetailLog(context, "HUB -> PORT : " + std::to_string(portCount));
        // The two flags were set by EnumerateHostControllers and must outlive the clearing. The
        // clearing also sets TotalPort to 0, where the walk starts to count. Since it works on raw
        // bytes, HUB20_Device must stay a plain structure without members such as std::string.
        const std::uint8_t isHub20 = rootHub.IsHub20;
        const std::uint8_t isHub30 = rootHub.IsHub30;
        std::memset(&rootHub, 0, sizeof rootHub);
        rootHub.IsHub20 = isHub20;
        rootHub.IsHub30 = isHub30;
        // The key starts as the root hub's number counted from 1, so the hub at index 0 starts
        // with "1".
        EnumerateHubPorts(context, hub, portCount, std::to_string(i + 1), name, rootHub, 0);
        WriteDetailLog(context, " ");
        topology.CloseHub(hub);
    }
}

// Records are laid down depth first: a hub's own record is followed by those of the ports behind
// it, then by the next port of this level. With a device on port 1, a two-port hub on port 2 and
// nothing on port 3, the records are 0, 1, 2 and 3, then 4. The key is passed by value, so changes
// made here do not reach the caller's string.
void EnumerateHubPorts(USBDevice& context, platform::UsbHubHandle hub, int portCount,
                       std::string key, const std::string& hubName, HUB20_Device& rootHub,
                       int depth) {
    platform::UsbTopology& topology = *context.Topology;
    for (int i = 1; i <= portCount; ++i) {
        const unsigned port = static_cast<unsigned>(i);
        // The table holds kPortStatusMax records per root hub; ports beyond get none.
        if (rootHub.TotalPort >= kPortStatusMax) {
            WriteDetailLog(context, "Port table full, walk of " + hubName + " ends");
            // Ends this level only; the level above makes the same test before its own next port
            // and stops there too.
            return;
        }
        key = NextPortKey(key, depth, port);
        PORT_STATUS& record = rootHub.Port[rootHub.TotalPort];
        CopyText(record.PortKey, key);
        platform::UsbConnectionInfo info;
        if (!topology.GetConnectionInfo(hub, port, info)) {
            WriteDetailLog(context, " *** ERROR *** Node connection information not returned\n");
            // A failed query gives up the remaining ports of this hub. TotalPort has not moved, so
            // the record begun above is not counted and the next port written takes it over.
            return;
        }
        WriteDetailLog(context, "  ");
        WriteDetailLog(context, "Node[" + key + "]");
        WriteDetailLog(context, "Port[" + std::to_string(rootHub.TotalPort) +
                                    "] = " + StatusText(info.ConnectionStatus));
        // Failed enumeration, overcurrent and the other error states are recorded just like an
        // empty port; only the log tells them apart.
        if (info.ConnectionStatus != platform::UsbConnectionStatus::DeviceConnected) {
            record.IsExist = 0;
            record.IsHub = 0;
            CopyText(record.ConnectedHubName, hubName);
            ++rootHub.TotalPort;
            continue;
        }
        if (!info.DeviceIsHub) {
            record.IsExist = 1;
            record.IsHub = 0;
            // The number of hubs between the root hub and the device: 0 for a device directly on
            // the root hub, 1 behind one external hub.
            record.HUBCount = static_cast<std::uint8_t>(depth);
            CopyText(record.ConnectedHubName, hubName);
            IdentifyDevice(context, hub, port, rootHub.TotalPort, record);
            ++rootHub.TotalPort;
            continue;
        }
        // The index is saved and TotalPort moved on before the walk goes down, otherwise the first
        // port behind the hub would overwrite the hub's own record.
        const int hubRecord = rootHub.TotalPort;
        WriteDetailLog(context, "[Is HUB]");
        WriteDetailLog(context, "nHubPortPos: " + std::to_string(hubRecord));
        record.IsHub = 1;
        ++rootHub.TotalPort;
        WalkHubOnPort(context, hub, port, key, rootHub, hubRecord, depth);
    }
}

}  // namespace hubwalk
