/*
 * Carries one slot through its run on a pool worker. Run waits, reads the settings and enters a
 * card-watching mode or, through RunStation, the single or the repeat path; both paths create a
 * device, call TestOneCard and turn a passed card with a lost record into a failure. ShowSlotState
 * ties them together: it paints the tile and leaves the outcome in m_JobState, which the paths
 * read back to tell a failed card (0) from an empty slot (4). Power-off needs the device, so it
 * comes before DeleteDevice.
 */
#include "station_flows/slot_job.h"

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/device_io.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"

namespace {

// A job that selects no flow fails its card with this settings code, so the run still ends.
constexpr char kNoFlowCode[] = "S_W01";
// A file could not be saved: a card whose records are lost does not pass.
constexpr char kRecordLostCode[] = "A_x08";

std::string RecordLostText(const std::string& path, std::uint32_t osError) {
    return platform::Format("Record not saved: %s (OS error %u)", path.c_str(),
                            static_cast<unsigned>(osError));
}

// The part of `text` from the first "[F" up to and including the next "]"; empty without one.
std::string FailExcerpt(const std::string& text) {
    const auto start = text.find("[F");
    if (start == std::string::npos) {
        return "";
    }
    // "Read [F12] bad" gives "[F12]"; an "[F" without a closing bracket gives nothing, and the
    // tile then shows the code alone.
    const auto end = text.find(']', start);
    return end == std::string::npos ? "" : text.substr(start, end - start + 1);
}

}  // namespace

CSlotJob::CSlotJob(std::int32_t mode, const SlotJobLinks& links, std::int32_t driveNo,
                   std::int32_t slotNo)
    : m_Links(links) {
    const std::string param = gParamIniPath.Get();
    m_NameBuffer = ReadIniText(param, param_ini::kControllerType, platform::RoomFor(20));
    m_IsBR6120 = platform::StartsWithNoCase(platform::Trim(m_NameBuffer), "BR6120");
    m_DevSlp = ReadIniNumber(param, param_ini::kDEVSLPControl) == 1;
    m_Mode = mode;
    m_DriveNo = driveNo;
    m_SlotNo = slotNo;
    m_SlotText = platform::Format("%d", slotNo);
    // Gives "V2.04". The minor number prints as two hex digits, so 10 would read "0a".
    m_ToolVersion = platform::Format("V%d.%02x%s", 2, 4, "");
    m_LogFolder = links.logFolder;
    m_StatusTile = links.statusTile;
    m_CounterEdits = links.counterEdits;
    m_TestStation = GetTestStation();
}

CSlotJob::~CSlotJob() {
    DeleteDevice();
}

// Stations 6 and 7 share a mode; SelectStationFlow is also given the station number, which still
// tells them apart.
std::int32_t CSlotJob::JobModeForStation(std::int32_t station) {
    switch (station) {
        case 2:
            return 10;
        case 6:
        case 7:
            return 4;
        default:
            return 1;
    }
}

// Run and Release both end in delete this, so a job has to be created with new, and just one of
// the two may be called on it.
void CSlotJob::Release() {
    delete this;
}

void CSlotJob::Run(std::uint32_t /*threadParameter*/) {
    platform::SleepMs(3000);
    // Read again although the constructor did so: the job may have queued for a worker and has now
    // waited three seconds, and the flow is chosen by the station set at this moment.
    m_TestStation = GetTestStation();
    m_StopIfFail = ReadIniNumber(gParamIniPath.Get(), param_ini::kStopIfFail) == 1;
    switch (m_Mode) {
        case 6:
            RunCardCheck();
            break;
        case 7:
            RunCardMonitor();
            break;
        case 8:
            RunBarcodeScan();
            break;
        case 9:
            RunRemovalWatch();
            break;
        default:
            RunStation();
            break;
    }
    // Has to stay the last statement, since no member may be touched after it. The destructor
    // frees a device that is still held.
    delete this;
}

void CSlotJob::RunStation() {
    // -1 stands for no card seen yet, which the repeat path accepts as ready for a first card.
    m_JobState = -1;
    m_OnlyDoISP = ReadIniNumber(gParamIniPath.Get(), param_ini::kOnlyDoISP) != 0;
    if (LoopTicked()) {
        RunRepeatPath();
    } else {
        RunSinglePath();
    }
}

// Needs a device from CreateDevice. Painting "Testing" also sets m_JobState to 2, so the outcome
// of the previous card is gone before the flow starts.
bool CSlotJob::TestOneCard() {
    ShowSlotState(2, "Testing", "");
    if (m_Links.progressBar) {
        m_Links.progressBar->SetRange(0, 100);
    }
    const platform::CalendarTime t = platform::LocalCalendarTime();
    m_StartTimeText = platform::Format("%04d/%02d/%02d_%02d:%02d:%02d", t.year, t.month, t.day,
                                       t.hour, t.minute, t.second);
    m_StartClock = platform::ProcessClockMs();
    // A context without its page buffers has written its failure; no step may run on it.
    const bool pass = m_Device->CheckPageBuffers() ? RunSelectedFlow() : FailWithoutFlow();
    m_EndClock = platform::ProcessClockMs();
    // The unsigned subtraction survives a wrap of the 32-bit clock: from 4294967000 to 704 is 1000
    // ms, or 1.0 s.
    m_ElapsedSec = (m_EndClock - m_StartClock) / 1000.0;
    return pass;
}

void CSlotJob::RunSinglePath() {
    CreateDevice();
    // Set before the test because a flow may call ListCardResult itself, before it shows its pass.
    // That call clears the flag, and the one below then hands `pass` through without a second
    // line.
    m_ResultListPending = m_TestStation != 0;
    // RecordsKept is asked after a pass only, so a card that failed in its flow keeps its own code
    // instead of A_x08.
    const bool pass = ListCardResult(TestOneCard() && RecordsKept());
    if (!pass) {
        // A missing card keeps its white, empty tile: the detail is a failure's.
        if (m_Device->m_HasFailDetail && m_JobState != 4) {
            AppendSlotMessage(m_Device->m_FailDetail);
        }
        SayLostRecord();
        if (m_StopIfFail) {
            gStopOnFail = true;
        }
    }
    // The flag is a global, not this job's own, so a card that passed also stays powered once it
    // is set.
    if (!gStopOnFail) {
        PowerOffCard();
    }
    DeleteDevice();
}

void CSlotJob::RunRepeatPath() {
    CreateDevice();
    while (true) {
        platform::SleepMs(200);
        const std::int32_t detect = m_Device->DoCardDetect(2);
        // Makes one test per inserted card: after a test m_JobState is no longer 4 or -1, so the
        // same card is passed over until a detect of 4 or 5 paints the empty tile and sets the
        // state back to 4.
        const bool newCard = detect == 1 && (m_JobState == 4 || m_JobState == -1);
        if (detect == 4 || detect == 5) {
            ShowSlotState(4, "", "");
        }
        if (newCard) {
            SetSlotState(2);
            const bool pass = TestOneCard() && RecordsKept();
            if (!pass && m_StopIfFail) {
                gStopOnFail = true;
            }
            // A slot that proved empty during the test (state 4, no pass) is left out of the
            // station logs.
            if (pass || m_JobState != 4) {
                std::vector<YieldFileFailure> lost;
                {
                    // The inner block gives the section back before the tile messages, so other
                    // slots do not wait for them.
                    platform::CriticalSectionLock lock(m_Links.criticalSections[0]);
                    lost = WriteStationLogs(pass);
                }
                // The card's verdict stands; the tile says which count it is missing from.
                for (const YieldFileFailure& file : lost) {
                    AppendSlotMessage(RecordLostText(file.path, file.osError));
                }
            }
            if (!pass && m_JobState != 4 && m_Device->m_HasFailDetail) {
                AppendSlotMessage(m_Device->m_FailDetail);
            }
            if (!pass) {
                SayLostRecord();
            }
            if (gStopOnFail) {
                break;  // the last card stays powered
            }
            PowerOffCard();
            // The next card gets a new context, so the error code, fail detail and lost-record
            // path of this one do not carry over.
            DeleteDevice();
            CreateDevice();
        }
        // Tested at the end of the round: a ticked box gives at least one round, and unticking it
        // lets the card under test finish.
        if (!LoopTicked()) {
            break;
        }
    }
    DeleteDevice();
}

bool CSlotJob::RunSelectedFlow() {
    const StationFlow flow = SelectStationFlow(m_Mode, m_IsBR6120, m_TestStation, m_OnlyDoISP);
    switch (flow) {
        case StationFlow::EraseAll:
            return RunEraseAll();
        case StationFlow::RDTPreTest:
            return RunRDTPreTest();
        case StationFlow::MP:
            return RunMP();
        case StationFlow::UpgradeFirmware:
            return RunUpgradeFirmware();
        case StationFlow::ZeroMBCheck:
            return Run0MBCheck();
        case StationFlow::UpdateFW:
            return RunUpdateFW();
        case StationFlow::QC:
            return RunQC();
        case StationFlow::ReadRDTLog:
            return RunReadRDTLog();
        case StationFlow::None:
            // None ends as a failure below. A flow added to the enum needs its own case here, or
            // its cards fail the same way.
            break;
    }
    return FailWithoutFlow();
}

// Also reached when the page buffers are missing. The device then has a code of its own, which is
// kept; S_W01 is set where there is none.
bool CSlotJob::FailWithoutFlow() {
    if (m_Device->m_ErrorCode.empty()) {
        m_Device->FailStep(
            kNoFlowCode,
            platform::Format("No station flow for mode %d at station %d (ControllerType %s).",
                             m_Mode, m_TestStation, m_IsBR6120 ? "BR6120" : "other"));
    }
    return ShowDeviceFailure();
}

// FailRecordLost returns false, so a lost record repaints the tile as failed and turns the result
// as well. The device must still exist.
bool CSlotJob::RecordsKept() {
    return m_Device->m_LostRecordPath.empty() ||
           FailRecordLost(m_Device->m_LostRecordPath, m_Device->m_LostRecordError);
}

void CSlotJob::SayLostRecord() {
    // A card that failed on a record of its own already says so in its failure.
    if (m_JobState != 4 && !m_Device->m_LostRecordPath.empty() &&
        m_Device->m_ErrorCode != kRecordLostCode) {
        AppendSlotMessage(RecordLostText(m_Device->m_LostRecordPath, m_Device->m_LostRecordError));
    }
}

// Settles the list line once: the flag is cleared on either branch, so a later call for the same
// card returns its argument unchanged.
bool CSlotJob::ListCardResult(bool pass) {
    // A slot found empty (the no-card tile) lists no card: the list holds drives.
    if (!m_ResultListPending || (!pass && m_JobState == 4)) {
        m_ResultListPending = false;
        return pass;
    }
    m_ResultListPending = false;
    bool listed = false;
    std::uint32_t error = 0;
    {
        platform::CriticalSectionLock lock(m_Links.criticalSections[0]);
        listed = WriteResultsList(pass ? 1 : 0);
        // Fetched straight after the write and still inside the section, because a later system
        // call on this thread could replace the value.
        error = platform::GetLastOsError();
    }
    // A passed card without its line becomes a failure; a card that had already failed keeps its
    // own code even when the line was not written.
    return listed || !pass ? pass : FailRecordLost(gResultsListPath.Get(), error);
}

// Goes through the device's failure instead of painting directly, so the job's code, the creator's
// text and the tile agree, even for a card that had passed.
bool CSlotJob::FailRecordLost(const std::string& path, std::uint32_t osError) {
    m_Device->FailStep(kRecordLostCode, RecordLostText(path, osError));
    return ShowDeviceFailure();
}

bool CSlotJob::ShowDeviceFailure() {
    m_ErrorCode = m_Device->m_ErrorCode;
    if (m_Links.resultText) {
        // Set before ShowSlotState, which moves the slot state to 4 (result shown); the creator's
        // text is then already in place.
        m_Links.resultText->Set(m_ErrorCode);
    }
    ShowSlotState(0, m_ErrorCode, m_Device->m_ErrorMessage);
    return false;
}

bool CSlotJob::LoopTicked() const {
    return m_Links.loopCheckBox != nullptr && m_Links.loopCheckBox->load();
}

void CSlotJob::CreateDevice() {
    // Frees a context still held, so a repeated call leaks nothing.
    DeleteDevice();
    m_Device = new CSlotDevice(static_cast<std::uint32_t>(m_DriveNo), m_Links.linkMode, m_Mode,
                               m_SlotNo, m_LogFolder, m_StatusTile, m_Links.runClock);
}

void CSlotJob::DeleteDevice() {
    delete m_Device;
    // The null makes a second call harmless: the destructor repeats the one that ends both paths.
    m_Device = nullptr;
}

// Does nothing without a device, so it must run before DeleteDevice. A drive in U2A mode is left
// as it is.
void CSlotJob::PowerOffCard() {
    if (m_Device && !m_Device->IsU2AMode()) {
        m_Device->DoCardPower(0, 0, 0, m_DevSlp ? 1 : 0);
    }
}

platform::SlotTile& CSlotJob::Tile() {
    return m_StatusTile ? *m_StatusTile : m_NoTile;
}

void CSlotJob::PaintTile(platform::ColorRef text, platform::ColorRef background) {
    Tile().SetPaintColors(text, background);
}

void CSlotJob::SetProgress(int position) {
    if (m_Links.progressBar) {
        m_Links.progressBar->SetPos(position);
    }
}

void CSlotJob::SetSlotState(std::int32_t state) {
    if (m_Links.slotStates) {
        // Slot 1 is entry 0; m_SlotNo has to lie within the array the creator lent.
        m_Links.slotStates[m_SlotNo - 1] = state;
    }
}

std::int32_t CSlotJob::SlotState() const {
    // Without lent states the answer is -1, the value for a slot that is not in the run.
    return m_Links.slotStates ? m_Links.slotStates[m_SlotNo - 1].load() : -1;
}

std::int32_t CSlotJob::SlotResult() const {
    return m_SlotNo >= 1 && m_SlotNo <= kStationSlotCount ? gSlotResult[m_SlotNo - 1].load() : -1;
}

void CSlotJob::SetSlotResult(std::int32_t result) {
    // Kept even when the slot number lies outside gSlotResult, because the run paths decide by
    // m_JobState.
    m_JobState = result;
    if (m_SlotNo >= 1 && m_SlotNo <= kStationSlotCount) {
        gSlotResult[m_SlotNo - 1] = result;
    }
}

// The kind sets the colours and the recorded result: 0 and 6 record 0; 1, 7 and 8 record 1; 4 and
// 5 record 4; 2 and -1 record themselves. Kinds 0, 1, 7 and 8 also move the slot state to 4. Kind
// 3 and unknown kinds leave result and colours alone.
void CSlotJob::ShowSlotState(std::int32_t kind, std::string code, std::string text) {
    if (kind == 3) {
        return;
    }
    platform::SlotTile& tile = Tile();
    tile.SetTextSize(20, 10);
    // From here on `code` is what the lookup returned, while m_ErrorCode and the creator's result
    // text keep the code as the device set it.
    code = LookupErrorCodeNumber(code);
    const std::string excerpt = FailExcerpt(text);
    using platform::Rgb;
    const platform::ColorRef black = Rgb(0, 0, 0);
    const platform::ColorRef white = Rgb(255, 255, 255);
    const platform::ColorRef blue = Rgb(0, 100, 255);
    switch (kind) {
        case -1:
            PaintTile(Rgb(255, 0, 0), black);
            SetSlotResult(-1);
            tile.SetResultTexts(code, "", "");
            break;
        case 0:
            PaintTile(black, Rgb(255, 0, 0));
            // With code "31" and a text containing "[F12]" the tile reads "31*[F12]"; the full
            // text goes to the result texts below.
            tile.SetText(excerpt.empty() ? code : code + "*" + excerpt);
            // Result before state, so a reader that sees state 4 finds the new result in
            // gSlotResult.
            SetSlotResult(0);
            SetSlotState(4);
            tile.SetResultTexts("Error", code, text);
            break;
        case 1:
        case 7:
        case 8:
            // Three looks for a pass: black on green for 1, black on orange for 7, gold on black
            // for 8.
            PaintTile(kind == 8 ? Rgb(255, 215, 0) : black, kind == 1   ? Rgb(0, 255, 0)
                                                            : kind == 7 ? Rgb(255, 165, 0)
                                                                        : black);
            tile.SetText(code);
            SetSlotResult(1);
            SetSlotState(4);
            tile.SetResultTexts("Pass", "", "");
            break;
        case 2:
            PaintTile(black, Rgb(255, 255, 0));
            tile.SetText(code);
            SetSlotResult(2);
            tile.SetResultTexts(code, "", "");
            break;
        case 4:
            PaintTile(black, white);
            tile.SetText("");
            SetProgress(0);
            SetSlotResult(4);
            tile.SetResultTexts(code, "", "");
            break;
        case 5:
        case 6:
            PaintTile(white, blue);
            tile.SetText(code);
            // Kind 5 records an empty slot, so the repeat path takes the next detected card as
            // new; kind 6 records a failure.
            SetSlotResult(kind == 5 ? 4 : 0);
            tile.SetResultTexts(code, "", "");
            break;
        default:
            return;
    }
    tile.Repaint();
}
