// Writes USB trees in the sysfs form that the Linux back end of platform/usb_topology.h reads
// (the form is documented there), so tests and the simulated bench describe root hubs, hubs,
// devices, bridges and their disks without real hardware.
//
// A USB-to-SATA bridge with a disk on port 3 of a hub on root port 2 of bus 1:
//   UsbFixtureTree tree(folder / "sys");
//   tree.AddRootHub(1, 2, 4, "0000:00:14.0");      // bus 1, USB 2.00, 4 ports
//   tree.AddHub("1-2", 4);
//   tree.AddBridge("1-2.3", {.Block = "sdb"});      // the disk is then <folder>/dev/sdb
//   SetSysfsRoot(folder / "sys");
// The bridge's disk path is then
//   \\?\USBSTOR#DISK&VEN_<VENDOR>&PROD_<MODEL>&REV_<REV>#1-2.3:1.0&0#{53f56307-...}
// (BridgeDiskPath gives it), and DiskPathToBlockDevice maps it back to <folder>/dev/sdb.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct UsbDeviceFixture {
    std::uint16_t VendorId = 0x152D;
    std::uint16_t ProductId = 0x0578;
    std::uint8_t DeviceClass = 0x00;
    std::string Product;
    std::string Serial;
    std::string Description;  // written as oxbend_device_desc when not empty
};

struct UsbInterfaceFixture {
    unsigned Number = 0;
    std::uint8_t Class = 0x08;
    std::uint8_t SubClass = 0x06;
    std::uint8_t Protocol = 0x50;  // 0x50 bulk-only; 0x62 UAS
    std::string Driver = "usb-storage";
};

struct ScsiDiskFixture {
    unsigned Lun = 0;
    std::string Vendor = "JMicron";
    std::string Model = "Generic";
    std::string Revision = "0508";
    unsigned Type = 0;                    // 5: CD-ROM
    std::string Block;                    // "sdb"; empty: no block device bound
    std::vector<std::string> Partitions;  // "sdb1", ...
};

// A USB-to-SATA bridge: one mass-storage interface and one disk behind it.
struct BridgeFixture {
    UsbDeviceFixture Device;
    bool Uas = false;
    std::string Vendor = "JMicron";
    std::string Model = "Generic";
    std::string Revision = "0508";
    std::string Block;  // empty: the bridge shows no disk (no drive behind it)
    std::vector<std::string> Partitions;
};

class UsbFixtureTree {
public:
    // `sysfsRoot` is the folder that stands for /sys; it is created when missing.
    explicit UsbFixtureTree(std::filesystem::path sysfsRoot);

    const std::filesystem::path& Root() const { return m_Root; }
    std::filesystem::path DeviceFolder(const std::string& name) const;

    // A root hub usb<bus> of a host controller; root hubs with the same `controller` belong to
    // one controller (a USB 3 controller has a USB 2 and a USB 3 root hub).
    void AddRootHub(unsigned bus, unsigned usbVersion, unsigned ports,
                    const std::string& controller);
    // A device on a port, named "<bus>-<port>[.<port>...]".
    void AddDevice(const std::string& name, const UsbDeviceFixture& device);
    void AddHub(const std::string& name, unsigned ports);
    // An interface "<device>:1.<number>".
    std::string AddInterface(const std::string& device, const UsbInterfaceFixture& usbInterface);
    // A SCSI device (with its block device) behind an interface; numbered on a SCSI host of its
    // own.
    void AddScsiDisk(const std::string& interfaceName, const ScsiDiskFixture& disk);
    // Device, mass-storage interface and disk in one.
    void AddBridge(const std::string& name, const BridgeFixture& bridge);
    // A keyboard (HID interface).
    void AddKeyboard(const std::string& name);
    // Unplugs a device with its interfaces and everything behind it.
    void RemoveDevice(const std::string& name);

    // The disk path a bridge added with AddBridge shows (logical unit 0).
    static std::string BridgeDiskPath(const std::string& name, const BridgeFixture& bridge);

private:
    void Write(const std::filesystem::path& file, const std::string& text) const;
    unsigned NextScsiHost() const;

    std::filesystem::path m_Root;
};

}  // namespace platform
