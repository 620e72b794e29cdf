/*
 * Flattens the walk's tables into the caller's record, one entry per port in walk order, with hubs
 * and empty ports included. A connected device counts as mass storage when its description matches
 * a table of accepted byte sequences, and only then does its disk path reach the entry. The
 * comparison works on raw code page bytes, so the same words in another encoding do not match.
 */
#include <cstring>

#include "hubwalk/Class/ctrl_device.h"
#include "hubwalk/Class/field_text.h"

namespace hubwalk {
namespace {

// The descriptions the platform gives USB mass-storage and USB Attached SCSI devices, in
// English, simplified Chinese (GBK) and Korean (code page 949), with the number of leading bytes
// compared. Most are prefix tests, some ending inside a two-byte character; the two with the
// NUL counted demand the whole text.
struct AcceptedDescription {
    // Must hold at least as many bytes as are compared, the literal's own NUL included.
    const char* bytes;
    std::size_t compared;
};
// "USB Mass Storage Device" has 23 characters and 23 are compared, so longer texts with this
// beginning pass. The UAS form with 43 characters compares 44, so its NUL must match too. A count
// of 7 covers "USB " and one and a half two-byte characters.
constexpr AcceptedDescription kAcceptedDescriptions[] = {
    {"USB Mass Storage Device", 23},
    {"USB \xB4\xF3\xC8\xDD\xC1\xBF\xB4", 11},
    {"USB \xB4\xF3\xC8", 7},
    {"USB Attached SCSI (UAS) \xB4\xF3\xC8", 27},
    {"USB Attached SCSI (UAS) \xB4\xF3\xC8\xDD\xC1\xBF\xB4", 31},
    {"USB Attached SCSI (UAS)\xB4\xF3\xC8\xDD\xC1\xBF\xB4", 30},
    {"USB Attached SCSI (UAS) Mass Storage Device", 44},
    {"USB Attached SCSI (UAS)Mass Storage Device", 43},
    {"USB \xB4\xEB\xBF\xEB\xB7\xAE \xC0\xFA", 13},
    {"USB Attached SCSI (UAS) \xB4\xEB\xBF\xEB\xB7\xAE \xC0\xFA", 33},
};

}  // namespace

bool IsAcceptedMassStorageDescription(const char (&deviceDesc)[128]) {
    for (const AcceptedDescription& accepted : kAcceptedDescriptions) {
        // Case counts here. A compared length must not exceed the 128 bytes of the field; the
        // largest is 44.
        if (std::memcmp(deviceDesc, accepted.bytes, accepted.compared) == 0) {
            return true;
        }
    }
    return false;
}

void CopyToRootDevice(USBDevice& context, const HCD_DEVICE& hcd, ROOT_Device* root) {
    if (root == nullptr) {
        return;
    }
    // Entries rely on this clearing: a hub, an empty port or a device that is not accepted keeps
    // IsMassStorage 0 and an empty DevicePath.
    std::memset(root, 0, sizeof(ROOT_Device));
    constexpr std::uint32_t kPortMax = sizeof(ROOT_Device::Port) / sizeof(ROOT_PortEntry);
    for (int c = 0; c < hcd.TotalHCD; ++c) {
        const HUB20_Device& rootHub = hcd.Hub[c];
        WriteDetailLog(context, "HCD " + std::to_string(c) +
                                    "  Total Port : " + std::to_string(rootHub.TotalPort));
        for (int p = 0; p < rootHub.TotalPort; ++p) {
            // The record holds kPortMax ports; further ports of the walk are left out.
            if (root->PortCount >= kPortMax) {
                WriteDetailLog(context, "Port list full");
                // Leaves both loops, so the ports of later root hubs are dropped as well.
                return;
            }
            const PORT_STATUS& record = rootHub.Port[p];
            ROOT_PortEntry& entry = root->Port[root->PortCount];
            const std::string key = FieldText(record.PortKey);
            CopyText(entry.PortKey, key);
            entry.IsHub = record.IsHub;
            WriteDetailLog(context, "[" + key + "]");
            if (record.IsExist == 1) {
                WriteDetailLog(context, "    Port " + std::to_string(p) + " : Is exists.");
                WriteDetailLog(context, "      HUBCount : " + std::to_string(record.HUBCount));
                WriteDetailLog(context,
                               "      ConnectedHubName : " + FieldText(record.ConnectedHubName));
                WriteDetailLog(context, "      RootDeviceID : " + FieldText(record.RootDeviceID));
                WriteDetailLog(context, "      SymbolicLink : " + FieldText(record.SymbolicLink));
                WriteDetailLog(context, "      DeviceDesc : " + FieldText(record.DeviceDesc));
                if (IsAcceptedMassStorageDescription(record.DeviceDesc)) {
                    entry.IsMassStorage = 1;
                    // An empty SymbolicLink still leaves IsMassStorage at 1; ListVlDevice then
                    // lists the port as NULL.
                    CopyText(entry.DevicePath, FieldText(record.SymbolicLink));
                }
            } else {
                WriteDetailLog(context, "    Port " + std::to_string(p) + " : No Device.");
                WriteDetailLog(context, "      HUBCount : " + std::to_string(record.HUBCount));
                WriteDetailLog(context,
                               "      ConnectedHubName : " + FieldText(record.ConnectedHubName));
            }
            // Raised last, because until here it is the index of the entry being filled.
            ++root->PortCount;
        }
    }
}

}  // namespace hubwalk
