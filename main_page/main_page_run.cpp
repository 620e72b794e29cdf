// The main page's Start: the checks, the loops over the occupied slots through the station run,
// the run clock and its end-of-run rule, and the end-of-run totals.
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <span>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_message.h"
#include "platform/text.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "station_flows/run_temp_folder.h"
#include "station_flows/run_totals.h"
#include "station_flows/station_log_files.h"
#include "steps/serial_counter.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/icon_button.h"
#include "ui/page_run_view.h"
#include "ui/run_end_wait.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

constexpr int kRunClockTimer = 2;
constexpr std::uint32_t kRunClockPeriodMs = 1000;
// Slots are numbered from 1 to 24 in the loops here, so arrays indexed by slot number leave entry
// 0 out; the tile arrays start at 0 and need slotNo - 1.
constexpr int kRunSlots = 24;
constexpr int kAfterRunWaitMs = 500;
constexpr int kStationRDT = 1;
constexpr int kStationRDTResult = 2;
constexpr int kStationEraseMP = 5;
constexpr char kPcMacFile[] = ".\\PC_MAC_Address.txt";

std::string ParamText(const IniSetting& setting, std::size_t buffer) {
    return platform::Trim(ReadIniText(gParamIniPath.Get(), setting, platform::RoomFor(buffer)));
}

// Processes the page's messages for a while instead of freezing it.
void DispatchFor(int milliseconds) {
    // This inner loop delivers clicks and timer ticks while the caller waits, so page members may
    // have changed when it returns.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// More than a getter: with UseLocalSN at 0 it also refreshes m_SerialNumberFilePath from the work
// folder. Otherwise it returns the tool settings file and leaves that member as it was.
std::string CPropertyPage_VLMP::SerialNumberSettingsPath() {
    if (ReadIniNumber(kMPToolSettingPath, mptool_setting::kUseLocalSN) == 0) {
        m_SerialNumberFilePath = DriveSerialNumberFilePath(gWorkFolder.Get());
        return m_SerialNumberFilePath;
    }
    return kMPToolSettingPath;
}

// True means that the start is refused and the operator has already been told, so the caller just
// returns.
bool CPropertyPage_VLMP::StationBusyRefuses() {
    if (!OtherPageWorking()) {
        return false;
    }
    platform::ShowMessageBox(kStationBusyText);
    return true;
}

// Runs the checks in order and stops at the first that fails, after showing its message. It comes
// before OnStart sets m_RunActive, so a refusal has no run state to undo.
bool CPropertyPage_VLMP::PassStartChecks(int station) {
    if (!platform::FileExists(gParamIniPath.Get())) {
        platform::ShowMessageBox("Don't found param.ini file !!!");
        return false;
    }
    if (!platform::FileExists(kPcMacFile)) {
        WritePcMacAddress();
    }
    const std::string controller = ParamText(param_ini::kControllerType, 20);
    if (!platform::StartsWithNoCase(controller, "BR6120")) {
        platform::ShowMessageBox(platform::Format(
            "[Device Info]\r\nControllerType=%s\r\non param.ini file NOT correctly !!!",
            controller.c_str()));
        return false;
    }
    const std::string snFile = SerialNumberSettingsPath();
    // Stations 1, 3, 4 and 5 can take their serial numbers by barcode.
    const bool barcodeStation = station == 1 || (station >= 3 && station <= 5);
    // Before the start writes into it: a counter file that holds no counter is said, no slot
    // draws from it.
    const std::string param = gParamIniPath.Get();
    // Station 1 draws a serial number only when its switch in param.ini is on; stations 3 to 5
    // draw in any case. Without drawing, the counter file is not examined and cannot refuse the
    // start.
    const bool drawing = station == 1 ? DoRDTSwitchOn(param, station) : barcodeStation;
    if (const std::string problem = drawing ? SerialDrawProblem(param, snFile) : std::string();
        !problem.empty()) {
        platform::ShowMessageBox(SerialCounterRefusalText(snFile, problem), {},
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        return false;
    }
    if (ReadIniNumber(snFile, mptool_setting::kUseBarCode) != 1 || !barcodeStation) {
        return true;
    }
    // All ports without a serial number are gathered for one message: slots 3 and 7 give "3 7 ".
    // Slots without a device are passed over.
    std::string emptyPorts;
    for (int slot = 1; slot <= kRunSlots; ++slot) {
        const std::string key = platform::Format(mptool_setting::kPortNoFormat, slot);
        if (gDeviceNum[slot] != 0 &&
            platform::GetProfileString(snFile, mptool_setting::kGeneralInfo, key, "",
                                       platform::RoomFor(260))
                .empty()) {
            emptyPorts += platform::Format("%d ", slot);
        }
    }
    if (emptyPorts.empty()) {
        return true;
    }
    platform::ShowMessageBox("Serial Numbers Empty \r\n Port:" + emptyPorts);
    return false;
}

// Makes sure that the results list exists and can be written before any slot runs. A missing list
// is made through PrepareStationLogs, which may also change the log root and the station.
bool CPropertyPage_VLMP::StationLogsReady() {
    if (!platform::FileExists(gResultsListPath.Get())) {
        PrepareStationLogs();  // says itself why the list could not be created
        if (ReadStationLogNames().workOrder.empty()) {
            platform::ShowMessageBox(
                "param.ini names no work order ([General Info] WorkingNo): the station logs and "
                "the results list are named by it. Enter one on Set Param. No slot was run.",
                {}, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
            return false;
        }
        // Still no list after the attempt: PrepareStationLogs has shown the reason, so no second
        // message is needed.
        if (!platform::FileExists(gResultsListPath.Get())) {
            return false;
        }
    }
    std::uint32_t error = 0;
    // An existing list is tested too, since it may be there and still refuse writing, for instance
    // while another program holds it.
    if (StationLogsWritable(gResultsListPath.Get(), error)) {
        return true;
    }
    platform::ShowMessageBox(
        platform::Format("The station logs cannot be written:\r\n%s\r\n%s No slot was run.",
                         gResultsListPath.Get().c_str(),
                         platform::SystemErrorReason(error).c_str()),
        {}, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    return false;
}

void CPropertyPage_VLMP::PrepareRunFolders() {
    FindControl<QCheckBox>(this, kScanAllId)->setChecked(false);
    // SerialNumberSettingsPath must be called before the write below, because it may set the
    // m_SerialNumberFilePath used there.
    const std::string serialNumber = platform::Trim(ReadIniText(
        SerialNumberSettingsPath(), mptool_setting::kSerialNum, platform::RoomFor(256)));
    WriteIniText(m_SerialNumberFilePath, mptool_setting::kLastSN, serialNumber);
    // Emptied once per Start and not per loop, so later loops of the same Start find what earlier
    // ones left.
    ResetRunTempFolder(GetModuleDirectory() + "\\Configuration\\Temp\\");
}

// Refusals come first, then the run state is set, the loops run, and the state is undone at the
// end. RunLoop returns only when its slots are done, but the page handles messages meanwhile, so
// other handlers can run in the middle of this method.
void CPropertyPage_VLMP::OnStart() {
    // A run that still closes keeps its pool, locks and result texts until Start returns; once
    // the window closes, nothing new begins.
    if (m_RunActive || m_ScanActive || m_SheetClosing || StationBusyRefuses()) {
        return;
    }
    m_SlotLimit = kRunSlots;
    m_SlotState[0] = 1;
    m_OccupiedCount = 0;
    KillPageTimer(kRunClockTimer);
    if (FollowStationSetting()) {
        // What Start runs is what the page shows: the operator sees the new station first.
        const std::string word = CSlotJobRecords::StationWord(m_Station);
        platform::ShowMessageBox(platform::Format(kStationChangedText, word.c_str(), word.c_str()));
        return;
    }
    int station = m_Station;
    if (!PassStartChecks(station) || !StationLogsReady()) {
        return;
    }
    // From here to the end there is a single way out. A return added in between would leave the
    // settings controls disabled and m_RunActive set, and each later Start would be refused.
    m_RunActive = true;
    EnableSettingsControls(false);
    gStopOnFail = false;
    // A count of 0 runs no loop unless endless mode is on, which replaces it with 1.
    auto loops =
        static_cast<std::uint32_t>(ReadIniNumber(gParamIniPath.Get(), param_ini::kTestLoop));
    // Decided from the configured count before endless mode can reduce it to 1, so an endless run
    // with a TestLoop above 1 still changes station after each loop.
    const bool changeStation =
        loops > 1 && ReadIniNumber(gParamIniPath.Get(), param_ini::kChangeStation) != 0;
    PrepareRunFolders();
    m_SingleSlotPosted = false;

    bool poolStarted = true;
    bool endless = false;
    // The setting is read anew on each pass. With TestLoop 5 and endless mode switched off during
    // a loop, one more pass runs a single loop, not five, because loops already holds 1.
    do {
        // Endless mode runs single loops, also after it is switched off during a loop.
        endless = ReadIniNumber(gParamIniPath.Get(), param_ini::kTestInFinity) == 1;
        loops = endless ? 1 : loops;
        for (std::uint32_t loop = 0; loop < loops && poolStarted; ++loop) {
            poolStarted = RunLoop(station);
            // Leaving before the station change keeps the station that failed or was interrupted
            // selected.
            if (!poolStarted || gStopOnFail || m_SheetClosing) {
                break;
            }
            if (changeStation) {
                station = GetTestStation();
                // Swaps 1 and 5 and leaves the others alone. The swap also follows the last loop:
                // two loops from station 1 run 1 and 5 and end with 1 selected, while three loops
                // end with 5 selected.
                station = station == kStationRDT       ? kStationEraseMP
                          : station == kStationEraseMP ? kStationRDT
                                                       : station;
                m_StationList->setCurrentIndex(station);
                // Stores the new station and prepares its logs, so that the next RunLoop gets the
                // m_LogRoot belonging to it.
                OnSelchangeStation();
            }
        }
    } while (poolStarted && !gStopOnFail && endless && !m_SheetClosing);

    // The clock timer may have done this already, but a loop that failed to start leaves gRunBusy
    // set and the buttons disabled, so both are restored here in any case.
    gRunBusy = false;
    m_SingleSlotRequest = false;
    ShowSerialNumberSetting();
    EnableStartAndScan(true);
    EnableSettingsControls(true);
    // Cleared last: the timer can enable the Start button earlier, and until this line a click on
    // it is still refused.
    m_RunActive = false;
}

// Lists the enabled slots that have a drive, in slot order. With drives in 2, 5 and 7 and slot 5
// disabled it returns 2 and 7 and counts 2 occupied; with firstOnly it returns slot 2 alone, but
// the count stays 2.
std::vector<StationRunSlot> CPropertyPage_VLMP::RunSlots(bool firstOnly) {
    const auto drives = DriveNumbers();
    std::vector<StationRunSlot> slots;
    m_OccupiedCount = 0;
    for (int slot = 1; slot <= kRunSlots; ++slot) {
        if (m_SlotEnabled[slot] == 0 || drives[slot] == 0) {
            continue;
        }
        m_OccupiedCount += slot <= m_SlotLimit ? 1 : 0;
        if (!firstOnly || slots.empty()) {
            slots.push_back({slot, drives[slot]});
        }
    }
    return slots;
}

// Runs the slots once and adds up the totals. False means only that the workers could not start;
// slots that fail still give true. After false the caller must restore gRunBusy and the buttons.
bool CPropertyPage_VLMP::RunLoop(int station) {
    m_RunClock->setText(QStringLiteral("00:00:00"));
    m_RunStartTime = platform::ProcessClockMs();
    SetPageTimer(kRunClockTimer, kRunClockPeriodMs);
    gRunBusy = true;
    EnableStartAndScan(false);
    setFocus();
    // Results of the previous loop must go before the clock ticks: OnRunClockTimer counts 0 and 1
    // as finished and would end the new loop at once.
    for (auto& result : gSlotResult) {
        result = -1;
    }
    // In station RDTResult the single-slot command runs the first occupied slot alone, once
    // per Start.
    const bool rdtResult = station == kStationRDTResult;
    const bool singleSlot = rdtResult && m_SingleSlotRequest;
    std::vector<StationRunSlot> slots = RunSlots(singleSlot);
    // Once the single slot has been posted, further loops of the same Start run with an empty
    // list; OnStart clears the mark for the next one.
    if (rdtResult && m_SingleSlotPosted) {
        slots.clear();
    }
    // From now on each run slot's tile shows this run's result, whatever the station is later.
    for (const StationRunSlot& slot : slots) {
        m_TileReports[slot.slotNo - 1] = SlotReportPath(slot.slotNo);
    }

    // Replaces the run of the previous loop, which is destroyed here. The object is kept in a
    // member because its result texts are read after the wait.
    m_Run = std::make_unique<CStationRun>();
    // The jobs of a page run leave the counters to the end-of-run totals.
    PageRunView view(m_SlotTiles, m_SlotProgress);
    bool started = false;
    if (singleSlot && !slots.empty()) {
        started = m_Run->Start(view, StationLinkMode(), m_LogRoot, slots);
        if (started) {
            m_SingleSlotRequest = false;
            m_SingleSlotPosted = true;
            OpenSlotReport(slots.front().slotNo);
        }
        WaitForRunEnd([this] { m_Run->Wait(); });
    } else {
        // Posting waits between the slots: the page stays live meanwhile.
        WaitForRunEnd([this, &view, &slots, &started] {
            started = m_Run->Start(view, StationLinkMode(), m_LogRoot, slots);
            m_Run->Wait();
        });
    }
    if (!started) {
        KillPageTimer(kRunClockTimer);
        m_Run.reset();
        platform::ShowMessageBox("The run could not start its worker threads; no slot was run.");
        return false;
    }
    // Lets messages still queued for the page be handled before the results are read.
    DispatchFor(kAfterRunWaitMs);
    std::vector<std::string> results;
    // The texts are in slot order from index 0, so slot 1 is results[0].
    for (int slot = 1; slot <= m_SlotLimit; ++slot) {
        results.push_back(m_Run->ResultText(slot));
    }
    UpdateRunTotals(results);
    // The timer normally stops itself when enough slots have finished; this covers a loop that
    // ends before such a tick.
    KillPageTimer(kRunClockTimer);
    return true;
}

void CPropertyPage_VLMP::ShowRunClock() {
    // Elapsed whole seconds: 3725 gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as
    // "01:02:05".
    const std::uint32_t e = (platform::ProcessClockMs() - m_RunStartTime) / 1000;
    m_RunClock->setText(
        StationText(platform::Format("%02u:%02u:%02u", (e / 3600) % 60, (e / 60) % 60, e % 60)));
}

void CPropertyPage_VLMP::OnRunClockTimer() {
    ShowRunClock();
    int finished = 0;
    for (const auto& result : gSlotResult) {
        const std::int32_t value = result.load();
        // A 2 ends the count, so finished slots after it are not seen: results 1, 0, 2, 1 count as
        // 2 finished, and with four occupied slots the clock runs on.
        if (value == 2) {
            break;
        }
        finished += value == 0 || value == 1 ? 1 : 0;
    }
    // With no occupied slot, 0 >= 0 holds and the first tick ends the clock. Start is enabled here
    // while OnStart may still be running; m_RunActive then refuses the click.
    if (finished >= m_OccupiedCount) {
        KillPageTimer(kRunClockTimer);
        EnableStartAndScan(true);
        gRunBusy = false;
        m_SingleSlotRequest = false;
    }
}

void CPropertyPage_VLMP::EnableStartAndScan(bool enable) {
    Control(kStart)->setEnabled(enable);
    Control(kScan)->setEnabled(enable);
}

void CPropertyPage_VLMP::EnableSettingsControls(bool enable) {
    // What would replace the configuration, the station or the log folders under the workers.
    for (const int id :
         {kParamIniList, kLockIni, kCopyButton, kStationList, kSlotCountList, kCapacityList,
          kFlashTypeFileList, kFlashCeTypeList, kFlashIdMask, kSnSettingButton, kResetCounters}) {
        Control(id)->setEnabled(enable);
    }
}

// Shows LastSN, which PrepareRunFolders wrote at the start, while ShowSetupInfo shows SerialNum in
// the same box.
void CPropertyPage_VLMP::ShowSerialNumberSetting() {
    const std::string snFile = SerialNumberSettingsPath();
    const std::string text =
        ReadIniNumber(snFile, mptool_setting::kUseBarCode) == 1
            ? std::string("Using Barcode!")
            : platform::Trim(ReadIniText(snFile, mptool_setting::kLastSN, platform::RoomFor(250)));
    m_SerialNumberBox->setText(StationText(text));
}

void CPropertyPage_VLMP::UpdateRunTotals(const std::vector<std::string>& resultTexts) {
    // The paths are kept in members so that OnResetCounters resets the same total log that this
    // run wrote.
    const RunTotalsLogPair logs = RunTotalsLogPaths(m_LogRoot, m_SlotState[0]);
    m_TotalLogPath = logs.totalLogPath;
    m_ErrorLogPath = logs.errorLogPath;
    RunTotalsTarget target;
    target.logRoot = m_LogRoot;
    target.totalLogPath = m_TotalLogPath;
    target.writeTotalLogHeader = InitTotalLog;
    // The totals code knows no widgets; it names a box and this callback finds the field. It
    // captures the page, so it is meant for use during the call below.
    target.showCounter = [this](RunCounterBox box, const std::string& text) {
        QLineEdit* edit = box == RunCounterBox::Total  ? m_TotalCount
                          : box == RunCounterBox::Pass ? m_PassCount
                                                       : m_FailCount;
        edit->setText(StationText(text));
        edit->update();
    };
    // A negative limit is raised to 0 before the cast, which would otherwise make it huge. The
    // smaller value is taken because first() must not go past the end: 10 texts with a limit of 24
    // give 10.
    const std::size_t count =
        std::min(resultTexts.size(), static_cast<std::size_t>(std::max(m_SlotLimit, 0)));
    ShowRunTotalsFailures(
        ::UpdateRunTotals(target, std::span<const std::string>(resultTexts).first(count)));
}
