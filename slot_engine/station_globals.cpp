/*
 * Defines the station-wide values, which start as zero, false or default-built text. An entry of
 * gSlotResult thus holds 0, the fail code, until some code stores another.
 */
#include "slot_engine/station_globals.h"

SharedText gWorkFolder;
SharedText gResultsListPath;
SharedText gWorkOrder;

std::array<std::atomic<std::int32_t>, kStationSlotCount> gSlotResult{};
std::atomic<bool> gStopOnFail{false};
std::array<SharedText, kStationSlotCount> gSlotBarcodeSN;
std::atomic<std::int32_t> gStopRequest{0};
std::atomic<std::int32_t> gScanConfirmState{0};
std::atomic<std::int32_t> gCardMonitorState{0};
std::atomic<bool> gRunBusy{false};
std::atomic<bool> gRDTResultRerun{false};
SharedText gRDTBadBlockLimit;
std::atomic<bool> gLaterBadRerun{false};
SharedText gLaterBadBlockLimit;
