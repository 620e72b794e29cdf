/*
 * Builds a sysfs-like USB tree out of folders, one-line text files and driver links below one
 * root. Names lead from step to step: a device name gives the interface name, and the interface's
 * folder takes the SCSI host, its unit and the block device. No list of devices is kept in memory,
 * so the next host number and the entries to remove are found by scanning the folders.
 */
#include "platform/usb_topology_fixture.h"

#include <cstdio>
#include <fstream>

#include "platform/linux/sysfs_usb_topology.h"
#include "platform/usb_topology.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Pads with zeros and uses lower case, so 0x5E3 with 4 digits becomes "05e3".
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

std::string InterfaceName(const std::string& device, unsigned number) {
    return device + ":1." + std::to_string(number);
}

}  // namespace

UsbFixtureTree::UsbFixtureTree(fs::path sysfsRoot) : m_Root(std::move(sysfsRoot)) {
    fs::create_directories(m_Root / "bus" / "usb" / "devices");
}

fs::path UsbFixtureTree::DeviceFolder(const std::string& name) const {
    return m_Root / "bus" / "usb" / "devices" / name;
}

void UsbFixtureTree::Write(const fs::path& file, const std::string& text) const {
    // Parents are created here, so callers may write an attribute before its folder exists.
    // Truncating lets a later call replace an earlier value.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text << "\n";
}

void UsbFixtureTree::AddRootHub(unsigned bus, unsigned usbVersion, unsigned ports,
                                const std::string& controller) {
    const fs::path folder = DeviceFolder("usb" + std::to_string(bus));
    Write(folder / "busnum", std::to_string(bus));
    Write(folder / "maxchild", std::to_string(ports));
    // Version 1 gives " 1.10", 2 gives " 2.00" and 3 gives " 3.00"; the leading blank pads to two
    // columns, as the kernel prints it.
    Write(folder / "version", " " + std::to_string(usbVersion) + (usbVersion == 1 ? ".10" : ".00"));
    Write(folder / "serial", controller);
    Write(folder / "bDeviceClass", "09");
    Write(folder / "idVendor", "1d6b");
    Write(folder / "idProduct", Hex(usbVersion, 4));
}

void UsbFixtureTree::AddDevice(const std::string& name, const UsbDeviceFixture& device) {
    const fs::path folder = DeviceFolder(name);
    Write(folder / "idVendor", Hex(device.VendorId, 4));
    Write(folder / "idProduct", Hex(device.ProductId, 4));
    Write(folder / "bDeviceClass", Hex(device.DeviceClass, 2));
    Write(folder / "maxchild", "0");
    if (!device.Product.empty()) {
        Write(folder / "product", device.Product);
    }
    if (!device.Serial.empty()) {
        Write(folder / "serial", device.Serial);
    }
    if (!device.Description.empty()) {
        Write(folder / "oxbend_device_desc", device.Description);
    }
}

void UsbFixtureTree::AddHub(const std::string& name, unsigned ports) {
    UsbDeviceFixture hub;
    hub.VendorId = 0x05E3;
    hub.ProductId = 0x0610;
    hub.DeviceClass = 0x09;
    hub.Product = "USB2.1 Hub";
    AddDevice(name, hub);
    // AddDevice has just written 0 ports, so the real count has to come after it.
    Write(DeviceFolder(name) / "maxchild", std::to_string(ports));
    AddInterface(name, UsbInterfaceFixture{0, 0x09, 0x00, 0x00, "hub"});
}

std::string UsbFixtureTree::AddInterface(const std::string& device,
                                         const UsbInterfaceFixture& usbInterface) {
    const std::string name = InterfaceName(device, usbInterface.Number);
    const fs::path folder = DeviceFolder(name);
    Write(folder / "bInterfaceClass", Hex(usbInterface.Class, 2));
    Write(folder / "bInterfaceSubClass", Hex(usbInterface.SubClass, 2));
    Write(folder / "bInterfaceProtocol", Hex(usbInterface.Protocol, 2));
    if (!usbInterface.Driver.empty()) {
        std::error_code ignored;
        // Creating a link fails where one already exists, so the link of an earlier call goes
        // first; the error code absorbs the case that there is none.
        fs::remove(folder / "driver", ignored);
        fs::create_directory_symlink("../../../bus/usb/drivers/" + usbInterface.Driver,
                                     folder / "driver");
    }
    return name;
}

unsigned UsbFixtureTree::NextScsiHost() const {
    unsigned next = 0;
    std::error_code error;
    // Host folders sit one level below the interface entries, hence the nested scan. An entry that
    // cannot be listed sets only the inner error and is passed over.
    for (fs::directory_iterator it(m_Root / "bus" / "usb" / "devices", error), end;
         !error && it != end; it.increment(error)) {
        std::error_code inner;
        for (fs::directory_iterator host(it->path(), inner), last; !inner && host != last;
             host.increment(inner)) {
            const std::string name = host->path().filename().string();
            if (name.rfind("host", 0) == 0 && name.size() > 4) {
                // Numbers are compared as integers, so host10 outranks host9. With host0 and host2
                // present the result is 3; gaps are not filled.
                next = std::max(next, static_cast<unsigned>(std::stoul(name.substr(4))) + 1);
            }
        }
    }
    return next;
}

void UsbFixtureTree::AddScsiDisk(const std::string& interfaceName, const ScsiDiskFixture& disk) {
    const std::string host = std::to_string(NextScsiHost());
    // For host 1 and unit 0 this is host1/target1:0:0/1:0:0:0 below the interface; channel and
    // target stay 0.
    const fs::path unit = DeviceFolder(interfaceName) / ("host" + host) /
                          ("target" + host + ":0:0") / (host + ":0:0:" + std::to_string(disk.Lun));
    Write(unit / "vendor", disk.Vendor);
    Write(unit / "model", disk.Model);
    Write(unit / "rev", disk.Revision);
    Write(unit / "type", std::to_string(disk.Type));
    // Without a block name the SCSI unit still exists with its vendor, model and type.
    if (disk.Block.empty()) {
        return;
    }
    const fs::path block = unit / "block" / disk.Block;
    fs::create_directories(block);
    for (std::size_t i = 0; i < disk.Partitions.size(); ++i) {
        // The number comes from the position in the list, not from the name, so "sdb1" has to
        // stand first to get 1.
        Write(block / disk.Partitions[i] / "partition", std::to_string(i + 1));
    }
}

void UsbFixtureTree::AddBridge(const std::string& name, const BridgeFixture& bridge) {
    AddDevice(name, bridge.Device);
    UsbInterfaceFixture storage;
    if (bridge.Uas) {
        storage.Protocol = 0x62;
        storage.Driver = "uas";
    }
    const std::string interfaceName = AddInterface(name, storage);
    ScsiDiskFixture disk;
    disk.Vendor = bridge.Vendor;
    disk.Model = bridge.Model;
    disk.Revision = bridge.Revision;
    disk.Block = bridge.Block;
    disk.Partitions = bridge.Partitions;
    AddScsiDisk(interfaceName, disk);
}

void UsbFixtureTree::AddKeyboard(const std::string& name) {
    UsbDeviceFixture keyboard;
    keyboard.VendorId = 0x046D;
    keyboard.ProductId = 0xC31C;
    keyboard.Product = "USB Keyboard";
    AddDevice(name, keyboard);
    AddInterface(name, UsbInterfaceFixture{0, 0x03, 0x01, 0x01, "usbhid"});
}

void UsbFixtureTree::RemoveDevice(const std::string& name) {
    std::error_code error;
    // Paths are gathered first, because deleting entries during a directory scan leaves it
    // unspecified what the iterator still returns. Removing "1-2" takes "1-2:1.0" and "1-2.3" but
    // leaves "1-20".
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(m_Root / "bus" / "usb" / "devices", error), end;
         !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        // The device, its interfaces ("name:") and devices behind it ("name.").
        if (entry == name || entry.rfind(name + ":", 0) == 0 || entry.rfind(name + ".", 0) == 0) {
            doomed.push_back(it->path());
        }
    }
    for (const fs::path& path : doomed) {
        fs::remove_all(path, error);
    }
}

// Works from the names alone, without reading the tree. Interface 0 and the protocol values have
// to agree with what AddBridge writes, and `bridge` has to be the value given there.
std::string UsbFixtureTree::BridgeDiskPath(const std::string& name, const BridgeFixture& bridge) {
    SysfsUsbInterface usbInterface;
    usbInterface.Name = InterfaceName(name, 0);
    usbInterface.Protocol = bridge.Uas ? 0x62 : 0x50;
    SysfsScsiDevice scsi;
    scsi.Vendor = bridge.Vendor;
    scsi.Model = bridge.Model;
    scsi.Revision = bridge.Revision;
    return DeviceInterfacePath(SysfsDiskInstanceId(usbInterface, scsi), kDiskInterfaceGuid);
}

}  // namespace platform
