/*
 * Gives the station flows their shared steps: the report and its clock, the settings, the fail
 * exits, the pass ending and a few drive steps that depend on the settings. A flow calls
 * StartReport first, since PassShown measures the time from the clock it sets. Failures travel
 * through the device: a step leaves its code and message there, and a fail exit copies the code to
 * the job, shows the result and returns false, so a flow can return the exit's value directly. The
 * job's m_VolumeLocked links LockVolume with the unlock at the pass ending.
 */
#include "station_flows/flow_frame.h"

#include <cctype>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"

namespace {

// A burn-in amount that is not a number: the test would run with no defined size.
constexpr char kBurnInAmountCode[] = "S_K28";

}  // namespace

// job.m_Device must be set before a flow object is made, because it is dereferenced here and d
// stays bound to that device. The ini path and the station section are fixed here too.
CFlowFrame::CFlowFrame(CSlotJob& job)
    : m_Job(job),
      d(*job.m_Device),
      m_Param(gParamIniPath.Get()),
      m_StationSection(GetStationFolderName(job.m_TestStation)) {}

void CFlowFrame::StartReport() {
    m_StartClock = platform::ProcessClockMs();
    d.WriteReport("START");
}

void CFlowFrame::Progress(int position) {
    m_Job.SetProgress(position);
}

platform::CriticalSection& CFlowFrame::SerialNumberSection() const {
    return m_Job.m_Links.criticalSections[2];
}

int CFlowFrame::ParamNumber(const IniSetting& setting) const {
    return ReadIniNumber(m_Param, setting);
}

std::string CFlowFrame::ParamText(const IniSetting& setting, std::size_t maxChars) const {
    return platform::Trim(ReadIniText(m_Param, setting, maxChars));
}

int CFlowFrame::StationNumber(const char* key) const {
    return platform::GetProfileInt(m_Param, m_StationSection, key, 0);
}

std::string CFlowFrame::StationText(const char* key, std::size_t maxChars) const {
    return platform::Trim(platform::GetProfileString(m_Param, m_StationSection, key, "", maxChars));
}

void CFlowFrame::TakeErrorCode() {
    m_Job.m_ErrorCode = d.m_ErrorCode;
    if (m_Job.m_Links.resultText) {
        m_Job.m_Links.resultText->Set(m_Job.m_ErrorCode);
    }
}

bool CFlowFrame::IsNoCardCode() const {
    return d.HoldsNoCard();
}

bool CFlowFrame::TesterHoldsNoCard() {
    if (d.IsU2AMode()) {
        return false;
    }
    // Both texts are saved and put back around the detect, so nothing it leaves in them can show
    // up as the flow's own failure.
    const std::string code = d.m_ErrorCode;
    const std::string message = d.m_ErrorMessage;
    const std::int32_t detect = d.DoCardDetect(2);
    d.m_ErrorCode = code;
    d.m_ErrorMessage = message;
    return detect == 4 || detect == 5;
}

bool CFlowFrame::FailShown(std::int32_t state) {
    TakeErrorCode();
    m_Job.ShowSlotState(state, m_Job.m_ErrorCode, state == 4 ? "" : d.m_ErrorMessage);
    return false;
}

bool CFlowFrame::FailReported(std::int32_t state) {
    TakeErrorCode();
    m_Job.ReportSlotResult(false, state, m_Job.m_ErrorCode, state == 4 ? "" : d.m_ErrorMessage, "");
    return false;
}

bool CFlowFrame::SetFailure(const char* code, std::string message) {
    d.m_ErrorCode = code;
    d.m_ErrorMessage = std::move(message);
    d.WriteErrorReport();
    return false;
}

void CFlowFrame::LockVolume() {
    if (d.LockDriveVolume()) {
        m_Job.m_VolumeLocked = true;
        d.WriteReport("Drive Letter are Locked.", true);
    } else {
        d.WriteReport("Drive Letter are Not Locked.", true);
    }
}

// A failed unlock is only reported and leaves m_VolumeLocked set, so the flag still says that the
// lock is held. It does not stop a pass.
void CFlowFrame::UnlockVolume() {
    if (!m_Job.m_VolumeLocked) {
        return;
    }
    if (d.UnlockDriveVolume()) {
        m_Job.m_VolumeLocked = false;
    } else {
        d.WriteReport("UN Lock Drive Fail", true);
    }
}

bool CFlowFrame::PassEnd(const std::string& closingFormat, const std::string& resultText,
                         std::int32_t kind) {
    return PassShown(closingFormat, resultText, kind) && PassClosed();
}

// closingFormat must take exactly one floating-point value: 12500 ms since StartReport reach it as
// 12.5, which "%.3f" prints as 12.500.
bool CFlowFrame::PassShown(const std::string& closingFormat, const std::string& resultText,
                           std::int32_t kind) {
    const double seconds = (platform::ProcessClockMs() - m_StartClock) / 1000.0;
    d.WriteReport(platform::Format(closingFormat.c_str(), seconds));
    UnlockVolume();
    // Every record of the card is written before its pass shows, each only after the ones before
    // it: a card whose record is lost fails (A_x08) and never shows a pass.
    if (!m_Job.RecordsKept()) {
        return false;
    }
    d.WriteReport("END");
    // Asked again because the END line has been written since the first check. The pass tile waits
    // for this and for the results list.
    if (!m_Job.RecordsKept() || !m_Job.ListCardResult(true)) {
        return false;
    }
    m_Job.ShowSlotState(kind, resultText, "");
    Progress(100);
    return true;
}

// Always returns true, so PassEnd's result is that of PassShown. The full bar stays for 100 ms
// before it drops to 0.
bool CFlowFrame::PassClosed() {
    platform::SleepMs(100);
    Progress(0);
    if (m_Job.m_Links.resultText) {
        m_Job.m_Links.resultText->Set("0_00");
    }
    return true;
}

std::uint8_t CFlowFrame::StationEraseType(std::uint8_t whenNotGiven) const {
    const std::string text = StationText(param_ini::kEraseTypeKey, platform::RoomFor(3));
    // Only the first character is tested before the text is read as base 16: "11" gives 0x11,
    // while an empty text or "x5" gives whenNotGiven.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) {
        return whenNotGiven;
    }
    return static_cast<std::uint8_t>(platform::TextToUnsigned(text, 16));
}

void CFlowFrame::SendConfiguredCEMap() {
    const std::string text = ParamText(param_ini::kCHCEMap, platform::RoomFor(10));
    const std::uint32_t map = text.empty() ? 0 : platform::TextToUnsigned(text, 16);
    if (map != 0) {
        d.DoSetCEMap(static_cast<std::uint16_t>(map), false);
    }
}

void CFlowFrame::SendCEMapBeforeErase() {
    if (ParamNumber(param_ini::kSkipCEMapAtEraseAll) == 0) {
        SendConfiguredCEMap();
    }
}

// Percent is asked first, so it wins when both forms are switched on. gbForm is cleared at the
// start, so it is defined on every exit, and it is true once the capacity form is chosen, even if
// the amount then proves unreadable. With burn-in enabled, pio has no effect.
bool CFlowFrame::HostDataTest(bool pio, std::int32_t span, bool& gbForm) {
    gbForm = false;
    if (ParamNumber(param_ini::kBurnInEnable) == 0) {
        return pio ? d.CopyCompareTestPIO(Bar(), span) : d.CopyCompareTest(Bar(), span);
    }
    const auto loops = static_cast<std::uint32_t>(ParamNumber(param_ini::kBurnInLoop));
    const IniSetting* amountKey = nullptr;
    if (ParamNumber(param_ini::kBurnInSetPercent) == 1) {
        amountKey = &param_ini::kBurnInPercent;
    } else if (ParamNumber(param_ini::kBurnInSetCapacity) == 1) {
        amountKey = &param_ini::kBurnInCapacity;
        gbForm = true;
    } else {
        return true;  // neither form chosen: no host test
    }
    const std::string text = ParamText(*amountKey, platform::RoomFor(10));
    float amount = 0;
    if (!ReadBurnInAmount(text, amount)) {
        return d.FailStep(kBurnInAmountCode,
                          platform::Format("[Write_Read BurnIn] %s is not a number: \"%s\"",
                                           amountKey->key, text.c_str()));
    }
    return d.WriteReadBurnInTest(Bar(), span, amount, gbForm, loops);
}
