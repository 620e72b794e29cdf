// The pieces the port mapping and the disk arrival handling share: the mapping file
// C:\MP_SSD_NODE\AutoMapping.ini with its [Port0] to [Port23] keys, the working port table, the
// device list as Hubwalk left it in gRootDevice, and the final assignment of drive numbers.
//
// One lock, gPortMappingLock, serialises every change of the mapping file, the devicenum tables
// of the pages and gDeviceNum: the refreshes on the user-interface thread, the disk removal
// handling and the arrival threads each hold it for their whole work, so a refresh and an arrival
// never interleave their writes. The list they work on is a copy of gRootDevice taken under
// gRootDeviceLock.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "tester_link/main_page_link.h"
#include "tester_link/tester_finder.h"

inline constexpr char kAutoMappingPath[] = "C:\\MP_SSD_NODE\\AutoMapping.ini";
inline constexpr char kAutoMappingFolder[] = "C:\\MP_SSD_NODE";
inline constexpr int kMappedPortCount = 24;

// Keys of a [Port%d] section.
inline constexpr char kPortNodeKey[] = "PortNode";
inline constexpr char kSymbolicLinkKey[] = "SymbolicLink";
inline constexpr char kSymbolicTempKey[] = "Symbolic_temp";

extern std::mutex gPortMappingLock;

using DeviceNumTable = std::span<std::uint32_t, CTesterFinder::kTesterNumbers>;

// One Map entry of gRootDevice.
struct ListedPort {
    std::string PortKey;
    std::string DevicePath;
    // A port has a disk unless its path is the text "NULL".
    bool HasDisk() const { return DevicePath != "NULL"; }
};

// The first MapCount entries of gRootDevice, copied under its lock.
std::vector<ListedPort> CopyDeviceList();

struct PortTableEntry {
    std::string key;
    std::string path;
};
using PortTable = std::array<PortTableEntry, kMappedPortCount>;

// A value of [Port<port>] of the mapping file: at most 259 characters, trimmed; "" when absent.
std::string ReadPortValue(int port, const char* key);
void WritePortValue(int port, const char* key, const std::string& value);
void DeletePortValue(int port, const char* key);

// Clears all entries of a devicenum table.
void ClearDeviceNums(DeviceNumTable devicenum);
// Clears gDeviceNum.
void ClearGlobalDeviceNums();

// Mapping type 0's rule: clears the table; the k-th listed port with a disk (list order, at most
// 24) becomes table entry k and devicenum[k + 1] its list index + 1.
void TakeDisksInListOrder(const std::vector<ListedPort>& list, PortTable& table,
                          DeviceNumTable devicenum);

// An idle tile: black text on the grey-text colour, no text, progress 0, repainted.
void ResetSlotTile(MainPageLink& page, int index);

// The assignment: for every listed port j with a disk and every port p whose table path is not
// empty and whose table key equals the listed key ignoring case, devicenum[p + 1] = j + 1, and
// the same in gDeviceNum when `global`.
void AssignDriveNumbers(const std::vector<ListedPort>& list, const PortTable& table,
                        DeviceNumTable devicenum, bool global);
