// The main page's dialog initialisation, its activation and its captions.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/file_system.h"
#include "platform/name_case.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/station_utils.h"
#include "station_flows/station_log_files.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"
#include "ui/caption_loader.h"
#include "ui/control_ids.h"
#include "ui/param_ini_list.h"
#include "ui/start_boxes.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

constexpr int kBlinkTimer = 6;
// Two ticks a second, from the moment OnInitDialog starts the timer.
constexpr std::uint32_t kBlinkPeriodMs = 500;

struct CaptionKey {
    int id;
    const char* key;
};

// Pairs a control with the key ReadCaption looks up under "Main Function". The key's spelling is
// part of the lookup, IDC_BTN_RESETYEILD and IDC_STATIC_YEILD included. An entry added here is
// picked up by ApplyCaptions without further code.
constexpr CaptionKey kCaptionKeys[] = {
    {kScan, "IDC_BTN_SCAN_VL"},
    {kStart, "IDC_BTN_Start_VL"},
    {kResetCounters, "IDC_BTN_RESETYEILD"},
    {kErrorList, "IDC_BTN_ERROR_LIST"},
    {kSerialNumberLabel, "IDC_STATIC_SN"},
    {kModelNameLabel, "IDC_STATIC_MODELNAME"},
    {kMappingByHub, "IDC_CHK_MAPPING_BY_HUB"},
    {kSetupGroup, "IDC_STATIC_MP_INFO"},
    {kScanAllId, "IDC_CHK_ScanAllID"},
    {kYieldGroup, "IDC_STATIC_YEILD"},
    {kPassLabel, "IDC_STATIC_PASS"},
    {kFailLabel, "IDC_STATIC_FAIL"},
    {kTotalLabel, "IDC_STATIC_TOTAL"},
    {kLockIni, "IDC_CHECK_LockIni_VL"},
    {kMappingByDriveNo, "IDC_CHK_MAPPING_BY_DRIVE_NO"},
    {kMappingLock, "IDC_CHK_MAPPING_LOCK"},
    {kSlotCountLabel, "IDC_STATIC_SLOT_NUM"},
    {kSnSettingButton, "IDC_BTN_SN_SETTING"},
};

// The trimming lets callers compare with "1" or test for empty without caring about blanks around
// the value.
std::string ReadSetting(const IniSetting& setting, std::size_t maxChars = 0) {
    return platform::Trim(ReadIniText(kMPToolSettingPath, setting, maxChars));
}

// Relies on the slot count list holding 8, 16 and 24 in that order. Other counts give index 0, in
// line with the fallback to 8 in LoadStartupSettings.
int SlotCountIndex(int slotCount) {
    return slotCount == 16 ? 1 : slotCount == 24 ? 2 : 0;
}

void SetChecked(QWidget* page, int id, bool checked) {
    FindControl<QCheckBox>(page, id)->setChecked(checked);
}

// Why a file cannot serve as a product configuration ("is missing", ...); null when it can.
const char* ConfigurationFault(const std::string& path) {
    // Tested first so that a folder at this path is reported as one and not with either of the
    // texts below. Each text completes a sentence that begins with the path.
    if (platform::FolderExists(path)) {
        return "is a folder, not a file";
    }
    if (!platform::FileExists(path)) {
        return "is missing";
    }
    return IsProductConfiguration(path) ? nullptr : "is no product configuration";
}

// Why the station settings file cannot be read as one (empty when it can, or when it is missing:
// the station then runs on its defaults and writes the file anew). Nothing can restore it.
std::string StationSettingsFault() {
    const std::string shown = platform::HostPathText(kMPToolSettingPath);
    if (platform::FolderExists(kMPToolSettingPath)) {
        return shown + " is a folder, not the station settings file.";
    }
    if (!platform::FileExists(kMPToolSettingPath)) {
        return {};
    }
    // One [General Info] section, in upper or lower case, is enough for the file to count as
    // station settings; its keys are not checked here.
    for (const std::string& section : platform::GetProfileSectionNames(kMPToolSettingPath)) {
        if (platform::EqualsNoCase(section, mptool_setting::kGeneralInfo)) {
            return {};
        }
    }
    return shown +
           " holds no station settings ([General Info]): the station runs on its defaults and "
           "knows no stored product configuration. Put the station's settings file back.";
}

std::string Join(const std::vector<std::string>& lines, const char* separator) {
    std::string text;
    for (const std::string& line : lines) {
        // The separator goes in only once there is text before it, so "a" and "b" joined by "\r\n"
        // give "a\r\nb", with nothing at either end.
        text += (text.empty() ? "" : separator) + line;
    }
    return text;
}

}  // namespace

// Finds the control's key in the table, reads the caption and sets it on the control. An id
// outside the table uses the key "Unknown". Id 0 has no control to set, so the caption is just
// returned.
QString CPropertyPage_VLMP::LoadCaption(int controlId) {
    const char* key = "Unknown";
    for (const CaptionKey& entry : kCaptionKeys) {
        if (entry.id == controlId) {
            key = entry.key;
        }
    }
    const QString caption = ReadCaption("Main Function", key, 260);
    if (controlId != 0) {
        SetControlText(this, controlId, caption);
    }
    return caption;
}

void CPropertyPage_VLMP::ApplyCaptions() {
    for (const CaptionKey& entry : kCaptionKeys) {
        LoadCaption(entry.id);
    }
}

// The order matters: the slot count is loaded before the layout, the product configuration is
// restored before anything reads param.ini, and each list is filled before an entry is selected in
// it. OnSetActive calls this on the first activation of the page.
bool CPropertyPage_VLMP::OnInitDialog() {
    m_Initialised = false;
    LoadStartupSettings();

    // Set first, because RestoreConfiguredProductFile copies to this path and the later reads here
    // go through gParamIniPath.
    gParamIniPath.Set(kDefaultParamIniPath);
    // Before the reload reads param.ini: the panel and the station logs are then those of the
    // configuration the station runs.
    RestoreConfiguredProductFile();
    ReloadStationContext();
    InitErrorCodeMap();
    LayoutMainPage();
    m_Initialised = true;
    m_FirstLayoutDone = true;

    SelectConfiguredEntry();
    m_LockIni->setChecked(ReadSetting(mptool_setting::kLockIniFile) == "1");
    // Called directly to apply the state just loaded to the list. It also writes the state back,
    // so a stored value other than "1" becomes "0".
    OnLockIni();
    SetPageTimer(kBlinkTimer, kBlinkPeriodMs);
    SetChecked(this, kKeepSn, ReadSetting(mptool_setting::kKeepSN) == "1");
    FillStationList();

    // Uses the size array alone; OnSelchangeParamIni later also takes in flash capacity, flash
    // number and the probed flash count.
    FillCapacityList(SortedSizeArray(
        platform::Trim(ReadIniText(gParamIniPath.Get(), param_ini::kAutoCapacitySizeArray, 512))));
    SelectStoredCapacity();

    m_FlashIdMask->setText(QString::fromUtf8(param_ini::kFlhIDMask.text));
    m_FlashIdMask->setText(
        StationText(platform::Trim(ReadIniText(gParamIniPath.Get(), param_ini::kFlhIDMask))));
    SetChecked(this, kShort, ReadSetting(mptool_setting::kShort) == "1");
    FillFlashMapCombos();
    m_DiskArrival->RegisterDiskNotification();

    for (int index = 0; index < kIdentifyRecords; ++index) {
        SetIdentifyRecord(index, SlotIdentifyRecord{});
    }
    SetChecked(this, kDontCareCeNumber, true);
    // Set at the very end: OnSetActive tests it, and once it is true a later activation does not
    // initialise the page again.
    m_DialogInitialised = true;
    return true;
}

void CPropertyPage_VLMP::LoadStartupSettings() {
    const int slotNumber = ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);
    // Only 16 and 24 are taken over; a missing, zero or odd value such as 12 gives 8 slots.
    m_SlotCount = slotNumber == 16 || slotNumber == 24 ? slotNumber : 8;
    m_SlotCountList->setCurrentIndex(SlotCountIndex(m_SlotCount));

    const int mappingType = ReadIniNumber(kMPToolSettingPath, mptool_setting::kMappingType);
    // Type 1 maps by hub and type 2 by drive number. Other values become 0 and leave both boxes
    // unticked.
    gMappingType = mappingType == 1 || mappingType == 2 ? mappingType : 0;
    SetChecked(this, kMappingByHub, mappingType == 1);
    SetChecked(this, kMappingByDriveNo, mappingType == 2);

    const bool locked = ReadIniNumber(kMPToolSettingPath, mptool_setting::kMappingLock) != 0;
    gMappingLock = locked ? 1 : 0;
    SetChecked(this, kMappingLock, locked);
    CreateFolderPath(kAutoMappingFolder);
}

// Copies the stored product configuration over param.ini at start. Whatever goes wrong is
// collected and shown in a single message box, and the start continues in each case.
void CPropertyPage_VLMP::RestoreConfiguredProductFile() {
    std::vector<std::string> problems;
    if (const std::string fault = StationSettingsFault(); !fault.empty()) {
        problems.push_back(fault);
    }
    const std::string iniFilePath = ReadSetting(mptool_setting::kIniFilePath);
    // A file elsewhere is no entry of the list, and was never one the list chose.
    const bool stored = !iniFilePath.empty() &&
                        !ConfiguredListEntry(iniFilePath, platform::WindowsCurrentFolder()).empty();
    bool restored = false;
    if (stored) {
        // The source is checked before the copy, so a missing file or one that is no product
        // configuration cannot overwrite a usable param.ini.
        if (const char* fault = ConfigurationFault(iniFilePath); fault != nullptr) {
            problems.push_back(platform::Format("The stored product configuration %s %s.",
                                                platform::HostPathText(iniFilePath).c_str(),
                                                fault));
        } else if (!CopyConfigurationOver(iniFilePath, kDefaultParamIniPath)) {
            problems.push_back(platform::Format("Cannot copy %s over param.ini.",
                                                platform::HostPathText(iniFilePath).c_str()));
        } else {
            restored = true;
        }
    }
    // Without a restored file the station depends on the param.ini already there, so that one is
    // checked too. If the stored file is missing and param.ini is good, the box shows two lines:
    // the missing file and that the previous param.ini is kept. With no stored file and a good
    // param.ini, this step adds nothing.
    if (!restored) {
        if (const char* fault = ConfigurationFault(kDefaultParamIniPath); fault != nullptr) {
            problems.push_back(platform::Format(
                "%s %s and no stored product configuration replaces it: choose one in the INI "
                "list or make one on Set Param before Start.",
                platform::HostPathText(kDefaultParamIniPath).c_str(), fault));
        } else if (stored) {
            problems.push_back("The previous param.ini is kept.");
        }
    }
    if (!problems.empty()) {
        // Before the window opens: also on stderr, and the start goes on without an answer.
        const CStartBoxes startBoxes;
        platform::ShowMessageBox(Join(problems, "\r\n"), {}, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
    }
}

// Shows the entry of the configuration named in the station settings without loading it;
// RestoreConfiguredProductFile has dealt with the copy. If there is no such entry the selection is
// empty and gParamIniChosenIndex stays as it was.
void CPropertyPage_VLMP::SelectConfiguredEntry() {
    const std::string entry =
        ConfiguredListEntry(ReadSetting(mptool_setting::kIniFilePath), gWorkFolder.Get());
    const int found = entry.empty() ? -1 : FindListEntry(m_ParamIniList, entry);
    m_ParamIniList->setCurrentIndex(found);
    if (found >= 0) {
        gParamIniChosenIndex = found;
    }
}

void CPropertyPage_VLMP::FillStationList() {
    m_StationList->clear();
    for (int number = 1; number <= 8; ++number) {
        const std::string key = platform::Format(mptool_setting::kStationNameFormat, number);
        std::string name = ReadSetting({mptool_setting::kGeneralInfo, key.c_str()}, 512);
        // A station without a stored name is listed by its number, from "01" to "08", so the list
        // has eight entries in every case and GetTestStation's result can serve as the index.
        if (name.empty()) {
            name = platform::Format("%02d", number);
        }
        m_StationList->addItem(StationText(name));
    }
    m_StationList->setCurrentIndex(GetTestStation());
}

// Call after FillCapacityList. Entry 0, "default", stays selected when no capacity is stored or
// the stored one is not offered by the current configuration. OnSelchangeCapacity runs in either
// case, so the rest of the page follows the selection.
void CPropertyPage_VLMP::SelectStoredCapacity() {
    m_CapacityList->setCurrentIndex(0);
    const std::string stored = ReadSetting(mptool_setting::kCapacity);
    if (!stored.empty()) {
        if (const int found = FindListEntry(m_CapacityList, stored); found >= 0) {
            m_CapacityList->setCurrentIndex(found);
        }
    }
    OnSelchangeCapacity();
}

void CPropertyPage_VLMP::FillCapacityList(const std::vector<int>& sizes) {
    m_CapacityList->clear();
    // "default" occupies index 0, so sizes are shifted by one: for 16 and 32, the entry 32 has
    // index 2. An empty size list leaves "default" alone.
    m_CapacityList->addItem(QStringLiteral("default"));
    for (const int size : sizes) {
        m_CapacityList->addItem(QString::number(size));
    }
    m_CapacityList->setCurrentIndex(0);
}

bool CPropertyPage_VLMP::OnSetActive() {
    // Initialisation is put off until the page is first shown.
    if (!m_DialogInitialised) {
        OnInitDialog();
    }
    gActivePage = 1;
    // Index and text are both taken before ReloadStationContext, so that the selection can be put
    // back after it.
    const int selected = m_ParamIniList->currentIndex();
    const QString text = m_ParamIniList->currentText().trimmed();
    ReloadStationContext();
    // The index is reused only if it still holds the same text, ignoring case. An entry that has
    // moved to another index is not searched for.
    if (selected >= 0 && selected < m_ParamIniList->count() &&
        m_ParamIniList->itemText(selected).compare(text, Qt::CaseInsensitive) == 0) {
        m_ParamIniList->setCurrentIndex(selected);
    }
    return CPropertyPage::OnSetActive();
}
