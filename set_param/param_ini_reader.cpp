// The Set Param page's reader: every control and page field from the active configuration (the
// file gParamIniPath names), each key with the reader's own default.
#include <algorithm>

#include "file_formats/param_ini_keys.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "set_param/flash_list.h"
#include "set_param/param_ini_values.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"

using namespace set_param_ids;
namespace pi = param_ini;

namespace {

constexpr int kFwVersionChars = 5;
constexpr int kMBPerGB = 1024;
constexpr int kMBPerTB = 1048576;

// An image named by the configuration, else the first of the folder's images, else empty.
std::string ImageOrFirstIn(const std::string& configured, const char* folder) {
    if (!configured.empty()) {
        return configured;
    }
    std::vector<platform::FileEntry> found;
    if (platform::FindFiles(std::string(folder) + "*.bin", found)) {
        for (const platform::FileEntry& entry : found) {
            if (!entry.isFolder) {
                return folder + entry.name;
            }
        }
    }
    return "";
}

}  // namespace

// A missing file is reported, but the reading goes on. The station has to be known first, because
// ReadOptions picks sections and boxes by it; the layout comes last, so that it has the final say
// on which controls are shown.
void SetParamLogic::ReadParamIni() {
    const std::string param = gParamIniPath.Get();
    if (!platform::FileExists(param)) {
        platform::ShowMessageBox("Cannot find Param File!!");
    }
    // Cleared before reading so that no value of an earlier configuration stays where this one
    // sets nothing.
    m_FlashCapacityMB = 0;
    m_FlashCount = 0;
    m_FlashID.clear();
    m_SataSpeed = 0;
    m_UltraMLC = false;
    m_DDRSizeMB = 0;
    m_Station = GetTestStation();
    m_Controls.SetListPos(kStationList, m_Station);
    const std::string stationSection = GetStationFolderName(m_Station);
    ReadDeviceAndFlash(param);
    ReadOptions(param, stationSection);
    ReadStationLayout();
}

// Each On... handler is called right after its control is set, so it works on the new selection.
// Swapping the two would let it act on the old one.
void SetParamLogic::ReadDeviceAndFlash(const std::string& param) {
    m_Controls.SetListPos(kControllerList, 0);
    // Only the start of the text counts, in any letter case. The controller list goes to its first
    // item whatever the key holds; the key only decides whether the version characters are read.
    const bool br6120 =
        platform::StartsWithNoCase(TrimmedIniText(param, pi::kControllerType, 39), "BR6120");
    OnControllerChange();
    if (br6120) {
        const std::string version = TrimmedIniText(param, pi::kISPCodeVersion, 254);
        // Bounded by the number of lists and by the text: a version of three characters sets the
        // first three lists and leaves the other two as they are.
        for (int n = 0; n < kFwVersionChars && n < static_cast<int>(version.size()); ++n) {
            // A character the lists do not hold leaves its list as it is.
            if (const std::optional<int> item = VersionItem(version[n])) {
                m_Controls.SetListPos(kFwVersionLists[n], *item);
                OnFwVersionChar(kFwVersionLists[n]);
            }
        }
    }
    m_MPBinCode = ImageOrFirstIn(TrimmedIniText(param, pi::kISPMPBinCode, 259), ".\\FW\\MP\\");
    m_Controls.SetText(kMpBin, m_MPBinCode);
    m_RDTBinCode = ImageOrFirstIn(TrimmedIniText(param, pi::kISPRDTBinCode, 259), ".\\FW\\RDT\\");
    m_Controls.SetText(kBurnInBin, m_RDTBinCode);
    // A speed outside 1-3 leaves the list without a selection.
    const int speed = ReadIniNumber(param, pi::kSATASpeed);
    // The key counts from 1 and the list from 0, so speed 3 selects position 2.
    m_Controls.SetListPos(kSataSpeedList, speed >= 1 && speed <= 3 ? speed - 1 : -1);
    OnSataSpeedChange();
    m_Controls.SetListPos(kDeviceTypeList, DeviceTypeItem(TrimmedIniText(param, pi::kSSDSize, 39)));
    OnDeviceTypeChange();
    const int ddrSize = ReadIniNumber(param, pi::kDDRSize);
    if (ddrSize > 0) {
        m_Controls.SetText(kDdrSize, platform::Format("%d", ddrSize));
    }
    m_Controls.SetText(kWorkingOrder, TrimmedIniText(param, pi::kWorkingNo, 249));
    const std::string model = TrimmedIniText(param, pi::kModelName, 249);
    m_Controls.SetText(kModelName, model.empty() ? "SATA SSD" : model);
    // Only a 1 changes this box and the next one; any other value leaves them as they were instead
    // of clearing them.
    if (ReadIniNumber(param, pi::kScanBardCode) == 1) {
        m_Controls.SetCheck(kScanBarCode, true);
    }
    if (ReadIniNumber(param, pi::kScanWWN) == 1) {
        m_Controls.SetCheck(kScanWwn, true);
    }
    m_Controls.SetCheck(kDevslpControl, ReadIniNumber(param, pi::kDEVSLPEnable) == 1);
    OnDevslpControl();

    const std::string flashId = TrimmedIniText(param, pi::kFlhID, 259);
    const std::size_t compareLength = ConfiguredFlashIdCompareLength();
    // Searched with the configured flash number first, then with 0 in its place if that found
    // nothing. Position 0 is the "Unknown" record and doubles as "not found", so a flash that
    // neither search finds selects "Unknown".
    int item = FindFlashRecord(gFlashList, flashId, ReadIniNumber(param, pi::kFlhNumber), false,
                               compareLength);
    if (item == 0) {
        item = FindFlashRecord(gFlashList, flashId, 0, false, compareLength);
    }
    m_Controls.SetListPos(kFlashList, item);
    OnFlashSelChange();
    int capacityMB = ReadIniNumber(param, pi::kFlhCapacity);
    // A device size other than 0 takes precedence over the flash capacity. The text is set after
    // OnFlashSelChange so that the configuration has the last word on it.
    if (const int deviceSize = ReadIniNumber(param, pi::kCurrentDeviceSize); deviceSize != 0) {
        capacityMB = deviceSize;
    }
    if (capacityMB > 0) {
        // The keys hold MB and the division drops the remainder: 2097152 shows as "2TB", 512000 as
        // "500GB" and 1048575 as "1023GB".
        m_Controls.SetText(kCapacity, capacityMB / kMBPerTB >= 1
                                          ? platform::Format("%dTB", capacityMB / kMBPerTB)
                                          : platform::Format("%dGB", capacityMB / kMBPerGB));
    }
    const std::string setSize = TrimmedIniText(param, pi::kSetSSDSize, 19);
    // The text and the check mark are both in place before OnSetSsdSize runs, as the handler works
    // from the finished state.
    if (!setSize.empty() && setSize != "0") {
        m_Controls.SetText(kSsdSize, setSize);
        m_Controls.SetCheck(kSetSsdSize, true);
        m_Controls.Show(kSetSsdSize, true);
        OnSetSsdSize();
    }
}

void SetParamLogic::ReadStationLayout() {
    m_Controls.SetListPos(kStationList, m_Station);
    // Here the three boxes are hidden after OnStationChange, so its layout cannot bring them back.
    // This branch returns without calling OnSelfBurnInPreTest.
    if (m_Station == kRDTResult) {
        OnStationChange();
        for (const int id : {kForceToErase, kOnlyUpgradeIc, kUseSameSerialNum}) {
            m_Controls.Show(id, false);
        }
        return;
    }
    // The other way round from the branch above: these controls are set before OnStationChange, so
    // whatever the handler does to the same controls prevails.
    if (m_Station == kEraseAll) {
        m_Controls.Show(kForceToErase, true);
        for (const int id :
             {kOnlyUpgradeIc, kUseSameSerialNum, kCapacityLabel, kCapacity, kCapacityUnit,
              kDeviceTypeLabel, kDeviceTypeList, kDdrSizeLabel, kDdrSize, kDdrSizeUnit,
              kSataSpeedLabel, kSataSpeedList, kSetSsdSize, kSsdSize, kSsdSizeUnit}) {
            m_Controls.Show(id, false);
        }
        m_Controls.Enable(kModelName, false);
    }
    OnStationChange();
    OnSelfBurnInPreTest();
}

void SetParamLogic::OnDevslpControl() {
    m_DevslpPower = m_Controls.IsChecked(kDevslpControl);
}

void SetParamLogic::OnSataSpeedEnable() {
    m_Controls.Enable(kSataSpeedList, m_Controls.IsChecked(kSataSpeedBox));
}
