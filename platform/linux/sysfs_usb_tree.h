// The USB tree as sysfs shows it (the subset documented in platform/linux/sysfs_root.h), read into
// plain records. No Windows notions here: sysfs_usb_topology.h builds those.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct SysfsScsiDevice {
    std::string Address;  // "H:C:T:L"
    unsigned Lun = 0;
    std::string Vendor, Model, Revision;
    unsigned Type = 0;                    // SCSI peripheral type
    std::string Block;                    // "sdb"; empty when no block device is bound
    std::vector<std::string> Partitions;  // "sdb1", ... in name order
};

struct SysfsUsbInterface {
    std::string Name;  // "1-2:1.0"
    unsigned Number = 0;
    std::uint8_t Class = 0, SubClass = 0, Protocol = 0;
    std::string Driver;
    std::vector<SysfsScsiDevice> ScsiDevices;  // in address order
};

struct SysfsUsbDevice {
    std::string Name;  // "usb1" for a root hub, else "1-2.3"
    unsigned Bus = 0;
    std::vector<unsigned> Ports;  // port path from the root hub; empty for a root hub
    std::uint16_t VendorId = 0, ProductId = 0;
    std::uint8_t DeviceClass = 0;
    unsigned MaxChild = 0;
    unsigned VersionMajor = 0;  // root hubs: 1, 2 or 3
    std::string Product, Serial, DescriptionOverride;
    std::vector<SysfsUsbInterface> Interfaces;  // in name order

    bool IsRootHub() const { return Ports.empty(); }
    bool IsHub() const { return MaxChild > 0 || DeviceClass == 0x09; }
};

// Every USB device under <root>/bus/usb/devices, root hubs first (by bus), then devices by bus
// and port path. A missing folder gives an empty list.
std::vector<SysfsUsbDevice> ReadSysfsUsbTree(const std::filesystem::path& root);

// Parses a device name "B-P.P.P" into bus and port path; false for other names.
bool ParseUsbDeviceName(const std::string& name, unsigned& bus, std::vector<unsigned>& ports);

}  // namespace platform
