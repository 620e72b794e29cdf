// The main page's slot buttons (the slot's result dialog, or its flash IDs with "Scan all ID"),
// the Space key of station RDTResult, the serial-number settings, and the wiring of Scan, Start
// and these buttons.
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "dialogs/flash_id_dlg.h"
#include "dialogs/sn_setting_dlg.h"
#include "dialogs/test_message_dlg.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

// Connects Scan, Start, the serial-number button and the slot buttons to their handlers, and shows
// what belongs to a slot. A slot click opens either the flash ID dialog or the result dialog,
// depending on the "Scan all ID" box. At station RDTResult the Space key starts a single-slot run,
// and closing the result dialog with Space schedules the next one through a timer, so the operator
// can go on from the keyboard. The serial-number dialog is filled from two settings files and,
// when accepted, written back to them and to the page's boxes.
constexpr int kStationRDTResult = 2;
constexpr int kSpaceAfterDialogMs = 1000;

std::string Trimmed(const std::string& file, const IniSetting& setting) {
    return platform::Trim(ReadIniText(file, setting, platform::RoomFor(256)));
}

// "D_Reports" under the log root as the shell opens it: under the program's folder, without
// ".\" and doubled backslashes.
std::string FolderToOpen(const std::string& reportFolder) {
    // Each search starts again from the front, so sequences formed by an earlier removal are
    // caught too. A log root of ".\Log" ends up as "Log\D_Reports\" below the program's folder.
    std::string relative = reportFolder;
    for (std::size_t at = relative.find(".\\"); at != std::string::npos;
         at = relative.find(".\\")) {
        relative.erase(at, 2);
    }
    for (std::size_t at = relative.find("\\\\"); at != std::string::npos;
         at = relative.find("\\\\")) {
        // Removes one backslash of a pair at a time, so a run of three shrinks to one in two
        // passes.
        relative.erase(at, 1);
    }
    return GetModuleDirectory() + "\\" + relative;
}

}  // namespace

// To be called once per page: a second call would connect the lambdas again and run each handler
// twice per click.
void CPropertyPage_VLMP::ConnectRunHandlers() {
    connect(FindControl<QPushButton>(this, kStart), &QPushButton::clicked, this,
            [this] { OnStart(); });
    connect(FindControl<QPushButton>(this, kScan), &QPushButton::clicked, this,
            [this] { OnScan(); });
    connect(FindControl<QPushButton>(this, kSnSettingButton), &QPushButton::clicked, this,
            [this] { OnSnSetting(); });
    for (int index = 0; index < kTemplateSlots; ++index) {
        connect(m_SlotButtons[index], &QPushButton::clicked, this,
                [this, index] { OpenSlotReport(index + 1); });
    }
    // The page's accelerator (command 32771).
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    // Limits the key to times when the focus is on the page or one of its children. It is
    // connected at every station; OnSpaceAccelerator does the filtering.
    space->setContext(Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, this, [this] { OnSpaceAccelerator(); });
}

void CPropertyPage_VLMP::OpenSlotReport(int slot) {
    if (slot < 1 || slot > kTemplateSlots) {
        return;
    }
    if (FindControl<QCheckBox>(this, kScanAllId)->isChecked()) {
        // Drive numbers are looked up for slots 1 to 24; a higher slot counts as having no drive.
        const std::uint32_t drive = slot <= 24 ? DriveNumbers()[slot] : 0;
        if (m_SlotEnabled[slot] != 0 && drive != 0) {
            CFlashIdDlg dialog(this);
            dialog.m_SlotNumber = slot;
            dialog.m_DriveNumber = drive;
            dialog.m_FirmwareCodeName = Trimmed(gParamIniPath.Get(), param_ini::kISPMPBinCode);
            dialog.exec();
        }
        // With "Scan all ID" ticked, a disabled slot or one without a drive opens nothing, not
        // even the result dialog.
        return;
    }
    CColorEdit& tile = *m_SlotTiles[slot - 1];
    CTestMessageDlg dialog(this);
    dialog.m_SlotNumber = slot;
    // A report entry without a value falls back to the slot's usual file; one holding an empty
    // text, as Scan leaves it, is passed on as it is.
    dialog.m_ReportFile = m_TileReports[slot - 1].value_or(SlotReportPath(slot));
    dialog.m_ReportFolder = FolderToOpen(m_LogRoot + "\\D_Reports\\");
    dialog.m_ErrorCodeText = tile.GetErrorCodeText().Get();
    dialog.m_ErrorMessageText = tile.GetErrorMessageText().Get();
    dialog.m_StateText = tile.GetStateText().Get();
    dialog.m_RDTStation = m_Station == kStationRDTResult;
    dialog.exec();
    // The timer lets this handler return and the dialog be destroyed before the next run starts.
    // The run state is checked here and again in OnSpaceAccelerator, because it can change during
    // that second.
    if (m_Station == kStationRDTResult && dialog.m_ClosedBySpace != 0 && !gRunBusy) {
        QTimer::singleShot(kSpaceAfterDialogMs, this, [this] { OnSpaceAccelerator(); });
    }
}

std::string CPropertyPage_VLMP::SlotReportPath(int slot) const {
    // The ID file is looked up in the current directory. Without an address there, the computer
    // name cut to 15 characters serves instead: WORKSTATION-LINE-07 and slot 3 give
    // "WORKSTATION-LIN_3_Report.txt".
    std::string pcId = platform::Trim(platform::GetProfileString(
        ".\\PC_MAC_Address.txt", "PC Info", "MAC_Address", "", platform::RoomFor(20)));
    if (pcId.empty()) {
        pcId = platform::ComputerName().substr(0, 15);
    }
    return platform::Format("%s\\D_Reports\\%s_%d_Report.txt", m_LogRoot.c_str(), pcId.c_str(),
                            slot);
}

void CPropertyPage_VLMP::OnSpaceAccelerator() {
    // Messages are not translated while a run waits: the key does nothing then.
    if (m_Station != kStationRDTResult || m_RunActive) {
        return;
    }
    // Raised just for the duration of the call, so OnStart has to read it before it returns.
    // Resetting it keeps a later click on Start from being taken as a single-slot request.
    m_SingleSlotRequest = true;
    OnStart();
    m_SingleSlotRequest = false;
}

void CPropertyPage_VLMP::OnSnSetting() {
    // Both paths are fetched once, so the values go back to the files they were read from even if
    // the current param.ini changes while the dialog is open.
    const std::string snFile = SerialNumberSettingsPath();
    const std::string param = gParamIniPath.Get();
    CSNSettingDlg dialog(this);
    dialog.m_SerialNum = Trimmed(snFile, mptool_setting::kSerialNum);
    dialog.m_SerialNumEnd = Trimmed(snFile, mptool_setting::kSerialNumEnd);
    dialog.m_SerialNumMask = Trimmed(snFile, mptool_setting::kSerialNumMask);
    dialog.m_SerialNumLength =
        platform::TextToInt(Trimmed(snFile, mptool_setting::kSerialNumLength));
    // Any text other than "0", an empty one included, turns the date on.
    dialog.m_SerialNumAddDate = Trimmed(snFile, mptool_setting::kSerialNumAddDate) != "0";
    dialog.m_SerialNumDateType =
        platform::TextToInt(Trimmed(snFile, mptool_setting::kSerialNumDateType));
    dialog.m_SerialNumDatePos =
        platform::TextToInt(Trimmed(snFile, mptool_setting::kSerialNumDatePos));
    dialog.m_ModelName = Trimmed(param, param_ini::kModelName);
    dialog.m_FWName = Trimmed(param, param_ini::kSetFirmwareName);
    // The firmware name is the main page's to set (Set Param's opener hides it).
    dialog.m_ShowFWName = true;
    // Cancelling leaves the files and the page's boxes untouched.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    WriteIniText(snFile, mptool_setting::kSerialNum, dialog.m_SerialNum);
    WriteIniText(snFile, mptool_setting::kSerialNumEnd, dialog.m_SerialNumEnd);
    WriteIniText(snFile, mptool_setting::kSerialNumMask, dialog.m_SerialNumMask);
    WriteIniText(snFile, mptool_setting::kSerialNumLength,
                 platform::Format("%d", dialog.m_SerialNumLength));
    WriteIniText(snFile, mptool_setting::kSerialNumAddDate, dialog.m_SerialNumAddDate ? "1" : "0");
    WriteIniText(snFile, mptool_setting::kSerialNumDateType,
                 platform::Format("%d", dialog.m_SerialNumDateType));
    WriteIniText(snFile, mptool_setting::kSerialNumDatePos,
                 platform::Format("%d", dialog.m_SerialNumDatePos));
    // The last-number key lives in a separate file and is set to the start number just accepted.
    WriteIniText(m_SerialNumberFilePath, mptool_setting::kLastSN, dialog.m_SerialNum);

    const std::string copy =
        platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kIniFilePath, 260));
    // The names go to the current param.ini and to the file named in the tool settings. An empty
    // path is skipped, and if both are the same file the second write repeats the first.
    for (const std::string& file : {param, copy}) {
        if (file.empty()) {
            continue;
        }
        WriteIniText(file, param_ini::kModelName, dialog.m_ModelName);
        WriteIniText(file, param_ini::kSetFirmwareName, dialog.m_FWName);
    }
    m_ModelNameBox->setText(StationText(dialog.m_ModelName));
    // In barcode mode the box shows a notice instead of the number, although the number entered
    // has been saved above.
    m_SerialNumberBox->setText(StationText(ReadIniNumber(snFile, mptool_setting::kUseBarCode) == 1
                                               ? std::string("Using Barcode!")
                                               : dialog.m_SerialNum));
}
