// The main page's product configuration list: rebuilt by flash ID, chosen, locked.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"
#include "ui/param_ini_list.h"
#include "ui/station_text.h"

namespace {

// Reads through gParamIniPath at call time, so a call made after OnSelchangeParamIni has copied a
// new file returns that file's values.
std::string ReadParam(const IniSetting& setting, std::size_t maxChars) {
    return platform::Trim(ReadIniText(gParamIniPath.Get(), setting, maxChars));
}

}  // namespace

// Rebuilds the list from the vendor folder that the maker code points to. The outcome depends on
// the probe: before one, an entry is only displayed; after one, a match is loaded through
// OnSelchangeParamIni, and no match leaves param.ini alone. The mask is checked only when a flash
// ID was read, and a bad mask returns before the list is touched.
void CPropertyPage_VLMP::ListParamIniByFlashId() {
    const std::string id = m_ProbedFlashId;
    const std::string iniFilePath =
        platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kIniFilePath, 259));
    const std::string makerCode = MakerCodeFor(id, m_FlashProbeDone, iniFilePath);

    std::string mask;
    if (!id.empty()) {
        mask = m_FlashIdMask->text().toStdString();
        if (const std::string problem = CheckFlashIdMask(mask); !problem.empty()) {
            platform::ShowMessageBox(problem);
            return;
        }
    }

    const std::string vendorFolder = VendorFolderOfMakerCode(makerCode);
    const std::vector<std::string> files = ListConfigurationFiles(vendorFolder);
    // The current index has to be read here, because clear() below resets it to -1.
    const ConfigurationChoice choice =
        ChooseConfigurations(files, id, mask, m_ParamIniList->currentIndex());
    m_ParamIniList->clear();
    for (const std::string& entry : choice.entries) {
        m_ParamIniList->addItem(QString::fromStdString(entry));
    }
    // Without a probe nothing is copied and gParamIniChosenIndex keeps its value; the selection is
    // for display only.
    if (!m_FlashProbeDone) {
        m_ParamIniList->setCurrentIndex(choice.selection);
        return;
    }
    if (choice.matched) {
        m_ParamIniList->setCurrentIndex(choice.selection);
        OnSelchangeParamIni();
        return;
    }
    // Only a stored configuration made for the drives' flash replaces the active one; without
    // one the list shows the configuration in use and the operator is told.
    const std::string current = ConfiguredListEntry(iniFilePath, gWorkFolder.Get());
    const int shown = current.empty() ? -1 : FindListEntry(m_ParamIniList, current);
    m_ParamIniList->setCurrentIndex(shown);
    gParamIniChosenIndex = shown;
    platform::ShowMessageBox(platform::Format(
        "No stored product configuration in %s is made for the drives' flash ID (%s): param.ini "
        "is kept.",
        platform::HostPathText(".\\" + vendorFolder).c_str(),
        id.empty() ? "none read" : id.c_str()));
}

// Makes the selected entry the active configuration: check it, copy it over param.ini, record it
// in the station settings, then refresh what the page derives from param.ini. Both ways of
// refusing a file go through keepActive, which tells the operator and restores the former index.
void CPropertyPage_VLMP::OnSelchangeParamIni() {
    const int selected = m_ParamIniList->currentIndex();
    const int previous = gParamIniChosenIndex;
    gParamIniChosenIndex = selected;
    if (selected < 0) {
        return;
    }
    const std::string name = m_ParamIniList->itemText(selected).trimmed().toStdString();
    const auto keepActive = [&](const char* why) {
        platform::ShowMessageBox(
            platform::Format(why, platform::HostPathText(".\\" + name).c_str()));
        // The list may have been rebuilt shorter since that index was stored: a former index of 5
        // in a list of 3 entries selects nothing (-1).
        gParamIniChosenIndex = previous;
        m_ParamIniList->setCurrentIndex(previous < m_ParamIniList->count() ? previous : -1);
    };
    // A file that is gone is left to the copy, which says so.
    if (platform::FileExists(".\\" + name) && !IsProductConfiguration(".\\" + name)) {
        keepActive("%s is no product configuration; the previous param.ini is kept.");
        return;
    }

    // The stored file replaces the active one whole or not at all: a failed copy keeps the old
    // param.ini, and the list goes back to the entry that file came from.
    gParamIniPath.Set(GetDefaultParamPath());
    if (!CopyConfigurationOver(".\\" + name, GetDefaultParamPath())) {
        keepActive("Cannot copy %s over param.ini; the previous param.ini is kept.");
        return;
    }
    // Recorded only once the copy has succeeded. RestoreConfiguredProductFile reads this path at
    // the next start and copies the same file again.
    WriteIniText(kMPToolSettingPath, mptool_setting::kIniFilePath, gWorkFolder.Get() + name);

    ShowSetupInfo();
    PrepareStationLogs();

    const std::vector<int> sizes = CapacityChoices(
        ReadParam(param_ini::kAutoCapacitySizeArray, 511),
        platform::TextToUnsigned(ReadParam(param_ini::kFlhCapacity, 39), 10),
        platform::TextToUnsigned(ReadParam(param_ini::kFlhNumber, 39), 10), m_ProbedFlashCount);
    // The list must be filled before SelectStoredCapacity, which searches its entries for the
    // stored capacity.
    FillCapacityList(sizes);
    SelectStoredCapacity();

    // ListParamIniByFlashId takes its mask from this field, so the next rebuild matches with the
    // mask of the configuration just loaded.
    m_FlashIdMask->setText(StationText(ReadParam(param_ini::kFlhIDMask, 254)));
}

void CPropertyPage_VLMP::OnDropdownParamIni() {
    ListParamIniByFlashId();
    // Read after the rebuild, since a matching entry may just have changed gParamIniChosenIndex.
    // An index beyond the new list shows no selection.
    m_ParamIniList->setCurrentIndex(
        gParamIniChosenIndex < m_ParamIniList->count() ? gParamIniChosenIndex : -1);
}

// The lock disables the combo box and stores the state; ListParamIniByFlashId and
// OnSelchangeParamIni do not test it.
void CPropertyPage_VLMP::OnLockIni() {
    const bool locked = m_LockIni->isChecked();
    m_ParamIniList->setEnabled(!locked);
    WriteIniText(kMPToolSettingPath, mptool_setting::kLockIniFile, locked ? "1" : "0");
}
