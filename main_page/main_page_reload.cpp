// The main page's reload, its setup panel, its station logs and its yield counters.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_message.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "station_flows/station_log_files.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/net_adapter_info.h"
#include "ui/param_ini_list.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

// The path is fetched again on each call, so readings follow gParamIniPath when another
// configuration is chosen. Nothing is trimmed here; ShowSetupInfo trims the controller type and
// the firmware path itself because it compares and cuts them.
std::string ReadParam(const IniSetting& setting) {
    return ReadIniText(gParamIniPath.Get(), setting, 254);
}

void SetLabel(QWidget* page, int id, const std::string& text) {
    FindControl<QLabel>(page, id)->setText(StationText(text));
}

void AddSetupInfoLine(QListWidget* list, const std::string& text) {
    list->addItem(StationText(text + "\n"));
    list->update();
}

// Whole gigabytes only, since the division drops the remainder: 512 gives "512 MB", 1024 gives "1
// GB" and 1536 also gives "1 GB".
std::string SizeText(std::uint32_t capMb) {
    return capMb < 1024 ? platform::Format("%d MB", static_cast<int>(capMb))
                        : platform::Format("%d GB", static_cast<int>(capMb / 1024));
}

}  // namespace

// The order matters. The work folder is set before PrepareStationLogs, which builds the log files
// from it; the logs come before ShowYieldCounters, which reads from m_LogRoot; and m_SourceLabel
// is set before ShowSetupInfo prints it.
void CPropertyPage_VLMP::ReloadStationContext() {
    std::vector<platform::FileEntry> entries;
    if (platform::FindFiles("*.*", entries) && !entries.empty()) {
        gWorkFolder.Set(platform::WindowsCurrentFolder());
    }
    m_SourceLabel = "param.INI";
    m_LogRoot = " ";
    m_FlashProbeDone = false;
    ListParamIniByFlashId();
    // Each slot starts enabled again; RunSlots skips those whose entry is 0.
    m_SlotEnabled.fill(1);
    PrepareStationLogs();
    ShowYieldCounters();
    ShowSetupInfo();
    WritePcMacAddress();
    // OnStart sets this entry to 1, and UpdateRunTotals hands it to RunTotalsLogPaths when it asks
    // for the log paths.
    m_SlotState[0] = 0;
    update();
}

// The file goes to the current folder, where PassStartChecks looks for it and calls this again if
// it is gone.
void CPropertyPage_VLMP::WritePcMacAddress() {
    const CNetAdapterInfo adapter;
    m_NetCardId = adapter.GetMacAddress();
    // The colons are taken out in place, so "AA:BB:CC" is stored as "AABBCC".
    m_NetCardId.erase(std::remove(m_NetCardId.begin(), m_NetCardId.end(), ':'), m_NetCardId.end());
    platform::WriteProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address", m_NetCardId);
}

// Reads the counters kept under m_LogRoot, so callers run PrepareStationLogs first; otherwise the
// boxes would show the previous station's numbers.
void CPropertyPage_VLMP::ShowYieldCounters() {
    const YieldCounters counters = ReadYieldCounters(m_LogRoot);
    m_TotalCount->setText(StationText(counters.total));
    m_PassCount->setText(StationText(counters.good));
    m_FailCount->setText(StationText(counters.bad));
}

// The log behind m_TotalLogPath is reset first, then the boxes are set to 0 directly instead of
// being read back from it.
void CPropertyPage_VLMP::OnResetCounters() {
    ResetYieldCounters(m_TotalLogPath);
    for (QLineEdit* box : {m_TotalCount, m_PassCount, m_FailCount}) {
        box->setText(QStringLiteral("0"));
        box->update();
    }
}

// Takes the station, the log root and the log paths into the page as one set. Reload, a station
// change and StationLogsReady all come through here, so whatever needs these members must run
// afterwards.
void CPropertyPage_VLMP::PrepareStationLogs() {
    if (ReadStationLogNames().workOrder.empty()) {
        // The tree and its results list are named by the work order: without one (a spoiled
        // param.ini) none is made, and Start refuses until there is one.
        m_Station = GetTestStation();
        m_LogRoot = " ";
        m_TotalLogPath.clear();
        m_ErrorLogPath.clear();
        gResultsListPath.Set("");
        // Only a station that has a log folder index is shown; for another the list and the label
        // keep what they had.
        if (StationLogFolderIndex(m_Station) >= 0) {
            ShowStation();
        }
        return;
    }
    const PreparedStationLogs prepared = PrepareStationLogFiles(gWorkFolder.Get());
    m_SerialNumberFilePath = prepared.serialNumberFilePath;
    m_Station = prepared.station;
    m_LogRoot = prepared.logRoot;
    m_TotalLogPath = prepared.totalLogPath;
    m_ErrorLogPath = prepared.errorLogPath;
    if (!prepared.resultsListPath.empty()) {
        gResultsListPath.Set(prepared.resultsListPath);
    }
    // Lists kept aside are only a warning and the work goes on. The messages come after the paths
    // are stored, so whatever runs while a box is open finds the new ones.
    for (const std::string& kept : prepared.keptAsideLists) {
        platform::ShowMessageBox(
            platform::Format("A file that is no results list was found and kept aside; a new "
                             "results list was begun:\r\n%s",
                             kept.c_str()),
            {}, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
    }
    if (!prepared.failedResultsList.empty()) {
        platform::ShowMessageBox(
            platform::Format("Results List file cannot be created:\r\n%s\r\n%s",
                             prepared.failedResultsList.c_str(),
                             platform::SystemErrorReason(prepared.resultsListError).c_str()),
            {}, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    }
    // An unknown station still leaves the paths above in place; only the list and the label are
    // not updated.
    if (!prepared.stationKnown) {
        platform::ShowMessageBox("Test Station error!", {}, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return;
    }
    ShowStation();
}

void CPropertyPage_VLMP::ShowStation() {
    // The list shows what Set Param, a stored configuration or another program last made the
    // station, not only what was chosen here.
    m_StationList->setCurrentIndex(m_Station);
    m_StationLabel->SetText(
        platform::Format("%s Mode", CSlotJobRecords::StationWord(m_Station).c_str()));
}

// Fills the visible labels and the hidden numbered list from param.ini, and also writes the
// computed device size back to it. It uses m_Station and m_SourceLabel, so both must be current
// before the call.
void CPropertyPage_VLMP::ShowSetupInfo() {
    m_SetupDetail->clear();
    m_SetupDetail->hide();
    const std::string controller = platform::Trim(ReadParam(param_ini::kControllerType));
    SetLabel(this, kControllerInfo, "Controller :" + controller);
    const bool isBR6120 = platform::StartsWithNoCase(controller, "BR6120");
    const std::string workingOrder = ReadParam(param_ini::kWorkingNo);
    const std::string model = ReadParam(param_ini::kModelName);
    const std::string makeCode = ReadParam(param_ini::kFlhMakeCode);
    std::string flashNumber = ReadParam(param_ini::kFlhNumber);
    const std::string flashId = ReadParam(param_ini::kFlhID);
    const std::string flashType = ReadParam(param_ini::kFlhType);

    // A probed count is used only from 1 to 16; otherwise the configured number stands, for the
    // label and for the capacity below.
    const bool probedCount = m_ProbedFlashCount > 0 && m_ProbedFlashCount <= 16;
    if (probedCount) {
        flashNumber = std::to_string(m_ProbedFlashCount);
    }
    SetLabel(this, kFlashCeInfo, "Flash CE :" + flashNumber);
    SetLabel(this, kFlashInfo,
             "Flash : " + flashType + " " + (m_ProbedFlashId.empty() ? flashId : m_ProbedFlashId));

    std::string firmware;
    if (isBR6120) {
        firmware = platform::Trim(ReadParam(param_ini::kISPMPBinCode));
        // Only the part after the last backslash is shown: "FW\A\code.bin" gives "code.bin". A
        // name without a backslash is shown whole.
        if (const auto slash = firmware.rfind('\\'); slash != std::string::npos) {
            firmware = firmware.substr(slash + 1);
        }
    }
    SetLabel(this, kFirmwareInfo, "Firmware : " + firmware);

    std::uint32_t cap =
        static_cast<std::uint32_t>(platform::TextToInt(ReadParam(param_ini::kFlhCapacity)));
    // The number is read from the file again because flashNumber may already hold the probed
    // count, while the scaling needs the configured one.
    const auto number =
        static_cast<std::uint32_t>(platform::TextToInt(ReadParam(param_ini::kFlhNumber)));
    // Scales the configured capacity to the flashes found: 1024 MB for 4 flashes with 2 probed
    // gives 1024 / 4 * 2 = 512 MB. The test for 0 guards the division, and dividing first drops
    // any remainder before the multiplication.
    if (probedCount && number != 0) {
        cap = cap / number * static_cast<std::uint32_t>(m_ProbedFlashCount);
    }
    if (IsProductConfiguration(gParamIniPath.Get())) {  // never into a spoiled or missing one
        WriteIniText(gParamIniPath.Get(), param_ini::kCurrentDeviceSize,
                     platform::Format("%d", static_cast<int>(cap)));
    }
    const std::string sizeText = SizeText(cap);
    SetLabel(this, kDeviceSizeInfo, "Device Size :" + sizeText);
    const std::string ddrSize = ReadParam(param_ini::kDDRSize);

    const std::string snFile = SerialNumberSettingsFile(m_SerialNumberFilePath);
    const bool barcode = ReadIniNumber(snFile, mptool_setting::kUseBarCode) == 1;
    m_SerialNumberBox->setText(
        StationText(barcode ? std::string("Using Barcode!")
                            : ReadIniText(snFile, mptool_setting::kSerialNum, 20)));
    m_ModelNameBox->setText(StationText(model));

    // The hidden copy of the panel, as numbered lines.
    AddSetupInfoLine(m_SetupDetail, platform::Format("Info Source : %s ", m_SourceLabel.c_str()));
    AddSetupInfoLine(m_SetupDetail, "(1) Working Order : " + workingOrder);
    AddSetupInfoLine(m_SetupDetail, "(2) Controller Type : " + controller);
    if (m_Station == 0) {
        AddSetupInfoLine(m_SetupDetail, "(3) ISP_FW Code : " + firmware);
        return;
    }
    AddSetupInfoLine(m_SetupDetail, "(3) Model Name : " + model);
    AddSetupInfoLine(m_SetupDetail, "(4) ISP_FW Code : " + firmware);
    AddSetupInfoLine(m_SetupDetail, "(5) SSD Total Capacity : " + sizeText);
    AddSetupInfoLine(m_SetupDetail, "      DDR Size : " + ddrSize + " MB");
    AddSetupInfoLine(m_SetupDetail, "(6) Flash MakeCode : " + makeCode);
    AddSetupInfoLine(m_SetupDetail, "(7) Flash Type : " + flashType);
    AddSetupInfoLine(m_SetupDetail, "(8) Flash Number : " + flashNumber);
    AddSetupInfoLine(m_SetupDetail, "(9) Flash ID : " + flashId);
}

// Returns true when the stored station differs from the page's and the page was refreshed for it.
// PrepareStationLogs is the step that takes the new station into m_Station; OnStart stops on true
// so that the operator sees the change.
bool CPropertyPage_VLMP::FollowStationSetting() {
    if (GetTestStation() == m_Station) {
        return false;
    }
    ShowSetupInfo();
    PrepareStationLogs();
    ShowYieldCounters();
    return true;
}

void CPropertyPage_VLMP::OnSelchangeStation() {
    const int selected = m_StationList->currentIndex();
    // The list index is the station number. No selection (-1) or an index above 7 falls back to
    // station 0.
    const int station = selected >= 0 && selected <= 7 ? selected : 0;
    m_Station = station;
    // The choice is stored before PrepareStationLogs runs, because that call sets m_Station anew;
    // an unsaved choice would be replaced by the station stored before. OnStart also comes through
    // here when it changes station between loops.
    WriteIniText(kMPToolSettingPath, mptool_setting::kTestStation,
                 CSlotJobRecords::StationWord(station));
    ShowStation();
    ShowSetupInfo();
    PrepareStationLogs();
    ShowYieldCounters();
}
