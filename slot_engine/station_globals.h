// Station-wide values set by the application and the main page and read by the slot jobs.
//
// Threading: the slot workers read these while the user-interface thread may write them. Numbers
// are atomics. Texts are SharedText values: each Get returns a copy taken under the value's own
// lock and each Set replaces it under that lock, so a reader never sees a half-written text.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

// A text shared between threads.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string initial) : m_Text(std::move(initial)) {}
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    std::string Get() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Text;
    }
    void Set(std::string text) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Text = std::move(text);
    }

private:
    mutable std::mutex m_Lock;
    std::string m_Text;
};

inline constexpr int kStationSlotCount = 48;     // entries of the per-slot tables
inline constexpr int kDeviceNumEntryCount = 25;  // gDeviceNum; entry 0 not used

// Path of the active product configuration; ".\param.ini" until the operator picks another.
extern SharedText gParamIniPath;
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
// 1 mapping by hub, 2 mapping by drive number, 0 neither.
extern std::atomic<std::int32_t> gMappingType;
// 1 when the port mapping is locked.
extern std::atomic<std::uint8_t> gMappingLock;
// Slot to drive number in U2A mode (0 = none); entry 0 not used.
extern std::array<std::atomic<std::uint32_t>, kDeviceNumEntryCount> gDeviceNum;
// The active property page: 1 main, 3 "RDT Result", 4 "Later Bad Result".
extern std::atomic<std::int32_t> gActivePage;

// ---- Limit handed over by the "RDT Result" page -------------------------------------------------
// The page sets the text (the trimmed limit field: a count, or a percent with "%") and then the
// flag, before it starts its read-out thread. The first RDT log read-out that reaches a present
// CE takes the text and clears the flag (one-shot); the page clears the flag too when its
// read-out ends.
extern std::atomic<bool> gRDTResultRerun;
extern SharedText gRDTBadBlockLimit;
