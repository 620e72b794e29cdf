// The main page's settings controls: each writes its key the moment it changes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "dialogs/error_code_list_dlg.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping.h"
#include "ui/control_ids.h"
#include "ui/param_ini_list.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

// Carries changes from the page's controls into the ini files and restores the flash-map choices
// from them. Setting handlers read their control and write its key at once through WriteSetting,
// except the flash ID mask, which goes to the current param.ini. The flash lists form a chain: the
// folder's files fill the first, and the "Cfg Type" entry of the selected file fills the second,
// so a stored choice has to be restored in that order. The three mapping boxes are treated as one
// group, read together and written back together.
void WriteSetting(const IniSetting& setting, const std::string& value) {
    WriteIniText(kMPToolSettingPath, setting, value);
}

std::string ReadSetting(const IniSetting& setting) {
    return platform::Trim(ReadIniText(kMPToolSettingPath, setting, 260));
}

// Gives an empty text when nothing is selected, which the flash-map handlers take as "no choice
// yet".
std::string SelectedText(const QComboBox* list) {
    return list->currentIndex() < 0 ? std::string{} : list->currentText().trimmed().toStdString();
}

// The id must name a check box on this page, as the result is used directly.
bool IsChecked(const QWidget* page, int id) {
    return FindControl<QCheckBox>(page, id)->isChecked();
}

}  // namespace

int CPropertyPage_VLMP::FindListEntry(const QComboBox* list, const std::string& text) {
    std::vector<std::string> entries;
    // Entries are gathered in list order, so the position found can be used as the list's index;
    // callers take a negative result as not found.
    for (int index = 0; index < list->count(); ++index) {
        entries.push_back(list->itemText(index).toStdString());
    }
    return FindEntryByPrefix(entries, text);
}

void CPropertyPage_VLMP::OnSelchangeSlotCount() {
    const int selected = m_SlotCountList->currentIndex();
    // Index 1 gives 16 and index 2 gives 24; any other index, including -1 for no selection, gives
    // 8.
    const int count = selected == 1 ? 16 : selected == 2 ? 24 : 8;
    // Choosing the current count again neither writes the key nor lays the page out anew.
    if (count == m_SlotCount) {
        return;
    }
    m_SlotCount = count;
    WriteSetting(mptool_setting::kSlotNumber, std::to_string(count));
    LayoutMainPage();
}

void CPropertyPage_VLMP::OnSelchangeCapacity() {
    // With no selection this stores an empty text.
    WriteSetting(mptool_setting::kCapacity, SelectedText(m_CapacityList));
}

void CPropertyPage_VLMP::OnChangeFlashIdMask() {
    // A write would make a spoiled or missing param.ini look like a configuration at the next
    // start.
    if (IsProductConfiguration(gParamIniPath.Get())) {
        WriteIniText(gParamIniPath.Get(), param_ini::kFlhIDMask,
                     m_FlashIdMask->text().toStdString());
    }
}

void CPropertyPage_VLMP::FillFlashMapCombos() {
    std::vector<platform::FileEntry> files;
    platform::FindFiles(std::string(kFlashMapFolder) + "*.ini", files);
    m_FlashTypeFileList->clear();
    for (const platform::FileEntry& file : files) {
        if (!file.isFolder) {
            m_FlashTypeFileList->addItem(QString::fromStdString(file.name));
        }
    }
    // An empty folder leaves the stored choices alone, whereas a stored file that is not in the
    // list clears both keys below.
    if (m_FlashTypeFileList->count() == 0) {
        return;
    }
    const int found =
        FindListEntry(m_FlashTypeFileList, ReadSetting(mptool_setting::kFlashTypeFile));
    if (found < 0) {
        WriteSetting(mptool_setting::kFlashTypeFile, "");
        WriteSetting(mptool_setting::kFlashCEType, "");
        return;
    }
    m_FlashTypeFileList->setCurrentIndex(found);
    // Called directly because setCurrentIndex signals no change when the index is already current,
    // as it is for entry 0 once the list has been filled. The CE types must be listed before the
    // stored one is looked up.
    OnSelchangeFlashTypeFile();
    const int ceType = FindListEntry(m_FlashCeTypeList, ReadSetting(mptool_setting::kFlashCEType));
    if (ceType >= 0) {
        m_FlashCeTypeList->setCurrentIndex(ceType);
    } else {
        // The file choice stays valid; just the CE type that this file does not list is dropped.
        WriteSetting(mptool_setting::kFlashCEType, "");
    }
}

void CPropertyPage_VLMP::OnSelchangeFlashTypeFile() {
    const std::string name = SelectedText(m_FlashTypeFileList);
    if (name.empty()) {
        return;
    }
    m_FlashCeTypeList->clear();
    std::string types = platform::Trim(platform::GetProfileString(
        std::string(kFlashMapFolder) + name, "Info", "Cfg Type", "", 260));
    // Semicolons are removed, not used as separators: "A, B;" gives A and B, but "A;B" would give
    // the single entry AB.
    std::erase(types, ';');
    for (const std::string& part : SplitAtBlanksAndCommas(types)) {
        m_FlashCeTypeList->addItem(StationText(part));
    }
    // Adding to an empty list selects its first entry; -1 undoes that, so no CE type counts as
    // chosen until the user or FillFlashMapCombos picks one.
    m_FlashCeTypeList->setCurrentIndex(-1);
}

void CPropertyPage_VLMP::OnSelchangeFlashCeType() {
    const std::string file = SelectedText(m_FlashTypeFileList);
    if (file.empty()) {
        return;
    }
    // The file name is saved here and not when the file is selected, so the stored pair changes
    // once a CE type has been picked. An empty CE type leaves its old key in place.
    WriteSetting(mptool_setting::kFlashTypeFile, file);
    const std::string ceType = SelectedText(m_FlashCeTypeList);
    if (!ceType.empty()) {
        WriteSetting(mptool_setting::kFlashCEType, ceType);
    }
}

void CPropertyPage_VLMP::OnKeepSn() {
    WriteSetting(mptool_setting::kKeepSN, IsChecked(this, kKeepSn) ? "1" : "0");
}

void CPropertyPage_VLMP::OnShort() {
    WriteSetting(mptool_setting::kShort, IsChecked(this, kShort) ? "1" : "0");
}

void CPropertyPage_VLMP::OnCopyButton() {
    // The stored path, the list selection and the chosen index are reset together so that they
    // agree. With the path empty, OnSnSetting writes the names to the current param.ini alone.
    WriteSetting(mptool_setting::kIniFilePath, "");
    m_ParamIniList->setCurrentIndex(-1);
    gParamIniChosenIndex = -1;
}

void CPropertyPage_VLMP::OnErrorList() {
    CErrorCodeListDlg dialog(this);
    dialog.exec();
}

void CPropertyPage_VLMP::OnMappingCheckBox(int controlId) {
    // Taken after the click, so the clicked box already shows its new state. The handler may
    // change the other boxes through this struct, which is why all three are written back.
    MappingCheckBoxes boxes{IsChecked(this, kMappingByHub), IsChecked(this, kMappingByDriveNo),
                            IsChecked(this, kMappingLock)};
    if (controlId == kMappingByHub) {
        OnMappingByHub(boxes);
    } else if (controlId == kMappingByDriveNo) {
        OnMappingByDriveNo(boxes);
    } else {
        OnMappingLock(boxes);
    }
    FindControl<QCheckBox>(this, kMappingByHub)->setChecked(boxes.mappingByHub);
    FindControl<QCheckBox>(this, kMappingByDriveNo)->setChecked(boxes.mappingByDriveNo);
    FindControl<QCheckBox>(this, kMappingLock)->setChecked(boxes.mappingLock);
}
