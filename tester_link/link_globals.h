// The tester link's station-wide state: the mode flag, the one ROOT_Device record of the
// program, and the station values the port mapping and the disk arrival read (the slot jobs read
// them too; slot_engine/station_globals.h holds the rest).
//
// gRootDevice is refilled by the port mapping and the disk-arrival handling (user-interface and
// disk-arrival threads) while slot workers open paths from it. Every access goes through
// gRootDeviceLock: RefillRootDevice fills a private copy without the lock (the USB walk takes a
// while) and swaps it in under the lock; CopyDevicePath and CopyRootDevice read under it. So a
// slot never opens a half-written DevicePath.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "hubwalk/abi/root_device.h"
#include "tester_link/link_mode.h"
#include "tester_link/shared_text.h"

inline constexpr int kDeviceNumEntryCount = 25;  // gDeviceNum; entry 0 not used

// Path of the active product configuration; ".\param.ini" until the operator picks another.
extern SharedText gParamIniPath;
// 1 mapping by hub, 2 mapping by drive number, 0 neither.
extern std::atomic<std::int32_t> gMappingType;
// 1 when the port mapping is locked.
extern std::atomic<std::uint8_t> gMappingLock;
// Slot to drive number in U2A mode (0 = none); entry 0 not used.
extern std::array<std::atomic<std::uint32_t>, kDeviceNumEntryCount> gDeviceNum;
// The active property page: 1 main, 3 "RDT Result", 4 "Later Bad Result".
extern std::atomic<std::int32_t> gActivePage;

// U2A mode: non-zero when the slots are USB-to-SATA bridges reached through Hubwalk, 0 for SATA
// tester boards. Set once by the application's initialisation. It is the station's setting: a
// slot's link keeps its own mode, which the page that opens the slot takes from here.
extern std::atomic<std::uint8_t> gVL_U2A;

// gVL_U2A as the mode a slot's link opens in.
LinkMode StationLinkMode();

// The program's ROOT_Device record; all zero until the first refill. Guarded by gRootDeviceLock.
extern ROOT_Device gRootDevice;
extern std::mutex gRootDeviceLock;

// The DevicePath of Map entry `index` (0-based), copied under the lock; "" for an index outside
// the Map.
std::string CopyDevicePath(std::uint32_t index);

// A copy of the whole record taken under the lock.
std::unique_ptr<ROOT_Device> CopyRootDevice();

// Refills gRootDevice: `fill` receives a private copy of the current record (so LogEnabled and
// the other inputs carry over) and fills it, e.g. by calling ListVlDevice; the result replaces
// gRootDevice under the lock. Refills run one at a time.
void RefillRootDevice(const std::function<void(ROOT_Device&)>& fill);
