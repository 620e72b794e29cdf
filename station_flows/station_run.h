// One run of the station: the pool with one worker per occupied slot, one slot job per occupied
// slot posted 100 ms apart, and the wait until every job has ended. The main page starts it from
// its Start handler and waits from its waiter thread; a headless run (tests, benchmarks) does
// both on one thread with headless tiles.
//
// The run owns what its jobs share: the 24 critical sections, the per-slot states and the
// per-slot result texts. The page lends the tiles, progress bars and counters.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sync.h"
#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/thread_pool.h"
#include "station_flows/slot_job.h"
#include "tester_link/shared_text.h"

// The page side of a run: the slot's tile and progress bar (slot 1 to 24) and the counters.
class StationRunPage {
public:
    virtual ~StationRunPage() = default;
    virtual platform::SlotTile* SlotTileOf(std::int32_t slotNo) = 0;
    virtual platform::ProgressBar* SlotProgressOf(std::int32_t slotNo) = 0;
    virtual std::array<platform::SlotTile*, 3> CounterEdits() = 0;
};

// An occupied slot and the drive number its jobs open.
struct StationRunSlot {
    std::int32_t slotNo = 0;
    std::uint32_t driveNo = 0;
};

// What a page's run chooses apart from the main page's Start.
struct StationRunOptions {
    static constexpr std::uint32_t kMainPagePostIntervalMs = 100;
    std::int32_t jobMode = 0;  // 0: the mode of the test station
    std::uint32_t postIntervalMs = kMainPagePostIntervalMs;
    const std::atomic<bool>* loopCheckBox = nullptr;  // the page's loop check box; null: unticked
    void* runClock = nullptr;
    // A card monitor keeps the slot results and the stop flag of the sweep it follows.
    bool resetRunState = true;
};

class CStationRun {
public:
    static constexpr std::uint32_t kPostIntervalMs = StationRunOptions::kMainPagePostIntervalMs;

    CStationRun() = default;
    ~CStationRun() { Wait(); }
    CStationRun(const CStationRun&) = delete;
    CStationRun& operator=(const CStationRun&) = delete;

    // Resets the run state (gSlotResult, gStopOnFail, the scan confirmation, the result texts
    // and slot states), starts one worker per slot and posts a job of the station's mode for
    // each, 100 ms apart, unless `options` say otherwise; every slot's link opens in `linkMode`.
    // False when the pool could not start (no job was posted).
    bool Start(StationRunPage& page, LinkMode linkMode, const std::string& logFolder,
               const std::vector<StationRunSlot>& slots, const StationRunOptions& options = {});
    // Returns when every posted job has ended. Never on a worker; a page whose tiles paint
    // through its window thread calls it from another thread.
    void Wait();

    // The per-slot result text (slot 1-48): "0_00" after a pass, the error code after a
    // failure, "H_F8" for a slot whose job left none, "H_AF" for a slot without a drive.
    std::string ResultText(std::int32_t slotNo) const;
    std::int32_t SlotStateOf(std::int32_t slotNo) const;

private:
    CThreadPool m_Pool;
    std::array<platform::CriticalSection, SlotJobLinks::kCriticalSectionCount> m_SlotLocks;
    std::array<std::atomic<std::int32_t>, kStationSlotCount> m_SlotJobState{};
    std::array<SharedText, kStationSlotCount> m_ResultTexts;
    std::atomic<bool> m_LoopCheckBox{false};  // never a live window: the single path
    bool m_Started = false;
};

// A station run without a window, in the current working folder (a station folder): prepares the
// station log folders and the results list, fills the error-code map, runs every slot and waits.
// The tiles and progress bars are headless ones the result keeps.
struct HeadlessSlotView {
    platform::HeadlessSlotTile tile;
    platform::HeadlessProgressBar progress;
};

class CHeadlessStation : public StationRunPage {
public:
    // The work folder with a trailing backslash (gWorkFolder); the slots' links open in
    // `linkMode`.
    CHeadlessStation(std::string workFolder, LinkMode linkMode);

    // Prepares the logs of the station of MPToolSetting.ini and runs it on `slots`. False when
    // the logs or the pool could not be prepared.
    bool Run(const std::vector<StationRunSlot>& slots);

    const std::string& LogRoot() const { return m_LogRoot; }
    const std::string& ResultsListPath() const { return m_ResultsListPath; }
    const CStationRun& Result() const { return m_Run; }
    HeadlessSlotView& View(std::int32_t slotNo) { return m_Views[slotNo - 1]; }

    platform::SlotTile* SlotTileOf(std::int32_t slotNo) override;
    platform::ProgressBar* SlotProgressOf(std::int32_t slotNo) override;
    std::array<platform::SlotTile*, 3> CounterEdits() override;

private:
    std::string m_WorkFolder;
    LinkMode m_LinkMode;
    std::string m_LogRoot;
    std::string m_ResultsListPath;
    std::array<HeadlessSlotView, kStationSlotCount> m_Views;
    std::array<platform::HeadlessSlotTile, 3> m_Counters;
    CStationRun m_Run;
};
