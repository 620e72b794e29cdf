/*
 * Supplies the steps that the mapping rules are built from: a snapshot of the device list, access
 * to the port sections of the mapping file, and the writing of drive numbers. A drive number is
 * the list index plus one and a slot is the port index plus one, so entry 0 of the number tables
 * stays unused. The functions here do not take gPortMappingLock themselves; the caller holds it
 * around the whole sequence.
 */
#include "tester_link/port_mapping_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/name_case.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tester_link/link_globals.h"

std::mutex gPortMappingLock;

namespace {

std::string PortSection(int port) {
    return platform::Format("Port%d", port);
}

std::string FieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

std::vector<ListedPort> CopyDeviceList() {
    const std::unique_ptr<ROOT_Device> record = CopyRootDevice();
    // The count comes from the record, so it is capped at the size of Map before it is used as an
    // index limit.
    const std::uint32_t count = std::min<std::uint32_t>(record->MapCount, std::size(record->Map));
    std::vector<ListedPort> list;
    list.reserve(count);
    for (std::uint32_t j = 0; j < count; ++j) {
        const ROOT_MapEntry& entry = record->Map[j];
        // Ports without a disk are copied too; dropping them would shift the later indexes and
        // with them the drive numbers.
        list.push_back({FieldText(entry.PortKey, sizeof(entry.PortKey)),
                        FieldText(entry.DevicePath, sizeof(entry.DevicePath))});
    }
    return list;
}

std::string ReadPortValue(int port, const char* key) {
    return platform::Trim(platform::GetProfileString(kAutoMappingPath, PortSection(port), key, "",
                                                     platform::RoomFor(260)));
}

void WritePortValue(int port, const char* key, const std::string& value) {
    platform::WriteProfileString(kAutoMappingPath, PortSection(port), key, value);
}

void DeletePortValue(int port, const char* key) {
    platform::DeleteProfileKey(kAutoMappingPath, PortSection(port), key);
}

void ClearDeviceNums(DeviceNumTable devicenum) {
    std::fill(devicenum.begin(), devicenum.end(), 0u);
}

void ClearGlobalDeviceNums() {
    // Each entry is cleared on its own, so a reader that does not hold gPortMappingLock can see
    // zeros until the assignment has run.
    for (auto& entry : gDeviceNum) {
        entry = 0;
    }
}

void AssignDriveNumbers(const std::vector<ListedPort>& list, const PortTable& table,
                        DeviceNumTable devicenum, bool global) {
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (!list[j].HasDisk()) {
            continue;
        }
        const auto driveNumber = static_cast<std::uint32_t>(j + 1);
        for (int p = 0; p < kMappedPortCount; ++p) {
            const PortTableEntry& entry = table[p];
            if (entry.path.empty() || !platform::EqualsNoCase(entry.key, list[j].PortKey)) {
                continue;
            }
            // A disk at list index 4 whose key matches table[1] gives devicenum[2] = 5. The search
            // goes on after a match, so ports sharing a key all get the number, and if a key is
            // listed twice the later disk wins.
            devicenum[p + 1] = driveNumber;
            if (global) {
                gDeviceNum[p + 1] = driveNumber;
            }
        }
    }
}

void TakeDisksInListOrder(const std::vector<ListedPort>& list, PortTable& table,
                          DeviceNumTable devicenum) {
    table = PortTable{};
    int k = 0;
    for (std::size_t j = 0; j < list.size() && k < kMappedPortCount; ++j) {
        if (!list[j].HasDisk()) {
            continue;
        }
        // k moves on only for a disk, so gaps close up: with disks at list entries 0 and 2,
        // table[1] takes entry 2 and devicenum[2] = 3. Entries not reached keep their old numbers,
        // which is why RefreshMapping clears the table first.
        table[k] = {list[j].PortKey, list[j].DevicePath};
        devicenum[k + 1] = static_cast<std::uint32_t>(j + 1);
        ++k;
    }
}

void ResetSlotTile(MainPageLink& page, int index) {
    platform::SlotTile& tile = page.SlotTileAt(index);
    tile.SetPaintColors(platform::Rgb(0, 0, 0), page.GrayTextColor());
    tile.SetText("");
    page.SlotProgressAt(index).SetPos(0);
    tile.Repaint();
}
