/*
 * Turns the listed USB ports into a drive number per slot, for the main page or a result page.
 * Both public refreshes take gPortMappingLock and run the same sequence: refill and copy the
 * device list, clear the old numbers, read the stored port keys, re-link them, apply the rule of
 * the current mapping type, then assign numbers from the finished table. The check-box handlers
 * change the type and the lock flag that steer this, and store them in the settings file.
 */
#include "tester_link/port_mapping.h"

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"

namespace {

// Who a refresh works for: the main page (tiles, file creation, gDeviceNum) or a result page.
struct MappingTarget {
    // A span, so the mapping writes straight into the table of the page's finder, which must
    // outlive the refresh.
    DeviceNumTable devicenum;
    MainPageLink* mainPage;  // null for a result page
};

// Empty values mark the port as free: the next refresh reads its key back as "".
void WriteEmptyPort(int port) {
    WritePortValue(port, kSymbolicLinkKey, "");
    WritePortValue(port, kPortNodeKey, "");
}

void LinkPort(PortTable& table, int port, const ListedPort& listed) {
    table[port] = {listed.PortKey, listed.DevicePath};
    WritePortValue(port, kSymbolicLinkKey, listed.DevicePath);
    WritePortValue(port, kPortNodeKey, listed.PortKey);
}

// Re-link: a stored key takes the path of the first listed disk with exactly that key.
void RelinkStoredPorts(const std::vector<ListedPort>& list, PortTable& table) {
    for (int p = 0; p < kMappedPortCount; ++p) {
        if (table[p].key.empty()) {
            WriteEmptyPort(p);
            continue;
        }
        // A stored key whose disk is not listed keeps an empty path. The port stays reserved for
        // that key, but AssignDriveNumbers skips it, so the slot gets no drive number in this
        // refresh.
        for (const ListedPort& listed : list) {
            if (listed.HasDisk() && listed.PortKey == table[p].key) {
                table[p].path = listed.DevicePath;
                WritePortValue(p, kSymbolicLinkKey, table[p].path);
                break;
            }
        }
    }
}

// Type 0: the k-th listed disk takes port k for this run.
void MapInListOrder(const std::vector<ListedPort>& list, PortTable& table,
                    DeviceNumTable devicenum) {
    // This replaces the table, so the stored keys play no part in the result. Only Symbolic_temp
    // is written below, which leaves the learned PortNode values in the file for a later switch to
    // type 2.
    TakeDisksInListOrder(list, table, devicenum);
    for (int p = 0; p < kMappedPortCount; ++p) {
        if (!table[p].key.empty() && !table[p].path.empty()) {
            WritePortValue(p, kSymbolicTempKey, table[p].path);
        }
    }
}

// Type 1: list entry j is port j.
void MapByHubPort(const std::vector<ListedPort>& list, PortTable& table, DeviceNumTable devicenum) {
    // Everything learned before is dropped, in the table and in the file, before the list is taken
    // over. Ports without a disk keep their gap: with disks at list entries 0 and 2 only, ports 0
    // and 2 are linked and devicenum[1] = 1, devicenum[3] = 3.
    table = PortTable{};
    for (int p = 0; p < kMappedPortCount; ++p) {
        WriteEmptyPort(p);
    }
    for (std::size_t j = 0; j < list.size() && j < kMappedPortCount; ++j) {
        if (list[j].HasDisk()) {
            LinkPort(table, static_cast<int>(j), list[j]);
            devicenum[j + 1] = static_cast<std::uint32_t>(j + 1);
        }
    }
}

bool HoldsKeyExactly(const PortTable& table, const std::string& key) {
    for (const PortTableEntry& entry : table) {
        if (!entry.key.empty() && entry.key == key) {
            return true;
        }
    }
    return false;
}

// Type 2: learned ports stay; a disk on an unknown port takes the first free port.
void MapNewDisksToFreePorts(const std::vector<ListedPort>& list, PortTable& table) {
    for (const ListedPort& listed : list) {
        if (!listed.HasDisk() || HoldsKeyExactly(table, listed.PortKey)) {
            continue;
        }
        for (int q = 0; q < kMappedPortCount; ++q) {
            // Both fields must be empty: a key with no path belongs to a learned port whose disk
            // is absent, and taking it would give that slot to another drive. When no port is free
            // the disk stays unmapped.
            if (table[q].key.empty() && table[q].path.empty()) {
                LinkPort(table, q, listed);
                break;
            }
        }
    }
}

void RefreshMapping(const MappingTarget& target) {
    // The result is not needed here: without the library the mapping works on the record as it was
    // last filled.
    RefreshRootDeviceList();
    const std::vector<ListedPort> list = CopyDeviceList();

    PortTable table{};
    // Cleared before the early return below, so a refresh that finds no mapping file leaves no old
    // drive numbers in the page's table.
    ClearDeviceNums(target.devicenum);
    if (target.mainPage != nullptr) {
        ClearGlobalDeviceNums();
        if (!platform::FileExists(kAutoMappingPath)) {
            // Created without truncation; the folder is the main page's to create.
            platform::CreateNewFile(kAutoMappingPath, "");
        }
        for (int index = 0; index < MainPageLink::kSlotTileCount; ++index) {
            ResetSlotTile(*target.mainPage, index);
        }
    }
    // A result page does not create the file, so it ends here with no slots mapped; the main page
    // does so only if creating it failed.
    if (!platform::FileExists(kAutoMappingPath)) {
        return;
    }

    for (int p = 0; p < kMappedPortCount; ++p) {
        table[p].key = ReadPortValue(p, kPortNodeKey);
    }
    RelinkStoredPorts(list, table);
    switch (gMappingType.load()) {
        case 0:
            MapInListOrder(list, table, target.devicenum);
            break;
        case 1:
            MapByHubPort(list, table, target.devicenum);
            break;
        case 2:
            MapNewDisksToFreePorts(list, table);
            break;
        default:
            // For another type value the re-linked stored ports alone go into the assignment.
            break;
    }
    // Must come last, since it reads the finished table. It is also the step that fills
    // gDeviceNum; the type rules write only the page's devicenum.
    AssignDriveNumbers(list, table, target.devicenum, target.mainPage != nullptr);
}

// A mapping-type box: ticked it chooses `type` and clears the other box, cleared it chooses 0.
void ChooseMappingType(bool ticked, std::int32_t type, bool& otherBox) {
    if (gVL_U2A.load() == 0) {
        return;
    }
    if (ticked) {
        gMappingType = type;
        otherBox = false;
    } else {
        // Clearing a box selects list order and leaves the other box as it is.
        gMappingType = 0;
    }
    WriteIniText(kMPToolSettingPath, mptool_setting::kMappingType,
                 platform::Format("%d", gMappingType.load()));
}

}  // namespace

void RefreshPortMapping(MainPageLink& page) {
    std::lock_guard<std::mutex> lock(gPortMappingLock);
    RefreshMapping({DeviceNumTable(page.TesterFinder().devicenum), &page});
}

void RefreshPortMapping(ResultPageMappingLink& page) {
    page.ResetSlotList();
    page.SetChosenSlot(-1);
    DeviceNumTable devicenum(page.TesterFinder().devicenum);
    {
        std::lock_guard<std::mutex> lock(gPortMappingLock);
        RefreshMapping({devicenum, nullptr});
    }
    // Entry 0 was cleared and the mapping writes from entry 1 up, so the slots added are 1 to 24.
    for (int s = 0; s <= kMappedPortCount; ++s) {
        if (devicenum[s] != 0) {
            page.AddSlotListItem(platform::Format("%d", s));
        }
    }
}

void OnMappingByHub(MappingCheckBoxes& boxes) {
    ChooseMappingType(boxes.mappingByHub, 1, boxes.mappingByDriveNo);
}

void OnMappingByDriveNo(MappingCheckBoxes& boxes) {
    ChooseMappingType(boxes.mappingByDriveNo, 2, boxes.mappingByHub);
}

void OnMappingLock(const MappingCheckBoxes& boxes) {
    if (gVL_U2A.load() == 0) {
        return;
    }
    if (boxes.mappingLock) {
        gMappingLock = 1;
    } else {
        gMappingLock = 0;
        // Unlocking forgets the learned ports. The file is deleted under the lock so that this
        // cannot fall in the middle of a refresh; the next main page refresh creates it again.
        std::lock_guard<std::mutex> lock(gPortMappingLock);
        platform::DeleteFileAt(kAutoMappingPath);
    }
    WriteIniText(kMPToolSettingPath, mptool_setting::kMappingLock,
                 platform::Format("%d", gMappingLock.load()));
}

void WritePortMapping(const std::string& path, const std::vector<ListedPort>& list) {
    if (!platform::WriteWholeFile(path, "")) {
        return;
    }
    for (int p = 0; p < kMappedPortCount; ++p) {
        const std::string section = platform::Format("Port%d", p);
        platform::WriteProfileString(path, section, kSymbolicLinkKey, "");
        platform::WriteProfileString(path, section, kPortNodeKey, "");
        // Entry p goes to port p, as in type 1. A shorter list leaves the remaining ports empty,
        // and entries past the 24th are ignored.
        if (static_cast<std::size_t>(p) < list.size() && list[p].HasDisk()) {
            platform::WriteProfileString(path, section, kSymbolicLinkKey, list[p].DevicePath);
            platform::WriteProfileString(path, section, kPortNodeKey, list[p].PortKey);
        }
    }
}
