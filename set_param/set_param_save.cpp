// The three writing actions of the Set Param page: Create Ini (a new configuration checked against
// the drive on the first tester), Save (the configuration in place) and Save as (a new file seeded
// from the active configuration). Each stop unlocks the page again and leaves the files as the
// checks found them.
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "set_param/param_ini_values.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"
#include "ui/shell_open.h"

using namespace set_param_ids;

namespace {

constexpr std::size_t kKeyInSerialDigits = 8;
constexpr char kNoUnit[] = "The value Unit of Total Capacity must be MB/GB/TB.";
constexpr char kWrittenOK[] = "Create config. ini file OK.";

}  // namespace

bool SetParamLogic::RunBusyRefuses() const {
    if (!gRunBusy.load()) {
        return false;
    }
    platform::ShowMessageBox("A run is in progress: wait until it ends.");
    return true;
}

void SetParamLogic::BeginAction() {
    ClearMessages();
    AppendMessage("Create param.ini file now ...");
    m_Controls.Show(kCreateIni, false);
    m_Controls.Show(kAnimation, true);
    SetEditButtons(false, true);
}

void SetParamLogic::EndAction(bool unlock) {
    m_Controls.Show(kAnimation, false);
    m_Controls.Show(kCreateIni, true);
    SetEditButtons(unlock, true);
}

void SetParamLogic::TakeActionFields() {
    m_WorkingNo = platform::Trim(m_Controls.Text(kWorkingOrder));
    m_ModelName = platform::Trim(m_Controls.Text(kModelName));
    m_StartSN = platform::Trim(m_Controls.Text(kSerialNum));
    m_Controls.SetListPos(kControllerList, 0);
    m_ControllerType = "BR6120";
}

void SetParamLogic::OnCreateIni() {
    if (RunBusyRefuses()) {
        return;
    }
    if (gVL_U2A.load() != 0) {
        platform::ShowMessageBox("Not in Tester mode!!");
        return;
    }
    const std::string target = platform::Trim(m_Controls.Text(kPath));
    if (!CheckMpBinFile()) {
        return;
    }
    BeginAction();
    const auto stop = [this](const std::string& message) {
        EndAction(true);
        if (!message.empty()) {
            platform::ShowMessageBox(message);
        }
    };
    TakeActionFields();
    if (m_StartSN.size() > kKeyInSerialDigits && !m_Controls.IsChecked(kUseSameSerialNum)) {
        return stop("Key-In serial number Length must <= 8 digital !!");
    }
    if (!ReadCardInfo()) {
        return stop("Get Card Info Failed !!!");
    }
    if (m_Station != kEraseAll) {
        const std::optional<int> keyedIn = TotalCapacityMB(m_Controls.Text(kCapacity));
        if (!keyedIn) {
            return stop(kNoUnit);
        }
        m_KeyInCapacityMB = NormaliseKeyInCapacityMB(*keyedIn, m_UltraMLC);
        if (m_KeyInCapacityMB != m_FlashCapacityMB) {
            return stop(
                platform::Format("Key In Total Capacity: %dMB\n        Not Matched\nCard "
                                 "actually size: %dMB !!!\n\n",
                                 m_KeyInCapacityMB, m_FlashCapacityMB));
        }
        const int keyedDDR = platform::TextToInt(platform::Trim(m_Controls.Text(kDdrSize)));
        if (keyedDDR != m_DDRSizeMB) {
            return stop(
                platform::Format("Key In DDR Size: %dMB\n        Not Matched\nDevice used "
                                 "DDR size: %dMB !!!\n\n",
                                 keyedDDR, m_DDRSizeMB));
        }
        m_DDRSizeMB = keyedDDR;
        if (m_DDRSizeMB != DefaultDDRSizeMB(m_KeyInCapacityMB, m_UltraMLC) &&
            platform::ShowMessageBox("DDR setting size Not matched with default.\r\n "
                                     "<=256GB->256MB, =512GB->512MB, =1TB->1024MB.\r\nContinue?",
                                     {}, platform::MessageBoxButtons::YesNo) !=
                platform::DialogResult::Yes) {
            return stop("");
        }
    }
    m_CheckBurnInMark = m_Controls.IsChecked(kCheckBurnInMark);
    m_ForceToErase = m_Controls.IsChecked(kForceToErase);
    m_SetSSDSizeGB = 0;
    if (m_Station != kEraseAll && m_Controls.IsChecked(kSetSsdSize)) {
        m_SetSSDSizeGB = platform::TextToInt(platform::Trim(m_Controls.Text(kSsdSize)));
        const long long setSizeMB = static_cast<long long>(m_SetSSDSizeGB) * 1024;
        if (setSizeMB > m_KeyInCapacityMB) {
            return stop(platform::Format("Set SSD Size: %lld Can't > device Size: %d MB", setSizeMB,
                                         m_KeyInCapacityMB));
        }
    }
    // Every check has passed: the new configuration starts from an empty file.
    if (!WriteParamIni(IniSeed::kEmpty)) {
        return stop("");
    }
    EndAction(false);
    if (m_Controls.IsChecked(kOpenConfigFile)) {
        ShellOpen(target, ShellVerb::Open);
    }
    ClearMessages();
    AppendMessage(kWrittenOK);
}

bool SetParamLogic::PrepareSave() {
    if (!CheckMpBinFile()) {
        return false;
    }
    if (m_Controls.IsChecked(kCeMapEnable) && !m_Controls.IsChecked(kCh0FirstCe)) {
        platform::ShowMessageBox("CH0 CE0 should be checked!!!");
        return false;
    }
    BeginAction();
    TakeActionFields();
    m_CheckBurnInMark = m_Controls.IsChecked(kCheckBurnInMark);
    m_ForceToErase = m_Controls.IsChecked(kForceToErase);
    m_SetSSDSizeGB = m_Controls.IsChecked(kSetSsdSize)
                         ? platform::TextToInt(platform::Trim(m_Controls.Text(kSsdSize)))
                         : 0;
    // The DDR size the page shows, not a value left from an earlier Create Ini.
    m_DDRSizeMB = platform::TextToInt(platform::Trim(m_Controls.Text(kDdrSize)));
    if (m_Station != kEraseAll && !TotalCapacityMB(m_Controls.Text(kCapacity))) {
        EndAction(true);
        platform::ShowMessageBox(kNoUnit);
        return false;
    }
    return true;
}

bool SetParamLogic::WriteSaved(IniSeed seed) {
    if (!WriteParamIni(seed)) {
        EndAction(true);
        return false;
    }
    m_Controls.Show(kAnimation, false);
    m_Controls.Show(kCreateIni, true);
    if (m_Controls.IsChecked(kOpenConfigFile)) {
        ShellOpen(platform::Trim(m_Controls.Text(kPath)), ShellVerb::Open);
    }
    ClearMessages();
    AppendMessage(kWrittenOK);
    return true;
}

void SetParamLogic::FinishSave() {
    EndEditing();
    ReadParamIni();
    SetEditButtons(false, true);
}

void SetParamLogic::OnSaveIni() {
    if (RunBusyRefuses() || !PrepareSave() || !WriteSaved()) {
        return;
    }
    const std::string target = platform::Trim(m_Controls.Text(kPath));
    if (platform::CompareNoCase(target, gWorkFolder.Get() + "param.ini") != 0 &&
        !MakeActive(target)) {
        return;
    }
    FinishSave();
}

bool SetParamLogic::MakeActive(const std::string& saved) {
    // Whole or not at all: the active file is replaced atomically.
    std::string bytes;
    if (platform::ReadWholeFile(saved, bytes) &&
        platform::WriteWholeFile(kDefaultParamIniPath, bytes)) {
        return true;
    }
    ReportWriteFailed(kDefaultParamIniPath);
    EndAction(true);
    return false;
}

void SetParamLogic::OnSaveIniAs(const std::optional<std::string>& chosenPath) {
    if (!chosenPath || RunBusyRefuses()) {
        return;
    }
    m_Controls.SetText(kPath, *chosenPath);
    if (!PrepareSave()) {
        return;
    }
    // The keys the page does not own, and the "if absent" ones, come from the active file.
    if (!WriteSaved(IniSeed::kActive) || !MakeActive(*chosenPath)) {
        return;
    }
    FinishSave();
}
