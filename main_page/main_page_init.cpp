// The main page's dialog initialisation, its activation and its captions.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/station_utils.h"
#include "station_flows/station_log_files.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"
#include "ui/caption_loader.h"
#include "ui/control_ids.h"
#include "ui/param_ini_list.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

constexpr int kBlinkTimer = 6;
constexpr std::uint32_t kBlinkPeriodMs = 500;

struct CaptionKey {
    int id;
    const char* key;
};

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

std::string ReadSetting(const IniSetting& setting, std::size_t maxChars = 0) {
    return platform::Trim(ReadIniText(kMPToolSettingPath, setting, maxChars));
}

int SlotCountIndex(int slotCount) {
    return slotCount == 16 ? 1 : slotCount == 24 ? 2 : 0;
}

void SetChecked(QWidget* page, int id, bool checked) {
    FindControl<QCheckBox>(page, id)->setChecked(checked);
}

}  // namespace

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

bool CPropertyPage_VLMP::OnInitDialog() {
    m_Initialised = false;
    LoadStartupSettings();

    gParamIniPath.Set(kDefaultParamIniPath);
    ReloadStationContext();
    InitErrorCodeMap();
    LayoutMainPage();
    m_Initialised = true;
    m_FirstLayoutDone = true;

    RestoreConfiguredProductFile();
    m_LockIni->setChecked(ReadSetting(mptool_setting::kLockIniFile) == "1");
    OnLockIni();
    SetPageTimer(kBlinkTimer, kBlinkPeriodMs);
    SetChecked(this, kKeepSn, ReadSetting(mptool_setting::kKeepSN) == "1");
    FillStationList();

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
    m_DialogInitialised = true;
    return true;
}

void CPropertyPage_VLMP::LoadStartupSettings() {
    const int slotNumber = ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);
    m_SlotCount = slotNumber == 16 || slotNumber == 24 ? slotNumber : 8;
    m_SlotCountList->setCurrentIndex(SlotCountIndex(m_SlotCount));

    const int mappingType = ReadIniNumber(kMPToolSettingPath, mptool_setting::kMappingType);
    gMappingType = mappingType == 1 || mappingType == 2 ? mappingType : 0;
    SetChecked(this, kMappingByHub, mappingType == 1);
    SetChecked(this, kMappingByDriveNo, mappingType == 2);

    const bool locked = ReadIniNumber(kMPToolSettingPath, mptool_setting::kMappingLock) != 0;
    gMappingLock = locked ? 1 : 0;
    SetChecked(this, kMappingLock, locked);
    CreateFolderPath(kAutoMappingFolder);
}

void CPropertyPage_VLMP::RestoreConfiguredProductFile() {
    const std::string iniFilePath = ReadSetting(mptool_setting::kIniFilePath);
    const std::string workFolder = gWorkFolder.Get();
    const std::string entry = ConfiguredListEntry(iniFilePath, workFolder);
    const int found = entry.empty() ? -1 : FindListEntry(m_ParamIniList, entry);
    m_ParamIniList->setCurrentIndex(found);
    if (found < 0) {
        return;
    }
    gParamIniChosenIndex = found;
    if (!CopyConfigurationOver(iniFilePath, workFolder + "param.ini")) {
        platform::ShowMessageBox(platform::Format(
            "Cannot copy %s over param.ini; the previous param.ini is kept.", iniFilePath.c_str()));
    }
}

void CPropertyPage_VLMP::FillStationList() {
    m_StationList->clear();
    for (int number = 1; number <= 8; ++number) {
        const std::string key = platform::Format(mptool_setting::kStationNameFormat, number);
        std::string name = ReadSetting({mptool_setting::kGeneralInfo, key.c_str()}, 512);
        if (name.empty()) {
            name = platform::Format("%02d", number);
        }
        m_StationList->addItem(StationText(name));
    }
    m_StationList->setCurrentIndex(GetTestStation());
}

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
    m_CapacityList->addItem(QStringLiteral("default"));
    for (const int size : sizes) {
        m_CapacityList->addItem(QString::number(size));
    }
    m_CapacityList->setCurrentIndex(0);
}

bool CPropertyPage_VLMP::OnSetActive() {
    if (!m_DialogInitialised) {
        OnInitDialog();
    }
    gActivePage = 1;
    const int selected = m_ParamIniList->currentIndex();
    const QString text = m_ParamIniList->currentText().trimmed();
    ReloadStationContext();
    if (selected >= 0 && selected < m_ParamIniList->count() &&
        m_ParamIniList->itemText(selected).compare(text, Qt::CaseInsensitive) == 0) {
        m_ParamIniList->setCurrentIndex(selected);
    }
    return CPropertyPage::OnSetActive();
}
