/*
 * Turns a list of slot and drive numbers into pool jobs and, in the headless case, also plays the
 * page that lends them their tiles. Start marks every slot, starts the pool and posts the jobs;
 * Wait then shuts the pool down. The jobs hold raw pointers into the run and the page, so both
 * must outlive them. Slot numbers count from 1 and array indexes from 0, so ValidSlot is asked
 * before a caller's number is used as an index.
 */
#include "station_flows/station_run.h"

#include "platform/clock.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/station_utils.h"
#include "station_flows/station_log_files.h"

namespace {

bool ValidSlot(std::int32_t slotNo) {
    return slotNo >= 1 && slotNo <= kStationSlotCount;
}

}  // namespace

bool CStationRun::Start(StationRunPage& page, LinkMode linkMode, const std::string& logFolder,
                        const std::vector<StationRunSlot>& slots,
                        const StationRunOptions& options) {
    if (options.resetRunState) {
        for (auto& result : gSlotResult) {
            result = -1;
        }
        gStopOnFail = false;
        gScanConfirmState = 0;
    }
    for (auto& text : m_ResultTexts) {
        text.Set("H_F8");
    }
    // States and texts are settled for all slots before the first job exists, because each job
    // receives the whole state array. An entry with drive 0 counts as no drive, and an
    // out-of-range slot number matches nothing.
    for (std::int32_t slot = 1; slot <= kStationSlotCount; ++slot) {
        bool occupied = false;
        for (const StationRunSlot& s : slots) {
            occupied = occupied || (s.slotNo == slot && s.driveNo != 0);
        }
        m_SlotJobState[slot - 1] = occupied ? 1 : -1;
        if (!occupied) {
            m_ResultTexts[slot - 1].Set("H_AF");
        }
    }

    std::vector<StationRunSlot> occupied;
    for (const StationRunSlot& s : slots) {
        if (ValidSlot(s.slotNo) && s.driveNo != 0) {
            occupied.push_back(s);
        }
    }
    // The pool gets as many workers as there are jobs. A failed start returns before m_Started is
    // set, so Wait has nothing to shut down.
    if (!m_Pool.StartPool(static_cast<std::uint32_t>(occupied.size()), nullptr)) {
        return false;
    }
    m_Started = true;
    const std::int32_t mode =
        options.jobMode != 0 ? options.jobMode : CSlotJob::JobModeForStation(GetTestStation());
    for (std::size_t i = 0; i < occupied.size(); ++i) {
        const StationRunSlot& s = occupied[i];
        SlotJobLinks links;
        links.criticalSections = m_SlotLocks.data();
        links.statusTile = page.SlotTileOf(s.slotNo);
        links.progressBar = page.SlotProgressOf(s.slotNo);
        links.counterEdits = page.CounterEdits();
        links.loopCheckBox = options.loopCheckBox ? options.loopCheckBox : &m_LoopCheckBox;
        links.runClock = options.runClock;
        links.logFolder = logFolder;
        links.linkMode = linkMode;
        links.resultText = &m_ResultTexts[s.slotNo - 1];
        links.slotStates = m_SlotJobState.data();
        m_Pool.PostJob(new CSlotJob(mode, links, static_cast<std::int32_t>(s.driveNo), s.slotNo));
        // No pause follows the last job: three slots at 100 ms cost two pauses, 200 ms.
        if (i + 1 < occupied.size() && options.postIntervalMs > 0) {
            platform::SleepMs(options.postIntervalMs);
        }
    }
    return true;
}

void CStationRun::Wait() {
    if (m_Started) {
        m_Pool.ShutdownPool();
        // Clearing the flag lets the destructor call Wait again after an explicit call without a
        // second shutdown.
        m_Started = false;
    }
}

std::string CStationRun::ResultText(std::int32_t slotNo) const {
    return ValidSlot(slotNo) ? m_ResultTexts[slotNo - 1].Get() : std::string();
}

std::int32_t CStationRun::SlotStateOf(std::int32_t slotNo) const {
    return ValidSlot(slotNo) ? m_SlotJobState[slotNo - 1].load() : -1;
}

CHeadlessStation::CHeadlessStation(std::string workFolder, LinkMode linkMode)
    : m_WorkFolder(std::move(workFolder)), m_LinkMode(linkMode) {}

bool CHeadlessStation::Run(const std::vector<StationRunSlot>& slots) {
    gWorkFolder.Set(m_WorkFolder);
    InitErrorCodeMap();
    const PreparedStationLogs logs = PrepareStationLogFiles(m_WorkFolder);
    if (!logs.failedResultsList.empty() || !logs.stationKnown) {
        return false;
    }
    m_LogRoot = logs.logRoot;
    m_ResultsListPath = logs.resultsListPath;
    gResultsListPath.Set(m_ResultsListPath);
    for (const char* folder : {"\\D_Reports\\", "\\Fail_Log\\", "\\Pass_Log\\"}) {
        CreateFolderPath(m_LogRoot + folder);
    }
    if (!m_Run.Start(*this, m_LinkMode, m_LogRoot, slots)) {
        return false;
    }
    // Waiting here makes the results final on return. True means that the jobs ended, not that
    // they passed.
    m_Run.Wait();
    return true;
}

// The pointer stays good for the jobs because m_Run is declared after m_Views: it is destroyed
// first, and its destructor waits.
platform::SlotTile* CHeadlessStation::SlotTileOf(std::int32_t slotNo) {
    return ValidSlot(slotNo) ? &m_Views[slotNo - 1].tile : nullptr;
}

platform::ProgressBar* CHeadlessStation::SlotProgressOf(std::int32_t slotNo) {
    return ValidSlot(slotNo) ? &m_Views[slotNo - 1].progress : nullptr;
}

std::array<platform::SlotTile*, 3> CHeadlessStation::CounterEdits() {
    return {&m_Counters[0], &m_Counters[1], &m_Counters[2]};
}
