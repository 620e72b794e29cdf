/*
 * Runs one whole listing: walks the USB tree into temporary tables, copies them to the caller's
 * record, then derives the disk mapping from the copied ports. The mapping is first gathered as
 * "key=value" lines, which fill root->Map and, with logging on, also go to a log file.
 */
#include <memory>
#include <string>
#include <vector>

#include "hubwalk/Class/ctrl_device.h"
#include "hubwalk/Class/field_text.h"
#include "platform/file_system.h"

namespace hubwalk {
namespace {

// Replaces the file with the lines, each ended by CR LF. A file that cannot be created is
// skipped: the record is filled all the same.
void SaveLines(const char* windowsPath, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    platform::WriteWholeFile(windowsPath, text);
}

// The disk interface GUID inside the text marks a real path; "NULL" and an empty path lack it.
bool HasDiskPath(const std::string& text) {
    return text.find(platform::kDiskInterfaceGuid) != std::string::npos;
}

}  // namespace

void ListVlDevice(platform::UsbTopology& topology, ROOT_Device* root) {
    if (root == nullptr) {
        return;
    }
    // About 4 MB: on the heap, zero-filled, for this call only.
    auto hcd = std::make_unique<HCD_DEVICE>();
    USBDevice context;
    // Must be read before CopyToRootDevice, which zeroes the record including LogEnabled. The test
    // at the end therefore uses the context's copy.
    context.LogEnabled = root->LogEnabled;
    context.Topology = &topology;
    GetUSBDeviceInfo(context, *hcd);
    CopyToRootDevice(context, *hcd, root);

    std::vector<std::string> deviceList;
    std::vector<std::string> mappingList;
    int disksSeen = 0;
    for (std::uint32_t i = 0; i < root->PortCount; ++i) {
        const ROOT_PortEntry& port = root->Port[i];
        const std::string key = FieldText(port.PortKey);
        const std::string devicePath = FieldText(port.DevicePath);
        if (port.IsHub == 1) {
            deviceList.push_back(key + "=IsHubExists");
        } else if (port.IsMassStorage == 1 && HasDiskPath(devicePath)) {
            ++disksSeen;
            deviceList.push_back(key + "=" + devicePath);
            mappingList.push_back(key + "=" + devicePath);
        } else {
            deviceList.push_back(key + "=NULL");
            // Empty ports enter the mapping only after the first disk, and hubs stay out of it.
            // Ports in the order empty, disk, hub, empty give two mapping lines: the disk and one
            // NULL.
            if (disksSeen > 0) {
                mappingList.push_back(key + "=NULL");
            }
        }
    }

    root->MapCount = 0;
    root->MappedDiskCount = 0;
    for (const std::string& line : mappingList) {
        ROOT_MapEntry& entry = root->Map[root->MapCount];
        // Splits at the first '=', so a later one stays in the path. "112=NULL" gives position 3
        // and the key "112".
        const std::size_t equals = line.find('=');
        CopyText(entry.PortKey, line.substr(0, equals));
        if (HasDiskPath(line)) {
            CopyText(entry.DevicePath, line.substr(equals + 1));
            ++root->MappedDiskCount;
        } else {
            CopyText(entry.DevicePath, "NULL");
        }
        ++root->MapCount;
    }

    if (context.LogEnabled) {
        SaveLines(".\\Configuration\\System\\pSlRootDevInfo.log", deviceList);
        SaveLines(".\\Configuration\\System\\pSlMapping.log", mappingList);
    }
}

void ListVlDevice(ROOT_Device* root) {
    if (root == nullptr) {
        return;
    }
    // The topology lives until the listing returns, since the context holds just a pointer to it.
    const std::unique_ptr<platform::UsbTopology> topology = platform::OpenUsbTopology();
    ListVlDevice(*topology, root);
}

}  // namespace hubwalk
