/*
 * Turns a connected hub port into a device identity. The port's driver key is looked up in the
 * device tree, and the node that carries the same key gives the description and the root device
 * id. The nodes below it give the disk's instance id, from which the disk path is built. Each step
 * needs the one before, so an early return leaves the later fields of the record as they were.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "hubwalk/Class/ctrl_device.h"
#include "hubwalk/Class/field_text.h"

namespace hubwalk {
namespace {

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // The unsigned char parameters matter: tolower is undefined for negative values,
               // which plain char can give for bytes above 127.
               return std::tolower(x) == std::tolower(y);
           });
}

std::string InstanceIdOf(platform::UsbTopology& topology, platform::DevNode node) {
    // The call's result is ignored; id starts out empty.
    std::string id;
    topology.GetInstanceId(node, id);
    return id;
}

}  // namespace

std::string GetDriverKeyName(USBDevice& context, platform::UsbHubHandle hub, unsigned port) {
    std::string key;
    if (!context.Topology->GetConnectionDriverKey(hub, port, key) || key.empty()) {
        // The "0" is stored in the record and searched for like a real key.
        return "0";
    }
    return key;
}

bool FindDevNodeByDriverKey(USBDevice& context, const std::string& driverKey,
                            char (&deviceDesc)[128], platform::DevNode& found) {
    platform::UsbTopology& topology = *context.Topology;
    platform::DevNode node = 0;
    if (!topology.LocateRootNode(node)) {
        return false;
    }
    // Visits the tree depth first without a stack. With root R, its children A and B, and A1 under
    // A, the order is R, A, A1, B: A1 has no sibling, so the walk climbs to A and takes its
    // sibling B. The first match wins.
    while (true) {
        std::string key;
        if (topology.GetDriverKey(node, key) && SameTextIgnoringCase(key, driverKey)) {
            std::string description;
            if (topology.GetDeviceDescription(node, description)) {
                CopyText(deviceDesc, description);
            }
            found = node;
            return true;
        }
        platform::DevNode next = 0;
        if (topology.GetChild(node, next)) {
            node = next;
            continue;
        }
        // No child: the next sibling, else the next sibling of the nearest ancestor that has one.
        while (!topology.GetSibling(node, next)) {
            // Climbing past the top means that the whole tree was seen; found and deviceDesc are
            // then unchanged.
            if (!topology.GetParent(node, node)) {
                return false;
            }
        }
        node = next;
    }
}

void IdentifyDevice(USBDevice& context, platform::UsbHubHandle hub, unsigned port, int recordIndex,
                    PORT_STATUS& record) {
    platform::UsbTopology& topology = *context.Topology;
    CopyText(record.DriverKeyName, "");
    CopyText(record.DeviceDesc, "");
    const std::string driverKey = GetDriverKeyName(context, hub, port);
    CopyText(record.DriverKeyName, driverKey);
    char line[600];
    std::snprintf(line, sizeof line, "1-DriverKeyName[%d] : %s", recordIndex,
                  FieldText(record.DriverKeyName).c_str());
    WriteDetailLog(context, line);

    platform::DevNode node = 0;
    // The search uses the stored key, so a key cut to 259 characters is also compared in its cut
    // form.
    if (!FindDevNodeByDriverKey(context, FieldText(record.DriverKeyName), record.DeviceDesc,
                                node)) {
        return;
    }
    CopyText(record.RootDeviceID, InstanceIdOf(topology, node));
    WriteDetailLog(context, "1...DevInst1 Device ID : " + FieldText(record.RootDeviceID));

    platform::DevNode child = 0;
    if (!topology.GetChild(node, child)) {
        return;
    }
    const std::string childId = InstanceIdOf(topology, child);
    WriteDetailLog(context, "2...DevInst2 Device ID : " + childId);
    // A plain USB disk: the disk node is the child; a composite device: the grandchild.
    platform::DevNode grandchild = 0;
    if (topology.GetChild(child, grandchild)) {
        CopyText(record.DeviceID, InstanceIdOf(topology, grandchild));
        WriteDetailLog(context, "3...DevInst1' Device ID : " + FieldText(record.DeviceID));
    } else {
        CopyText(record.DeviceID, childId);
        WriteDetailLog(context, "4...DevInst2' Device ID : " + FieldText(record.DeviceID));
    }
    // Built from the stored DeviceID, which must therefore be filled first.
    CopyText(record.SymbolicLink, platform::DeviceInterfacePath(FieldText(record.DeviceID),
                                                                platform::kDiskInterfaceGuid));
    WriteDetailLog(context, " Str_SymbolicLink : " + FieldText(record.SymbolicLink));
    QueryDeviceVolumes(context, record);
}

}  // namespace hubwalk
