// The three writing actions of the Set Param page: Create Ini (a new configuration checked against
// the drive on the first tester), Save (the configuration in place) and Save as (a new file seeded
// from the active configuration). Each stop unlocks the page again and leaves the files as the
// checks found them.
//
// The checks, the card read-out and the taking of the page's values run on the window's thread;
// the files are written through the write runner, on the page's worker, while the animation
// plays and the page stays locked; the end is shown on the window's thread again.
#include <filesystem>
#include <memory>

#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "set_param/param_ini_values.h"
#include "set_param/param_ini_writer.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"
#include "ui/property_page.h"
#include "ui/shell_open.h"

using namespace set_param_ids;

namespace {

constexpr std::size_t kKeyInSerialDigits = 8;
constexpr char kNoUnit[] = "The value Unit of Total Capacity must be MB/GB/TB.";
constexpr char kWrittenOK[] = "Create config. ini file OK.";
constexpr char kWrittenNotShown[] = "%s\n%s is not shown: no program on this computer opens it.";
constexpr char kWriteFailed[] = "Create config. ini file Failed: %s cannot be written !!";
constexpr char kReplaceQuestion[] =
    "%s exists.\n\nReplace it with the configuration this page shows? The settings this page "
    "does not show keep their values in it.";

// A configuration file as the operator finds it on this computer.
std::string ShownPath(const std::string& file) {
    return std::filesystem::absolute(platform::ToHostPath(file)).lexically_normal().string();
}

// Yes to `question`; No is the default, so Enter changes nothing.
bool OperatorAgrees(const std::string& question) {
    platform::MessageBoxRequest request;
    request.text = question;
    request.buttons = platform::MessageBoxButtons::YesNo;
    request.icon = platform::MessageBoxIcon::Question;
    request.defaultButton = 1;
    return platform::ShowMessageBox(request) == platform::DialogResult::Yes;
}

}  // namespace

bool SetParamLogic::RunBusyRefuses() const {
    if (gRunBusy.load()) {
        platform::ShowMessageBox("A run is in progress: wait until it ends.");
        return true;
    }
    if (m_StationBusy && m_StationBusy()) {
        platform::ShowMessageBox(kStationBusyText);
        return true;
    }
    return false;
}

void SetParamLogic::BeginAction() {
    ClearMessages();
    AppendMessage("Create param.ini file now ...");
    m_Controls.Show(kCreateIni, false);
    m_Controls.Show(kAnimation, true);
    SetEditButtons(false, true);
    // The station the write was taken for stays chosen until the write has ended.
    EnableAll({kStationList, kStationLabel}, false);
}

void SetParamLogic::EndAction(bool unlock) {
    m_Controls.Show(kAnimation, false);
    m_Controls.Show(kCreateIni, true);
    SetEditButtons(unlock, true);
    EnableAll({kStationList, kStationLabel}, m_EditMode);
}

bool SetParamLogic::WriteParamIni(IniSeed seed) {
    const ParamIniWriteResult result = WriteParamIniFiles(TakeParamIniContent(seed));
    ReportStop(result);
    return result.Written();
}

void SetParamLogic::StartWrite(ParamIniContent content, bool makeActive,
                               std::function<void(const ParamIniWriteResult&)> done) {
    auto result = std::make_shared<ParamIniWriteResult>();
    m_Writing = true;
    m_WriteRunner([content = std::move(content), makeActive,
                   result] { *result = WriteParamIniFiles(content, makeActive); },
                  [this, result, done = std::move(done)] {
                      // Still writing while the end is shown: a close asked meanwhile waits
                      // for the operator to have read it.
                      done(*result);
                      m_Writing = false;
                  });
}

bool SetParamLogic::EndWrite(const ParamIniWriteResult& result, const std::string& target) {
    if (!result.Written()) {
        EndAction(true);
        ReportStop(result);
        return false;
    }
    EndAction(false);
    // An operator closing the window wants neither the file opened nor the success said.
    const bool shown = m_WindowClosing || !m_Controls.IsChecked(kOpenConfigFile) ||
                       TryShellOpen(target, ShellVerb::Open);
    ClearMessages();
    AppendMessage(kWrittenOK);
    if (result.outcome == ParamIniWriteResult::Outcome::kNotActive) {
        EndAction(true);
        ReportStop(result);
        return false;
    }
    if (m_WindowClosing) {
        return true;
    }
    // The message list is hidden by the page's layout: the operator sees the success here. A
    // computer without a program for .ini files only misses the view of the file.
    platform::ShowMessageBox(shown ? std::string(kWrittenOK)
                                   : platform::Format(kWrittenNotShown, kWrittenOK,
                                                      platform::HostPathText(target).c_str()),
                             {}, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Information);
    return true;
}

void SetParamLogic::ReportStop(const ParamIniWriteResult& result) {
    if (result.outcome == ParamIniWriteResult::Outcome::kFlashUnknown) {
        platform::ShowMessageBox("Flash Unknown !!");
    } else if (!result.failedFiles.empty()) {
        ReportWriteFailed(result.failedFiles);
    }
}

void SetParamLogic::ReportWriteFailed(const std::vector<std::string>& files) {
    std::string names;
    for (const std::string& file : files) {
        names += (names.empty() ? "" : ", ") + file;
    }
    const std::string message = platform::Format(kWriteFailed, names.c_str());
    AppendMessage(message);
    platform::ShowMessageBox(message);
}

void SetParamLogic::TakeActionFields() {
    m_WorkingNo = platform::Trim(m_Controls.Text(kWorkingOrder));
    m_ModelName = platform::Trim(m_Controls.Text(kModelName));
    m_StartSN = platform::Trim(m_Controls.Text(kSerialNum));
    m_Controls.SetListPos(kControllerList, 0);
    m_ControllerType = "BR6120";
}

void SetParamLogic::OnCreateIni() {
    if (m_Writing || RunBusyRefuses()) {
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
    // The limit is for a number keyed into the field; the start number of the serial-number
    // settings (12 to 20 characters, checked by their own dialog) is taken as it is.
    if (m_StartSN.size() > kKeyInSerialDigits && m_StartSN != m_SerialNum &&
        !m_Controls.IsChecked(kUseSameSerialNum)) {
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
    // Every check has passed. A file there is replaced only when the operator says so; the keys
    // of it the page does not show stay as they are.
    if (platform::FileExists(target) &&
        !OperatorAgrees(platform::Format(kReplaceQuestion, ShownPath(target).c_str()))) {
        return stop("");
    }
    StartWrite(TakeParamIniContent(IniSeed::kNew), false,
               [this, target](const ParamIniWriteResult& result) { EndWrite(result, target); });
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

void SetParamLogic::FinishSave() {
    EndEditing();
    ReadParamIni();
    SetEditButtons(false, true);
}

void SetParamLogic::OnSaveIni() {
    if (m_Writing || RunBusyRefuses() || !PrepareSave()) {
        return;
    }
    const std::string target = platform::Trim(m_Controls.Text(kPath));
    StartSave(IniSeed::kTarget,
              platform::CompareNoCase(target, gWorkFolder.Get() + "param.ini") != 0);
}

void SetParamLogic::OnSaveIniAs(const std::optional<std::string>& chosenPath) {
    if (!chosenPath || m_Writing || RunBusyRefuses()) {
        return;
    }
    m_Controls.SetText(kPath, *chosenPath);
    if (!PrepareSave()) {
        return;
    }
    // The keys the page does not own, and the "if absent" ones, come from the active file.
    StartSave(IniSeed::kActive, true);
}

void SetParamLogic::StartSave(IniSeed seed, bool makeActive) {
    ParamIniContent content = TakeParamIniContent(seed);
    const std::string target = content.target;
    StartWrite(std::move(content), makeActive, [this, target](const ParamIniWriteResult& result) {
        if (EndWrite(result, target)) {
            FinishSave();
        }
    });
}
