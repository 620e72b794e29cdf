// Flash detection on the Set Param page: the drive of the first mapped slot, reached through the
// USB topology, tells its flash ID (Detect narrows the Flash list to it) or what it runs and
// holds (Detect ID reports it).
#include <memory>

#include "file_formats/flash_id_text.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "set_param/flash_list.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/slot_device.h"
#include "tester_link/device_queries.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"

using namespace set_param_ids;

namespace {

// The final search in FirstMappedDrive includes this entry, so the device number array needs at
// least 25 elements.
constexpr int kLastSlotEntry = 24;

// What the mapping file holds for one port. FirstMappedDrive compares one of the two strings with
// a listed drive, depending on byDevicePath.
struct StoredPort {
    std::string symbolicLink;
    std::string portNode;
};

}  // namespace

// Returns a position in the device list counted from 1, or -1 after telling the user why. On the
// way it refills devicenum, where the index is the slot entry, the value is the list position plus
// one, and 0 means no drive.
int SetParamLogic::FirstMappedDrive(bool byDevicePath) {
    if (!RefreshRootDeviceList()) {
        platform::ShowMessageBox("Hubwalk is not loaded: the USB ports cannot be listed.");
        return -1;
    }
    // The branches below write only the entries they find a drive for, so a number left from an
    // earlier run would be taken for a mapped drive.
    ClearDeviceNums(m_TesterFinder.devicenum);
    const std::vector<ListedPort> list = CopyDeviceList();
    std::uint32_t* devicenum = m_TesterFinder.devicenum;
    if (platform::FileExists(kAutoMappingPath)) {
        std::vector<StoredPort> ports;
        // The stored strings are read once here, so the file is not read again for each listed
        // disk.
        for (int port = 0; port < kMappedPortCount; ++port) {
            ports.push_back(
                {ReadPortValue(port, kSymbolicLinkKey), ReadPortValue(port, kPortNodeKey)});
        }
        // Example: the disk at list index 2 that matches port 0 sets devicenum[1] to 3. Should two
        // disks match one port, the later one stays.
        for (std::size_t disk = 0; disk < list.size(); ++disk) {
            for (int port = 0; port < kMappedPortCount && list[disk].HasDisk(); ++port) {
                const StoredPort& stored = ports[port];
                const bool same =
                    byDevicePath
                        ? platform::CompareNoCase(stored.symbolicLink, list[disk].DevicePath) == 0
                        : platform::CompareNoCase(stored.portNode, list[disk].PortKey) == 0;
                // A port without a stored link counts as unmapped even when port nodes are
                // compared; otherwise two empty strings would pass as a match.
                if (!stored.symbolicLink.empty() && same) {
                    devicenum[port + 1] = static_cast<std::uint32_t>(disk + 1);
                }
            }
        }
    } else {
        const int type = ReadIniNumber(kMPToolSettingPath, mptool_setting::kMappingType);
        gMappingType = type;
        int counted = 0;
        for (std::size_t disk = 0; disk < list.size(); ++disk) {
            if (!list[disk].HasDisk()) {
                continue;
            }
            std::int32_t number = -1;
            // Here the drives fill entries 1, 2, 3 without gaps. Type 2 by device path also
            // demands a storage device number, and a drive without one is left out.
            if (type == 0 || (byDevicePath && type == 2)) {
                const bool numbered =
                    type == 0 ||
                    (GetStorageDeviceNumber(list[disk].DevicePath, number) && number != -1);
                // The increment comes before the store, so entry 0 stays unused and 24 is the last
                // one filled.
                if (numbered && counted < kLastSlotEntry) {
                    devicenum[++counted] = static_cast<std::uint32_t>(disk + 1);
                }
            } else if (disk + 1 < CTesterFinder::kTesterNumbers) {
                // Here the entry follows the list index, so ports without a disk leave gaps.
                devicenum[disk + 1] = static_cast<std::uint32_t>(disk + 1);
            }
        }
    }
    // The lowest filled entry wins, whatever the order in the device list.
    for (int entry = 0; entry <= kLastSlotEntry; ++entry) {
        if (devicenum[entry] != 0) {
            return static_cast<int>(devicenum[entry]);
        }
    }
    platform::ShowMessageBox("Don't Get SATA Tester!!!");
    return -1;
}

// On success the button stays disabled and the caller must enable it again when done; on null it
// is already enabled. The caller owns the device.
std::unique_ptr<CSlotDevice> SetParamLogic::StartDetection(int button, bool byDevicePath) {
    m_Controls.Enable(button, false);
    const int drive = FirstMappedDrive(byDevicePath);
    if (drive < 0) {
        m_Controls.Enable(button, true);
        return nullptr;
    }
    auto device = std::make_unique<CSlotDevice>(drive, StationLinkMode(), m_ControllerKind,
                                                m_MPBinCode, 0, 0);
    device->SetTestStation(m_Station);
    return device;
}

// The error text is taken before the reset destroys the device that holds it, and the device is
// gone before the box is shown.
void SetParamLogic::DetectionFailed(std::unique_ptr<CSlotDevice>& device, int button) {
    AppendMessage(device->m_ErrorMessage);
    device.reset();
    platform::ShowMessageBox("Device Get Info Failed!!!");
    m_Controls.Enable(button, true);
}

void SetParamLogic::OnDetect() {
    if (RunBusyRefuses()) {
        return;
    }
    std::unique_ptr<CSlotDevice> device = StartDetection(kDetect, false);
    if (!device) {
        return;
    }
    if (!device->CheckFlashID(false, false)) {
        return DetectionFailed(device, kDetect);
    }
    m_FlashID = device->m_FlashIdText;
    // The flash ID was copied above, so the device can be released before the list is built.
    device.reset();
    BuildFlashList(m_MPBinCode, false, m_FlashID);
    // Entry 0 of the list is not counted as a flash: three records report 2 kinds. An empty list
    // gives -1, which also reads as none found.
    const int kinds = static_cast<int>(gFlashList.size()) - 1;
    const std::string result =
        kinds <= 0 ? std::string("Found 0 Flash")
                   : platform::Format("Found %d kind Flash, please Select Your Flash", kinds);
    const int index = FindFlashRecord(gFlashList, m_FlashID, m_FlashCount, true,
                                      ConfiguredFlashIdCompareLength());
    // The position must be set first, because OnFlashSelChange reads it back from the list.
    m_Controls.SetListPos(kFlashList, index);
    OnFlashSelChange();
    platform::ShowMessageBox(result);
    m_Controls.Enable(kDetect, true);
}

void SetParamLogic::ToggleDetectId() {
    m_DetectIdShown = !m_DetectIdShown;
    m_Controls.Show(kDetectId, m_DetectIdShown);
}
