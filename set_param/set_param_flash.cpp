// The flash list on the page: building it and taking a selected record into the page.
#include "file_formats/flash_id_text.h"
#include "file_formats/param_ini_keys.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "set_param/flash_list.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "tester_link/link_globals.h"

using namespace set_param_ids;

// Replaces gFlashList and the entries of the page's list together, because OnFlashSelChange uses
// the position in one as the index into the other.
void SetParamLogic::BuildFlashList(const std::string& imagePath, bool listAll,
                                   const std::string& idFilter) {
    // The leading :: is needed, as the member function hides the free function of the same name.
    FlashListBuild build =
        ::BuildFlashList(FlashListSourceFromSettings(imagePath), listAll, idFilter);
    gFlashList = std::move(build.records);
    m_Controls.SetListItems(kFlashList, build.items);
    if (!build.failure.empty()) {
        platform::ShowMessageBox(build.failure);
    }
    // The member and the field are cleared together, so the page does not show a path that is no
    // longer used.
    if (build.clearMpBin) {
        m_MPBinCode.clear();
        m_Controls.SetText(kMpBin, "");
    }
}

// Position 0 and "nothing selected" skip the record, but the capacity and size texts below are
// still refreshed.
void SetParamLogic::OnFlashSelChange() {
    const int position = m_Controls.ListPos(kFlashList);
    if (position > 0 && position < static_cast<int>(gFlashList.size())) {
        const mpbin::FlashRecord& record = gFlashList[position];
        m_FlashType = GetFlashTypeName(record.type);
        m_FlashMaker = GetMakerName(record.makerCode);
        m_FlashCapacityMB = MapCapacity(false, record.capacityCode);
        m_FlashCount = record.flashNumber;
        m_FlashID = FlashIdText(record.flashId.data());
        m_Controls.SetListPos(kEccList, record.tlcEcc);
        m_Controls.SetListPos(kSlcEccList, record.slcEcc);
        m_Controls.SetText(kTestingLoops, platform::Format("%d", record.tlcTestLoop));
        m_Controls.SetText(kSlcTestingLoops, platform::Format("%d", record.slcTestLoop));
        // This percentage is itself the list position. The RDT one moves up by one unless it is 0:
        // a value of 3 selects position 4.
        m_Controls.SetListPos(kMaxBadList, record.maxBadPercent);
        // "Auto" (position 1) is never chosen from a record.
        m_Controls.SetListPos(kRdtMaxBadList,
                              record.rdtMaxBadPercent == 0 ? 0 : record.rdtMaxBadPercent + 1);
    }
    // Must follow the record block: a nonzero configured size replaces the capacity taken from the
    // record.
    const int configuredSize = ReadIniNumber(gParamIniPath.Get(), param_ini::kCurrentDeviceSize);
    if (configuredSize != 0) {
        m_FlashCapacityMB = configuredSize;
    }
    m_Controls.SetText(kCapacity, CapacityText(m_FlashCapacityMB));
    if (m_Controls.IsChecked(kSetSsdSize)) {
        // Without a matching user size the field keeps its text.
        if (const std::optional<int> size = UserSizeGB(m_FlashCapacityMB)) {
            m_Controls.SetText(kSsdSize, platform::Format("%d", *size));
        }
    }
}

// Lists without an ID filter and asks no drive. Both buttons are off during the build, so neither
// can start a second one.
void SetParamLogic::OnManual() {
    m_Controls.Enable(kDetect, false);
    m_Controls.Enable(kManual, false);
    BuildFlashList(m_MPBinCode, true, "");
    m_Controls.Enable(kDetect, true);
    m_Controls.Enable(kManual, true);
}
