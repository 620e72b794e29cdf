// The slot job's card modes: they watch a slot's card instead of running a flow (6 one check,
// 7 monitor after a test, 8 barcode scan, 9 removal watch).
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "station_flows/slot_job.h"

namespace {

constexpr std::int32_t kCardPresent = 1;
constexpr std::int32_t kNoCard = 4;
constexpr std::int32_t kDetectTimedOut = 5;

// The slot's entry in gSlotResult.
constexpr std::int32_t kResultFail = 0;
constexpr std::int32_t kResultPass = 1;
constexpr std::int32_t kResultCardPresent = 2;  // also: testing
constexpr std::int32_t kResultNoCard = 4;

// The slot's state in the run's shared array.
constexpr std::int32_t kSlotPosted = 1;  // serial number not yet scanned
constexpr std::int32_t kSlotUnderWork = 2;
constexpr std::int32_t kSlotStopped = 3;
constexpr std::int32_t kSlotResultShown = 4;

// gStopRequest when the operator has asked the run to stop.
constexpr std::int32_t kStopRequested = 2;

// The tile kinds these modes paint with ShowSlotState.
constexpr std::int32_t kShowWaiting = -1;
constexpr std::int32_t kShowNoCard = 4;

const platform::ColorRef kBlack = platform::Rgb(0, 0, 0);
const platform::ColorRef kWhite = platform::Rgb(255, 255, 255);
const platform::ColorRef kBlue = platform::Rgb(0, 100, 255);
const platform::ColorRef kOrange = platform::Rgb(255, 165, 0);

}  // namespace

// Compares one detection with the slot's gSlotResult entry and repaints only on a change: entry 4
// with a card found becomes 2, entry 2 with no card becomes 4. A detection that timed out, or an
// entry of pass or fail, leaves the colours and the entry as they were.
void CSlotJob::RunCardCheck() {
    CreateDevice();
    const std::int32_t detect = m_Device->DoCardDetect(2);
    if (detect == kCardPresent && SlotResult() == kResultNoCard) {
        PaintTile(kWhite, kBlue);
        Tile().SetText(m_SlotText);
        SetProgress(0);
        SetSlotResult(kResultCardPresent);
    } else if (detect == kNoCard && SlotResult() == kResultCardPresent) {
        PaintTile(kBlack, platform::Rgb(255, 0, 0));
        SetSlotResult(kResultNoCard);
    }
    Tile().Repaint();
    PowerOffCard();
    DeleteDevice();
}

// Asks the device every 500 ms until it reports no card. A timed-out detection is not taken as a
// removal, so the wait goes on. False means gCardMonitorState went to 0 before a removal was seen.
// The caller must have created the device.
bool CSlotJob::WaitForCardPulled() {
    while (gCardMonitorState != 0) {
        if (m_Device->DoCardDetect(2) == kNoCard) {
            return true;
        }
        platform::SleepMs(500);
    }
    return false;
}

void CSlotJob::RunCardMonitor() {
    CreateDevice();
    if (WaitForCardPulled()) {
        const std::int32_t result = SlotResult();
        if (result == kResultFail) {
            PaintTile(kBlack, platform::Rgb(255, 100, 100));
        } else if (result == kResultPass) {
            PaintTile(kBlack, platform::Rgb(0, 128, 0));
        }
        Tile().Repaint();
    }
    // Reached after a removal or when the monitor was switched off. Only state 1 goes on to wait
    // for the next card; any other value goes straight to the cleanup.
    if (gCardMonitorState == 1) {
        while (gCardMonitorState != 0) {
            const std::int32_t result = SlotResult();
            if (m_Device->DoCardDetect(2) == kCardPresent &&
                (result == kResultFail || result == kResultPass)) {
                PaintTile(kWhite, kBlue);
                Tile().SetText(platform::Format(" %d ", m_SlotNo));
                Tile().Repaint();
                SetProgress(0);
                break;
            }
            platform::SleepMs(500);
        }
    }
    if (!m_StopIfFail) {
        PowerOffCard();
    }
    DeleteDevice();
}

// Greys the tile once a card with a pass or fail entry is pulled; unlike RunCardMonitor it does
// not wait for another card. If the watch is switched off first, the tile is left alone and only
// the cleanup runs.
void CSlotJob::RunRemovalWatch() {
    CreateDevice();
    if (WaitForCardPulled()) {
        const std::int32_t result = SlotResult();
        if (result == kResultFail || result == kResultPass) {
            PaintTile(kBlack, platform::Rgb(128, 128, 128));
            Tile().Repaint();
        }
    }
    PowerOffCard();
    DeleteDevice();
}

void CSlotJob::RunBarcodeScan() {
    CreateDevice();
    // Wait for a card.
    while (true) {
        const std::int32_t detect = m_Device->DoCardDetect(2);
        if (detect == kCardPresent) {
            PaintTile(kWhite, kBlue);
            Tile().SetText(m_SlotText);
            Tile().Repaint();
            SetProgress(0);
            break;
        }
        if (SlotResult() == kResultNoCard && (detect == kNoCard || detect == kDetectTimedOut)) {
            ShowSlotState(kShowNoCard, "", "");
        }
        if (SlotState() == kSlotStopped) {
            PowerOffCard();
            DeleteDevice();
            return;
        }
        if (gStopRequest == kStopRequested) {
            break;
        }
        platform::SleepMs(500);
    }
    // A stop can also arrive just as a card was found, so it is tested after the loop for both
    // ways out of it. A slot showing a result goes back to under work in orange; any other slot
    // becomes stopped.
    if (gStopRequest == kStopRequested) {
        if (SlotState() == kSlotResultShown) {
            SetSlotState(kSlotUnderWork);
            PaintTile(kBlack, kOrange);
        } else {
            SetSlotState(kSlotStopped);
            ShowSlotState(kShowNoCard, "", "");
        }
        PowerOffCard();
        DeleteDevice();
        return;
    }

    gSlotBarcodeSN[m_SlotNo - 1].Set("");
    std::string scanned;
    {
        // Held while the dialog is open, so slots sharing this critical section scan one at a
        // time. A missing dialog counts as a refused scan and stops the slot.
        platform::CriticalSectionLock lock(m_Links.criticalSections[3]);
        PaintTile(kBlack, kOrange);
        Tile().Repaint();
        const bool confirmed = m_Links.scanDialog != nullptr &&
                               m_Links.scanDialog->ScanSerialNumber(m_SlotNo, scanned);
        if (!confirmed) {
            SetSlotState(kSlotStopped);
            ShowSlotState(kShowNoCard, "", "");
            scanned.clear();
        } else {
            gSlotBarcodeSN[m_SlotNo - 1].Set(scanned);
        }
    }
    if (SlotState() == kSlotStopped) {
        PowerOffCard();
        DeleteDevice();
        return;
    }
    // Must come before the wait below: a slot still marked posted would count itself as waiting
    // and not get past the loop unless the run is stopped.
    SetSlotState(kSlotUnderWork);
    ShowSlotState(kShowWaiting, "Wait...", "");

    // Wait until every slot of the run has scanned (entries of -1 are not in the run).
    while (true) {
        bool waiting = false;
        // Without a state array the loop body does not run, so nothing is waited for. Stopped
        // slots do not hold up the rest, as only the posted state counts.
        for (int i = 0; i < SlotJobLinks::kCriticalSectionCount && m_Links.slotStates; ++i) {
            waiting = waiting || m_Links.slotStates[i] == kSlotPosted;
        }
        if (!waiting) {
            break;
        }
        if (gStopRequest == kStopRequested) {
            DeleteDevice();
            return;
        }
        platform::SleepMs(200);
    }

    {
        platform::CriticalSectionLock lock(m_Links.criticalSections[3]);
        std::int32_t notAsked = 0;
        // The first slot to get here moves the state from 0 to 1 and asks for all. The others wait
        // at the lock until the answer is in, then find a non-zero value and skip the question, so
        // the test after the lock sees the final answer.
        if (gScanConfirmState.compare_exchange_strong(notAsked, 1)) {
            platform::MessageBoxRequest request;
            request.text = "All Serial Number have scan?";
            request.caption = "Confirm";
            request.buttons = platform::MessageBoxButtons::OkCancel;
            request.icon = platform::MessageBoxIcon::Question;
            request.topmost = true;
            if (platform::ShowMessageBox(request) != platform::DialogResult::Ok) {
                gScanConfirmState = 2;
            }
        }
    }
    if (gScanConfirmState != 2) {
        PowerOffCard();
    }
    DeleteDevice();
}
