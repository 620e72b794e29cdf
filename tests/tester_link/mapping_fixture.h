// The station folder of a port mapping test: the test runs in a scratch folder that is drive C,
// with .\Configuration\System\ and C:\MP_SSD_NODE\, message boxes recorded, U2A mode on, the main
// page active and no Hubwalk loaded. The device list is either written by the test (no library:
// gRootDevice keeps what the test put there) or walked by the built Hubwalk library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/window_ui_recorder.h"
#include "support/station_folder_fixture.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"

namespace oxbend_test {

// A port of the device list: its key and its disk path ("NULL" for no disk).
using Listed = std::pair<std::string, std::string>;

inline std::string DiskPath(const std::string& name) {
    return "\\\\?\\USBSTOR#DISK&VEN_OXBEND&PROD_" + name +
           "&REV_0100#1-1:1.0&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
}

class MappingTest : public StationFolderTest {
protected:
    MappingTest() : m_MessageBoxes(m_Recorder) {
        std::filesystem::create_directories(Root() / "Configuration" / "System");
        std::filesystem::create_directories(Root() / "MP_SSD_NODE");
        DeleteHubwalkLoader();
        ClearList();
        ClearGlobalDeviceNums();
        gVL_U2A = 1;
        gMappingType = 1;
        gMappingLock = 0;
        gActivePage = 1;
    }
    ~MappingTest() override {
        DeleteHubwalkLoader();
        ClearList();
        ClearGlobalDeviceNums();
        gVL_U2A = 0;
    }

    static void ClearList() {
        RefillRootDevice([](ROOT_Device& record) { std::memset(&record, 0, sizeof record); });
    }
    // Writes the device list as Hubwalk would leave it.
    static void SetList(const std::vector<Listed>& ports) {
        RefillRootDevice([&](ROOT_Device& record) {
            std::memset(&record, 0, sizeof record);
            for (const auto& [key, path] : ports) {
                ROOT_MapEntry& entry = record.Map[record.MapCount++];
                std::strncpy(entry.PortKey, key.c_str(), sizeof entry.PortKey - 1);
                std::strncpy(entry.DevicePath, path.c_str(), sizeof entry.DevicePath - 1);
            }
        });
    }
    // A list of `count` ports "K<j>" with disks "D<j>" at the given indexes, "NULL" elsewhere.
    static std::vector<Listed> ListWithDisksAt(int count, const std::vector<int>& disks) {
        std::vector<Listed> ports;
        for (int j = 0; j < count; ++j) {
            const bool disk = std::find(disks.begin(), disks.end(), j) != disks.end();
            ports.emplace_back("K" + std::to_string(j),
                               disk ? DiskPath("D" + std::to_string(j)) : "NULL");
        }
        return ports;
    }

    // Copies the built Hubwalk library to where the station loads it from (once: a loaded
    // library's file is not overwritten).
    void InstallHubwalk() const {
        const std::filesystem::path target = Root() / "Configuration" / "System" / "Hubwalk.so";
        if (!std::filesystem::exists(target)) {
            std::filesystem::copy_file(HUBWALK_LIBRARY_FILE, target);
        }
    }

    static std::string Port(int port, const char* key, const char* absent = "<absent>") {
        return platform::GetProfileString(kAutoMappingPath, "Port" + std::to_string(port), key,
                                          absent);
    }
    static void StorePort(int port, const char* key, const std::string& value) {
        ASSERT_TRUE(platform::WriteProfileString(kAutoMappingPath, "Port" + std::to_string(port),
                                                 key, value));
    }
    static std::vector<std::uint32_t> GlobalDeviceNums() {
        std::vector<std::uint32_t> slots;
        for (int s = 1; s <= kMappedPortCount; ++s) {
            slots.push_back(gDeviceNum[s]);
        }
        return slots;
    }
    // Slots 1-24 with the given drive numbers, 0 elsewhere.
    static std::vector<std::uint32_t> Slots(const std::vector<std::pair<int, std::uint32_t>>& set) {
        std::vector<std::uint32_t> slots(kMappedPortCount, 0);
        for (const auto& [slot, drive] : set) {
            slots.at(slot - 1) = drive;
        }
        return slots;
    }

    platform::RecordingMessageBox m_Recorder;

private:
    platform::ScopedMessageBoxProvider m_MessageBoxes;
};

}  // namespace oxbend_test
