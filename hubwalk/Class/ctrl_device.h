// CtrlDevice: the USB walk of Hubwalk. Root hubs are found in the USB setup class, each is
// opened and its ports walked depth first; every port gets a record with its port key, and a
// connected device is identified (description, instance ids, disk path) and its volume looked up.
#pragma once

#include <string>

#include "hubwalk/Class/hcd_device.h"
#include "hubwalk/Class/usb_device.h"
#include "hubwalk/abi/root_device.h"
#include "platform/usb_topology.h"

namespace hubwalk {

// Fills the tables: root hubs, then the ports behind each.
void GetUSBDeviceInfo(USBDevice& context, HCD_DEVICE& hcd);
// Fills TotalHCD, InstanceId, IsHub20 and IsHub30 (at most USB_DEVICE_HCD_MAX root hubs).
void EnumerateHostControllers(USBDevice& context, HCD_DEVICE& hcd);
// Walks the ports of one hub and, recursively, of every hub behind them.
void EnumerateHubPorts(USBDevice& context, platform::UsbHubHandle hub, int portCount,
                       std::string key, const std::string& hubName, HUB20_Device& rootHub,
                       int depth);

// The key of port `port` from the previous key text of the same hub at hub depth `depth`.
std::string NextPortKey(const std::string& key, int depth, unsigned port);

// Device identification of a connected device that is not a hub.
std::string GetDriverKeyName(USBDevice& context, platform::UsbHubHandle hub, unsigned port);
bool FindDevNodeByDriverKey(USBDevice& context, const std::string& driverKey,
                            char (&deviceDesc)[128], platform::DevNode& found);
void IdentifyDevice(USBDevice& context, platform::UsbHubHandle hub, unsigned port, int recordIndex,
                    PORT_STATUS& record);

// True when the description's leading bytes are one of the accepted mass-storage descriptions.
bool IsAcceptedMassStorageDescription(const char (&deviceDesc)[128]);
// Clears the record and copies every port record into it with the mass-storage decision.
void CopyToRootDevice(USBDevice& context, const HCD_DEVICE& hcd, ROOT_Device* root);

// The volume and drive letter of an identified device (debug log and the port record only).
void QueryDeviceVolumes(USBDevice& context, PORT_STATUS& record);

// One whole call of the export over a given USB tree.
void ListVlDevice(platform::UsbTopology& topology, ROOT_Device* root);
// The export's body: the host's USB tree as it is now.
void ListVlDevice(ROOT_Device* root);

}  // namespace hubwalk
