// The legacy page's station buttons: each press runs sweeps of slot jobs over the tester slots
// (the main page's station run, with the job mode of the button), writes the sweep's totals and,
// after Initial and QC, runs the card monitor until every monitored card was changed or a button
// ends it.
#include <QCheckBox>
#include <QTimer>

#include "file_formats/param_ini_keys.h"
#include "legacy_page/first_page_ids.h"
#include "legacy_page/first_property_page.h"
#include "legacy_page/station_info.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"
#include "ui/icon_button.h"
#include "ui/page_run_view.h"
#include "ui/run_end_wait.h"
#include "ui/station_text.h"

namespace {

constexpr char kParamIni[] = ".\\param.ini";
constexpr char kPcMacFile[] = ".\\PC_MAC_Address.txt";
constexpr int kFinishIcon = 283;
constexpr int kIconAbove = 1;
constexpr std::int32_t kCardMonitorMode = 7;
constexpr std::int32_t kQCMode = 4;
constexpr int kRunClockPeriodMs = 1000;

// Repeat mode counts TestLoop only when the key is there.
constexpr IniSetting kTestLoopIfSet{param_ini::kTestLoop.section, param_ini::kTestLoop.key, 0};

}  // namespace

// What tells the four station buttons apart.
struct CFirstPropertyPage::StationButton {
    // Goes to the slot jobs as their mode, and the code below also tells Initial (1) and QC (4)
    // apart by it, so these numbers are more than labels.
    std::int32_t jobMode;
    // Selects the totals logs of the run. Pretest and Bad Block carry the same kind as QC and
    // therefore use the same log paths in a given folder.
    int stationKind;
    int buttonId;
    int icon;
    const char* caption;
    // Initial and QC: enabled slots only, the Loop box, repeat mode and the card monitor.
    bool monitored;
    // Ending a monitor gives the button back its caption (QC's waits for its own handler).
    bool endingRestoresCaption;
    const char* clockStart;
    // A pause between the end of the jobs and the reading of their result texts.
    std::uint32_t afterRunWaitMs;
};

namespace {

using first_page_ids::kBadBlock;
using first_page_ids::kInitial;
using first_page_ids::kPretest;
using first_page_ids::kQC;
using Button = CFirstPropertyPage::StationButton;

const Button kInitialButton{1, 1, kInitial, 150, "Initial", true, true, "00:00", 500};
const Button kQCButton{kQCMode, 4, kQC, 141, "QC", true, false, "00 00", 1000};
const Button kPretestButton{10, 4, kPretest, 194, "Pretest", false, true, "00:00", 1000};
const Button kBadBlockButton{11, 4, kBadBlock, 139, "Bad Block", false, true, "00:00", 1000};

}  // namespace

void CFirstPropertyPage::ConnectStationButtons() {
    connect(m_InitialButton, &QPushButton::clicked, this, [this] { OnInitial(); });
    connect(m_QCButton, &QPushButton::clicked, this, [this] { OnQC(); });
    connect(m_PretestButton, &QPushButton::clicked, this, [this] { OnPretest(); });
    connect(m_BadBlockButton, &QPushButton::clicked, this, [this] { OnBadBlock(); });
    connect(m_AutoDetectCheck, &QCheckBox::clicked, this, [this] { OnAutoDetect(); });
    // The page is the timer's parent, so Qt deletes it with the page. StartRunClock, StopRunClock
    // and IsRunClockRunning use the pointer unchecked and need this method to have run.
    m_RunClockTimer = new QTimer(this);
    connect(m_RunClockTimer, &QTimer::timeout, this, [this] { OnTimer(kRunClockTimer); });
}

void CFirstPropertyPage::OnInitial() {
    RunStationPress(kInitialButton);
}

void CFirstPropertyPage::OnQC() {
    RunStationPress(kQCButton);
}

void CFirstPropertyPage::OnPretest() {
    RunStationPress(kPretestButton);
}

void CFirstPropertyPage::OnBadBlock() {
    RunStationPress(kBadBlockButton);
}

void CFirstPropertyPage::OnAutoDetect() {
    UpdateData(true);
    // A press copies m_AutoDetect once at its start, while m_AutoDetectTicked is handed to the
    // slot jobs by address. A click during a run therefore changes the value behind that pointer
    // but not the copy.
    m_AutoDetect = m_AutoDetectCheck->isChecked() ? 1 : 0;
    m_AutoDetectTicked = m_AutoDetect != 0;
    UpdateData(true);
}

void CFirstPropertyPage::WaitForRunEnd() {
    ::WaitForRunEnd([this] { m_Run.Wait(); });
}

bool CFirstPropertyPage::IsRunClockRunning() const {
    return m_RunClockTimer->isActive();
}

void CFirstPropertyPage::StartRunClock(const char* text) {
    m_TimeButton->setText(QString::fromUtf8(text));
    MarkRunStart();
    m_RunClockTimer->start(kRunClockPeriodMs);
}

void CFirstPropertyPage::StopRunClock() {
    m_RunClockTimer->stop();
}

void CFirstPropertyPage::ShowButtonIdle(const StationButton& button) {
    // The cast is unchecked: a button id in the StationButton table must belong to a CIconButton.
    auto* shown = static_cast<CIconButton*>(Control(button.buttonId));
    shown->SetIcons(button.icon, 0);
    shown->SetAlignment(kIconAbove);
    shown->setText(QString::fromUtf8(button.caption));
}

// Returns true when the press was used up by ending a monitor, so that it starts no run. The
// monitor's own press is still waiting in RunCardMonitor at that moment, and it enables the
// station buttons again once its wait is over.
bool CFirstPropertyPage::EndCardMonitor(const StationButton& button, bool repeatMode) {
    // Initial leaves a monitor running in repeat mode, whose sweeps run no monitor of their own.
    if (gCardMonitorState != 1 || (button.jobMode == 1 && repeatMode)) {
        return false;
    }
    Control(button.buttonId)->setEnabled(false);
    if (button.endingRestoresCaption) {
        ShowButtonIdle(button);
    }
    gCardMonitorState = 0;
    return true;
}

bool CFirstPropertyPage::PassPressChecks() {
    if (!platform::FileExists(kParamIni)) {
        platform::ShowMessageBox("Don't found param.ini file !!!");
        return false;
    }
    // A missing MAC file is written here and does not refuse the press; one that exists is left as
    // it is.
    if (!platform::FileExists(kPcMacFile)) {
        platform::WriteProfileString(kPcMacFile, "PC Info", "MAC_Address", GetPcMacText());
    }
    const std::string controller =
        platform::Trim(ReadIniText(kParamIni, param_ini::kControllerType, platform::RoomFor(20)));
    // Only the start of the controller text is compared, without regard to letter case, so a
    // longer name such as "br6120x" passes too.
    if (!platform::StartsWithNoCase(controller, "BR6120")) {
        platform::ShowMessageBox(platform::Format(
            "[Device Info]\r\nControllerType=%s\r\non param.ini file NOT correctly !!!",
            controller.c_str()));
        return false;
    }
    return true;
}

// One press runs passes, and a pass runs sweeps. With TestInFinity at 1 each pass is one sweep and
// passes repeat; otherwise there is a single pass of TestLoop sweeps. TestLoop=3 written in the
// file thus gives three sweeps in repeat mode, none followed by the card monitor.
void CFirstPropertyPage::RunStationPress(const StationButton& button) {
    const bool repeatMode =
        button.monitored && (ReadIniNumber(kParamIni, param_ini::kTestInFinity) == 1 ||
                             ReadIniNumber(kParamIni, kTestLoopIfSet) > 0);
    RefreshLogo();
    // This must come before the busy check. A monitor runs inside a press that is still active, so
    // the check would swallow the very press that is meant to end it.
    if (EndCardMonitor(button, repeatMode)) {
        return;
    }
    // A second sweep would start a pool and its critical sections under the running jobs; a
    // run of another page uses the same slots.
    if (m_PressActive || gRunBusy) {
        return;
    }
    // Copied once so that all sweeps of this press treat totals and monitor alike, even if the box
    // is clicked meanwhile.
    const bool autoDetect = button.monitored && m_AutoDetect != 0;
    m_TesterSlots = kTesterSlotCount;
    m_StationKind = button.stationKind;
    if (!PassPressChecks()) {
        return;
    }
    m_PressActive = true;
    gStopOnFail = false;
    // Both settings are read once per press; a change to the file during a run counts from the
    // next press on.
    const int sweeps = ReadIniNumber(kParamIni, param_ini::kTestLoop);
    const bool endless = ReadIniNumber(kParamIni, param_ini::kTestInFinity) == 1;
    if (!button.monitored) {
        StartRunClock(button.clockStart);
    }
    SweepEnd end = SweepEnd::Ran;
    bool anyJob = true;
    do {
        if (button.monitored) {
            StartRunClock(button.clockStart);
        }
        // Counted anew for each pass, so jobs of an earlier pass cannot keep an endless run going
        // after the slots are gone.
        anyJob = false;
        // In endless mode TestLoop is not used. Outside it, a TestLoop of 0 or less runs no sweep
        // at all, and the press goes straight to the clean-up below.
        for (int sweep = 0; sweep < (endless ? 1 : sweeps); ++sweep) {
            end = RunSweep(button, autoDetect, repeatMode);
            anyJob = anyJob || end == SweepEnd::Ran;
            if (end == SweepEnd::PassEnds || end == SweepEnd::PressEnds || gStopOnFail) {
                break;
            }
        }
        // A pass without a job would repeat on the user-interface thread without end.
    } while (end != SweepEnd::PressEnds && endless && !gStopOnFail && anyJob);
    // The loops are left only by break or by their conditions, so every press that set
    // m_PressActive comes through here. RunSweep can return early with the buttons disabled and
    // gRunBusy set, and it relies on these lines to undo that.
    StopRunClock();
    EnableStationButtons();
    // DetectTesters only clears this flag. Without setting it again, one outdated tester would end
    // every later press before its jobs.
    m_TestersReady = 1;
    gRunBusy = false;
    m_PressActive = false;
}

// Gives the slots with a detected drive, in slot order. Initial and QC also require the slot to be
// enabled; Pretest and Bad Block take every slot with a drive.
std::vector<StationRunSlot> CFirstPropertyPage::SweepSlots(const StationButton& button) const {
    std::vector<StationRunSlot> slots;
    for (int slot = 1; slot <= m_TesterSlots; ++slot) {
        const std::uint32_t drive = m_TesterFinder.devicenum[slot];
        if (drive != 0 && (!button.monitored || m_SlotEnabled[slot] != 0)) {
            slots.push_back({slot, drive});
        }
    }
    // Behind USB bridges QC runs the first drive of the port mapping on slot 1.
    if (button.jobMode == kQCMode && gVL_U2A != 0) {
        // Slot 1 is removed first so that it cannot appear twice, then put in front with drive 1,
        // whether or not it was detected or enabled. Slots {2,5} and {3,6} become {1,1}, {2,5},
        // {3,6}.
        std::erase_if(slots, [](const StationRunSlot& s) { return s.slotNo == 1; });
        slots.insert(slots.begin(), StationRunSlot{1, 1});
    }
    return slots;
}

// Used for sweeps and for the card monitor. It returns only after the jobs have ended; false means
// that they never started.
bool CFirstPropertyPage::StartSweepJobs(std::int32_t jobMode,
                                        const std::vector<StationRunSlot>& slots,
                                        bool resetRunState) {
    PageRunView view(m_SlotTile, m_SlotProgress, m_CounterEdits);
    StationRunOptions options;
    options.jobMode = jobMode;
    options.postIntervalMs = 0;
    options.loopCheckBox = &m_AutoDetectTicked;
    options.runClock = m_TimeButton;
    options.resetRunState = resetRunState;
    if (!m_Run.Start(view, StationLinkMode(), m_LogFolder, slots, options)) {
        platform::ShowMessageBox("The run could not start its worker threads; no slot was run.");
        return false;
    }
    UpdateData(false);
    WaitForRunEnd();
    return true;
}

// Detection comes before SweepSlots, which reads the drive numbers it found, and the tiles are
// reset before the jobs write to them. The result tells the caller how far to stop: PassEnds
// leaves the pass, PressEnds the whole press.
CFirstPropertyPage::SweepEnd CFirstPropertyPage::RunSweep(const StationButton& button,
                                                          bool autoDetect, bool repeatMode) {
    m_TimeButton->setText(QString());
    const std::uint32_t sweepStart = platform::ProcessClockMs();
    gRunBusy = true;
    DisableStationButtons();
    DetectTesters();
    ResetSlotTiles();
    ShowProductInfo();
    UpdateData(false);
    // With bridges DetectTesters returns without checking any tester and slot 1 has a fixed drive,
    // so QC does not depend on the ready flag there.
    const bool bridgeQC = button.jobMode == kQCMode && gVL_U2A != 0;
    if (m_TestersReady == 0 && !bridgeQC) {
        return SweepEnd::PressEnds;
    }
    const std::vector<StationRunSlot> slots = SweepSlots(button);
    // With the Loop box ticked, an empty slot list ends the pass here. Without it the sweep goes
    // on with no slot and reports RanWithoutSlot, which does not count as a job.
    if (button.monitored && m_LoopCheck->isChecked() && slots.empty()) {
        return SweepEnd::PassEnds;
    }
    const SweepEnd ran = slots.empty() ? SweepEnd::RanWithoutSlot : SweepEnd::Ran;
    if (!StartSweepJobs(button.jobMode, slots, true)) {
        return SweepEnd::PressEnds;
    }
    platform::SleepMs(button.afterRunWaitMs);
    if (!autoDetect) {
        std::vector<std::string> results;
        // Collects the texts of all slots, slot 1 at index 0; UpdateRunTotals cuts the list to the
        // page's slot count.
        for (int slot = 1; slot <= kSlots; ++slot) {
            results.push_back(m_Run.ResultText(slot));
        }
        UpdateRunTotals(results);
    }
    StopRunClock();
    if (!button.monitored) {
        // The time runs from before the detection and includes the pause after the jobs. 125000 ms
        // give 125 seconds, shown as "02:05"; minutes run on past 59. The unsigned difference
        // stays right if the clock wraps once.
        const std::uint32_t seconds = (platform::ProcessClockMs() - sweepStart) / 1000;
        m_TimeButton->setText(
            StationText(platform::Format("%02u:%02u", seconds / 60, seconds % 60)));
    } else if (!autoDetect && !repeatMode) {
        RunCardMonitor(button);
    }
    return ran;
}

void CFirstPropertyPage::RunCardMonitor(const StationButton& button) {
    // Has to be 1 before the wait begins, because EndCardMonitor recognises by it that a press
    // arriving then means the end of the monitor and not a new run.
    gCardMonitorState = 1;
    EnableStationButtons();
    // OnClearRecord resets the slot tiles and progress bars, which the monitor's view uses while
    // it runs.
    m_ClearRecordButton->setEnabled(false);
    auto* shown = static_cast<CIconButton*>(Control(button.buttonId));
    shown->SetIcons(kFinishIcon, 0);
    shown->SetAlignment(kIconAbove);
    shown->setText(QStringLiteral("Finish"));
    // The monitor colours each card by the result its sweep left.
    StartSweepJobs(kCardMonitorMode, SweepSlots(button), false);
    // Needed when the monitor ends by itself; after a press that ended it the state is already 0.
    // For QC the next line is also where the caption comes back.
    gCardMonitorState = 0;
    ShowButtonIdle(button);
}
