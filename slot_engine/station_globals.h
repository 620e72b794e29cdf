// Station-wide values set by the application and the main page and read by the slot jobs. Those
// the tester link also reads (the product configuration's path, the mapping state, the active
// page) are in tester_link/link_globals.h.
//
// Threading: the slot workers read these while the user-interface thread may write them. Numbers
// are atomics. Texts are SharedText values (tester_link/shared_text.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "tester_link/shared_text.h"

inline constexpr int kStationSlotCount = 48;  // entries of the per-slot tables

// The program's working folder with a trailing backslash.
extern SharedText gWorkFolder;
// Path of the current run's results list.
extern SharedText gResultsListPath;
// The main page's work-order text.
extern SharedText gWorkOrder;

// Per-slot result, index slot - 1: -1 waiting, 0 fail, 1 pass, 2 testing or card present,
// 4 no card.
extern std::array<std::atomic<std::int32_t>, kStationSlotCount> gSlotResult;
// Set by a slot job when a card fails with stop-on-fail configured; ends the run's repetition.
extern std::atomic<bool> gStopOnFail;
// Serial numbers scanned for the slots, index slot - 1.
extern std::array<SharedText, kStationSlotCount> gSlotBarcodeSN;
// 2 means stop.
extern std::atomic<std::int32_t> gStopRequest;
// 0 at Start; 1 confirmed, 2 refused by the barcode scan.
extern std::atomic<std::int32_t> gScanConfirmState;
// 0 stop monitoring, 1 wait for a new card, 3 hide the scan dialog.
extern std::atomic<std::int32_t> gCardMonitorState;
// A run of a station page is in progress: set by its Start, cleared by its run-end timer and at
// the end of its Start. The Set Param page's writing and detecting actions refuse meanwhile (they
// would rewrite the configuration and gRootDevice under the run).
extern std::atomic<bool> gRunBusy;

// ---- Limit handed over by the "RDT Result" page -------------------------------------------------
// The page sets the text (the trimmed limit field: a count, or a percent with "%") and then the
// flag, before it starts its read-out thread. The first RDT log read-out that reaches a present
// CE takes the text and clears the flag (one-shot); the page clears the flag too when its
// read-out ends.
extern std::atomic<bool> gRDTResultRerun;
extern SharedText gRDTBadBlockLimit;

// ---- Limit handed over by the "Later Bad Result" page ------------------------------------------
// The page sets the text (its limit: a count, or a percent with "%") and the flag before it starts
// its check-mode bad-block scan. The scan takes the text at its first handled die, removes the "%"
// signs from it and clears the flag; the page clears the flag too when its run ends.
extern std::atomic<bool> gLaterBadRerun;
extern SharedText gLaterBadBlockLimit;
