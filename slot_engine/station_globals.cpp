#include "slot_engine/station_globals.h"

#include "tester_link/settings_paths.h"

SharedText gParamIniPath{kDefaultParamIniPath};
SharedText gWorkFolder;
SharedText gResultsListPath;
SharedText gWorkOrder;

std::array<std::atomic<std::int32_t>, kStationSlotCount> gSlotResult{};
std::atomic<bool> gStopOnFail{false};
std::array<SharedText, kStationSlotCount> gSlotBarcodeSN;
std::atomic<std::int32_t> gStopRequest{0};
std::atomic<std::int32_t> gScanConfirmState{0};
std::atomic<std::int32_t> gCardMonitorState{0};
std::atomic<std::int32_t> gMappingType{0};
std::atomic<std::uint8_t> gMappingLock{0};
std::array<std::atomic<std::uint32_t>, kDeviceNumEntryCount> gDeviceNum{};
std::atomic<std::int32_t> gActivePage{0};

std::atomic<bool> gRDTResultRerun{false};
SharedText gRDTBadBlockLimit;
