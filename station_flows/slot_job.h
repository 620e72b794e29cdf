// CSlotJob: the life of one slot during a run. A pool worker runs it: it waits its turn, creates
// the slot's device context, paints the slot tile, runs the flow that its mode and the station
// select, leaves its records (results list, station logs) and powers the card off; then it
// deletes itself. Modes 6 to 9 watch the card instead of running a flow.
//
// Everything the job touches on its creator's page is borrowed (SlotJobLinks); the job owns only
// its device context, one card at a time.
//
// Threading: Run executes on a pool worker, one job per slot, all slots at once. The job paints
// only its own slot's tile, progress bar and gSlotResult entry. Critical section 0 of the links
// serialises the results list and station logs of all slots, section 2 the serial numbers and
// info blocks, section 3 the barcode-scan dialog.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/sync.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/thread_job.h"
#include "station_flows/station_flow_select.h"
#include "tester_link/link_mode.h"
#include "tester_link/shared_text.h"

// The barcode-scan dialog of mode 8 ("Please Scan Serial Number"): true with the scanned serial
// number after the operator confirmed it, false when it was cancelled.
class BarcodeScanDialog {
public:
    virtual ~BarcodeScanDialog() = default;
    virtual bool ScanSerialNumber(std::int32_t slotNo, std::string& serialNumber) = 0;
};

// What the creator lends a job: all of it outlives the job.
struct SlotJobLinks {
    static constexpr int kCriticalSectionCount = 24;

    platform::CriticalSection* criticalSections = nullptr;  // array of 24
    platform::SlotTile* statusTile = nullptr;
    platform::ProgressBar* progressBar = nullptr;
    std::array<platform::SlotTile*, 3> counterEdits{};  // Total, Pass, Fail
    // The loop check box: ticked takes the repeat path. Null reads as not ticked.
    const std::atomic<bool>* loopCheckBox = nullptr;
    std::string logFolder;
    // How the slot's link reaches its drive; the job opens its device contexts in it.
    LinkMode linkMode = LinkMode::kSataTester;
    SharedText* resultText = nullptr;  // the creator's per-slot result text
    void* runClock = nullptr;          // handed on to the device context unchanged
    // The creator's per-slot states, index slot - 1, at least 24 entries: -1 not in the run,
    // 1 job posted, 2 card under work, 3 stopped, 4 result shown.
    std::atomic<std::int32_t>* slotStates = nullptr;
    BarcodeScanDialog* scanDialog = nullptr;  // mode 8 only; null refuses every scan
};

class CSlotJob : public CThreadJob, public CSlotJobRecords {
public:
    // Reads ControllerType and DEVSLP_Control of the product configuration and the test station;
    // creates no device and touches no window.
    CSlotJob(std::int32_t mode, const SlotJobLinks& links, std::int32_t driveNo,
             std::int32_t slotNo);
    ~CSlotJob() override;
    CSlotJob(const CSlotJob&) = delete;
    CSlotJob& operator=(const CSlotJob&) = delete;

    // The job's whole life; deletes the job before it returns.
    void Run(std::uint32_t threadParameter) override;
    // Deletes a job that no worker took.
    void Release() override;

    void ShowSlotState(std::int32_t kind, std::string code, std::string text) override;

    // The station flows; true when the card passed.
    virtual bool RunMP();
    virtual bool RunQC();
    virtual bool RunEraseAll();
    virtual bool RunRDTPreTest();
    virtual bool Run0MBCheck();
    virtual bool RunUpgradeFirmware();
    virtual bool RunReadRDTLog();
    virtual bool RunUpdateFW();

    // The job mode of the main page's jobs at a station: EraseAll 1, RDTResult 10, QC and
    // UpdateFW 4, every other station 1.
    static std::int32_t JobModeForStation(std::int32_t station);

protected:
    friend class CFlowFrame;

    // One card of a station run: create the device, "Testing", the flow, its records.
    bool TestOneCard();
    // The flow of the dispatch table; a job that selects no flow fails its card.
    bool RunSelectedFlow();
    bool FailWithoutFlow();
    // True when every record of the card reached the disk; otherwise the card fails with
    // "A_x08" and the file that was lost (FailRecordLost).
    bool RecordsKept();
    // Fails the card for a record (its report, a station file) that could not be written.
    bool FailRecordLost(const std::string& path, std::uint32_t osError);
    // A failed card's record that could not be written (its Error_ entry, ...) on the tile,
    // after its failure: "Record not saved: <path> (OS error N)".
    void SayLostRecord();
    // The card's results-list line, once per card of the single path at every station but
    // EraseAll (a passed card's before its pass shows): `pass`, or false for a passed card whose
    // line could not be written (FailRecordLost). A slot that showed no card gets no line.
    bool ListCardResult(bool pass);
    // The device's code and message become the job's failure: the creator's text and the tile.
    bool ShowDeviceFailure();
    void RunStation();
    void RunSinglePath();
    void RunRepeatPath();
    // Modes 6 to 9 (slot_job_card_modes.cpp).
    void RunCardCheck();
    void RunCardMonitor();
    void RunBarcodeScan();
    void RunRemovalWatch();
    // Polls every 500 ms until the card is pulled (true) or monitoring stops (false).
    bool WaitForCardPulled();
    bool LoopTicked() const;
    void CreateDevice();
    void DeleteDevice();
    void PowerOffCard();
    platform::SlotTile& Tile();
    void PaintTile(platform::ColorRef text, platform::ColorRef background);
    void SetProgress(int position);
    void SetSlotState(std::int32_t state);
    std::int32_t SlotState() const;
    std::int32_t SlotResult() const;
    void SetSlotResult(std::int32_t result);

    SlotJobLinks m_Links;
    platform::HeadlessSlotTile m_NoTile;  // stands in when the creator lends no tile
    std::string m_SlotText;
    std::int32_t m_JobState = -1;
    std::int32_t m_TestStation = 0;
    bool m_DevSlp = false;
    bool m_StopIfFail = false;
    bool m_OnlyDoISP = false;
    bool m_ResultListPending = false;  // the card's results-list line is still to be written
    std::uint32_t m_StartClock = 0;
    std::uint32_t m_EndClock = 0;
    double m_ElapsedSec = 0.0;
};
