/*
 * Reads the USB part of a sysfs tree into plain records of devices, interfaces and SCSI units.
 * ReadSysfsUsbTree lists the device folder once, sets interface names aside by device, reads each
 * device's files, then attaches the interfaces, whose units come from ReadScsiDevices. Files that
 * are missing or hold something unexpected do not stop the reading: texts become empty and numbers
 * 0. The result is sorted so that root hubs come first and a hub comes before the devices behind
 * it, which SysfsUsbTopology depends on.
 */
#include "platform/linux/sysfs_usb_tree.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

namespace platform {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened leaves the line empty, so missing, empty and blank files all give
// "". Trimming also removes the padding of INQUIRY texts and the leading blank of " 2.00".
std::string ReadLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

bool ParseUnsigned(const std::string& text, unsigned& value, int base = 10) {
    // Eight digits, FFFFFFFF at most in base 16, fit in 32 bits, so neither std::stoul nor the
    // cast can overflow.
    if (text.empty() || text.size() > 8) {
        return false;
    }
    for (const char c : text) {
        // std::stoul alone would accept a sign, leading blanks or trailing text such as "12ab";
        // here each character must be a digit. On failure value keeps what it had.
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c))
                         : std::isdigit(static_cast<unsigned char>(c)))) {
            return false;
        }
    }
    value = static_cast<unsigned>(std::stoul(text, nullptr, base));
    return true;
}

unsigned ReadNumber(const fs::path& file, int base = 10) {
    unsigned value = 0;
    return ParseUnsigned(ReadLine(file), value, base) ? value : 0;
}

// Sorted names of the sub-folders of a folder (symbolic links to folders included).
std::vector<std::string> SubFolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error codes keep the filesystem calls from throwing: a missing folder gives an empty
    // list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate code, so that one entry that cannot be examined is skipped without ending the
        // loop.
        std::error_code kindError;
        if (it->is_directory(kindError)) {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory order is unspecified; sorting makes each reading give the same result. It is text
    // order, so "host10" comes before "host2".
    std::sort(names.begin(), names.end());
    return names;
}

// "H:C:T:L" with four numbers.
bool ParseScsiAddress(const std::string& name, unsigned& lun) {
    unsigned parts[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The last part takes the rest of the name, so a fifth number leaves a colon in it and
        // ParseUnsigned refuses it. "6:0:0:1" gives unit 1.
        const std::size_t end = i < 3 ? name.find(':', start) : name.size();
        if (end == std::string::npos || !ParseUnsigned(name.substr(start, end - start), parts[i])) {
            return false;
        }
        start = end + 1;
    }
    lun = parts[3];
    return true;
}

SysfsScsiDevice ReadScsiDevice(const fs::path& folder, unsigned lun) {
    SysfsScsiDevice scsi;
    scsi.Address = folder.filename().string();
    scsi.Lun = lun;
    scsi.Vendor = ReadLine(folder / "vendor");
    scsi.Model = ReadLine(folder / "model");
    scsi.Revision = ReadLine(folder / "rev");
    scsi.Type = ReadNumber(folder / "type");
    const std::vector<std::string> blocks = SubFolders(folder / "block");
    // Without a block folder, Block and Partitions stay empty and the unit is still returned.
    if (!blocks.empty()) {
        scsi.Block = blocks.front();
        for (const std::string& part : SubFolders(folder / "block" / scsi.Block)) {
            // A block device's folder has other sub-folders too, such as "queue"; the file
            // "partition" is what marks a partition.
            if (fs::exists(folder / "block" / scsi.Block / part / "partition")) {
                scsi.Partitions.push_back(part);
            }
        }
    }
    return scsi;
}

std::vector<SysfsScsiDevice> ReadScsiDevices(const fs::path& interfaceFolder) {
    std::vector<SysfsScsiDevice> found;
    for (const std::string& host : SubFolders(interfaceFolder)) {
        // The interface folder also holds links such as "driver" and "subsystem"; the prefix test
        // keeps the search from following them.
        if (host.rfind("host", 0) != 0) {
            continue;
        }
        for (const std::string& target : SubFolders(interfaceFolder / host)) {
            if (target.rfind("target", 0) != 0) {
                continue;
            }
            for (const std::string& unit : SubFolders(interfaceFolder / host / target)) {
                unsigned lun = 0;
                if (ParseScsiAddress(unit, lun)) {
                    found.push_back(ReadScsiDevice(interfaceFolder / host / target / unit, lun));
                }
            }
        }
    }
    return found;
}

SysfsUsbInterface ReadInterface(const fs::path& folder) {
    SysfsUsbInterface usbInterface;
    usbInterface.Name = folder.filename().string();
    // The interface number follows the last dot; earlier dots belong to the port path, so
    // "1-2.3:1.0" gives 0.
    const auto dot = usbInterface.Name.rfind('.');
    ParseUnsigned(usbInterface.Name.substr(dot + 1), usbInterface.Number);
    usbInterface.Class = static_cast<std::uint8_t>(ReadNumber(folder / "bInterfaceClass", 16));
    usbInterface.SubClass =
        static_cast<std::uint8_t>(ReadNumber(folder / "bInterfaceSubClass", 16));
    usbInterface.Protocol =
        static_cast<std::uint8_t>(ReadNumber(folder / "bInterfaceProtocol", 16));
    std::error_code error;
    // Only the link's text is needed, not its target: "../../bus/usb/drivers/uas" gives "uas". An
    // interface with no driver bound has no link and keeps an empty Driver.
    const fs::path driver = fs::read_symlink(folder / "driver", error);
    if (!error) {
        usbInterface.Driver = driver.filename().string();
    }
    usbInterface.ScsiDevices = ReadScsiDevices(folder);
    return usbInterface;
}

}  // namespace

// "1-2.3" gives bus 1 and ports 2 and 3. Ports count from 1, so a zero is refused, as is an empty
// part in "1-" or "1-2..3". After false, bus and ports may already be partly filled.
bool ParseUsbDeviceName(const std::string& name, unsigned& bus, std::vector<unsigned>& ports) {
    const auto dash = name.find('-');
    if (dash == std::string::npos || !ParseUnsigned(name.substr(0, dash), bus)) {
        return false;
    }
    ports.clear();
    std::size_t start = dash + 1;
    while (true) {
        const auto dot = name.find('.', start);
        unsigned port = 0;
        const std::string part = name.substr(start, dot == std::string::npos ? dot : dot - start);
        if (!ParseUnsigned(part, port) || port == 0) {
            return false;
        }
        ports.push_back(port);
        if (dot == std::string::npos) {
            return true;
        }
        start = dot + 1;
    }
}

std::vector<SysfsUsbDevice> ReadSysfsUsbTree(const fs::path& root) {
    const fs::path devices = root / "bus" / "usb" / "devices";
    std::vector<SysfsUsbDevice> found;
    std::map<std::string, std::vector<std::string>> interfacesOf;
    const std::vector<std::string> names = SubFolders(devices);
    for (const std::string& name : names) {
        const auto colon = name.find(':');
        if (colon != std::string::npos) {
            // Filed by the text before the colon and attached later, so it does not matter whether
            // device or interface is listed first. "1-0:1.0" lands under "1-0", which is no
            // device, and is never read.
            interfacesOf[name.substr(0, colon)].push_back(name);
            continue;
        }
        SysfsUsbDevice device;
        device.Name = name;
        const fs::path folder = devices / name;
        if (name.rfind("usb", 0) == 0) {
            if (!ParseUnsigned(name.substr(3), device.Bus)) {
                continue;
            }
            const std::string version = ReadLine(folder / "version");
            // Only the first digit counts: "3.10" gives 3. A missing file is taken as USB 2.
            device.VersionMajor = version.empty() ? 2 : static_cast<unsigned>(version[0] - '0');
        } else if (!ParseUsbDeviceName(name, device.Bus, device.Ports)) {
            continue;
        }
        device.VendorId = static_cast<std::uint16_t>(ReadNumber(folder / "idVendor", 16));
        device.ProductId = static_cast<std::uint16_t>(ReadNumber(folder / "idProduct", 16));
        device.DeviceClass = static_cast<std::uint8_t>(ReadNumber(folder / "bDeviceClass", 16));
        device.MaxChild = ReadNumber(folder / "maxchild");
        device.Product = ReadLine(folder / "product");
        device.Serial = ReadLine(folder / "serial");
        device.DescriptionOverride = ReadLine(folder / "oxbend_device_desc");
        found.push_back(std::move(device));
    }
    for (SysfsUsbDevice& device : found) {
        if (device.IsRootHub()) {
            continue;
        }
        for (const std::string& name : interfacesOf[device.Name]) {
            device.Interfaces.push_back(ReadInterface(devices / name));
        }
        // The names came in text order, where "1-2:1.10" precedes "1-2:1.2"; sorting by number
        // puts interface 2 before 10.
        std::sort(device.Interfaces.begin(), device.Interfaces.end(),
                  [](const SysfsUsbInterface& a, const SysfsUsbInterface& b) {
                      return a.Number < b.Number;
                  });
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const SysfsUsbDevice& a, const SysfsUsbDevice& b) {
                         if (a.IsRootHub() != b.IsRootHub()) {
                             return a.IsRootHub();
                         }
                         if (a.Bus != b.Bus) {
                             return a.Bus < b.Bus;
                         }
                         // Port lists compare number by number, and a shorter list precedes its
                         // extensions: 1-2, 1-2.3, 1-10. This puts a hub before the devices behind
                         // it.
                         return a.Ports < b.Ports;
                     });
    return found;
}

}  // namespace platform
