// The Set Param page's small handlers.
#include <string>

#include "file_formats/param_ini_keys.h"
#include "platform/text.h"
#include "set_param/flash_list.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "tester_link/link_globals.h"

using namespace set_param_ids;

namespace {

constexpr std::size_t kFwNameFirstChar = 3;  // after "SBF"
constexpr int kUltraMLCLetter = 30;          // "U" in the version lists

// The SSD size text of each Device Type position.
constexpr const char* kDeviceTypeSizes[] = {"2.5\"",  "1.8\"",         "Module",  "CFast",
                                            "mSATA",  "BGA_NAND_uSSD", "M.2",     "Module",
                                            "Module", "Module",        "2.5 Lite"};
constexpr int kCFastPosition = 3;

}  // namespace

// The list's place in kFwVersionLists decides which character of the firmware name it sets: the
// third list (index 2) sets character 5, as the first three stay "SBF". An id outside the array
// changes nothing.
void SetParamLogic::OnFwVersionChar(int listId) {
    for (std::size_t index = 0; index < std::size(kFwVersionLists); ++index) {
        if (kFwVersionLists[index] != listId) {
            continue;
        }
        const int position = m_Controls.ListPos(listId);
        const std::vector<std::string> entries = m_Controls.ListItems(listId);
        std::string name = m_Controls.Text(kFwNameText);
        const std::size_t at = kFwNameFirstChar + index;
        // With no selection or an empty entry the name keeps its old character, but the flag
        // further down is still worked out.
        if (position >= 0 && position < static_cast<int>(entries.size()) &&
            !entries[position].empty()) {
            // The lists may be set in any order, so a short name is padded with blanks first:
            // "SBF" and index 2 give six characters, two of them blanks before the new letter.
            if (name.size() <= at) {
                name.resize(at + 1, ' ');
            }
            name[at] = entries[position][0];
            m_Controls.SetText(kFwNameText, name);
        }
        // Only the second list touches the flag, and it needs the first controller as well; any
        // other position, -1 included, clears it.
        if (listId == kFwVersionLists[1]) {
            m_UltraMLC = m_Controls.ListPos(kControllerList) == 0 && position == kUltraMLCLetter;
        }
    }
}

void SetParamLogic::OnUseSameSerialNum() {
    m_Controls.LoadCaption(kSerialNumLabel,
                           m_Controls.IsChecked(kUseSameSerialNum) ? kAltFixedSerialNum : 0);
}

void SetParamLogic::OnScanBarCode() {
    if (m_Controls.IsChecked(kScanBarCode)) {
        m_Controls.SetCheck(kUseSameSerialNum, false);
        m_Controls.Enable(kUseSameSerialNum, false);
        // Called after the box is cleared, because the handler reads the box to choose the serial
        // number caption.
        OnUseSameSerialNum();
        m_Controls.Enable(kSerialNum, false);
    } else {
        // The box is enabled again but stays unticked; its state before the scan option is not
        // kept.
        EnableAll({kUseSameSerialNum, kSerialNum}, true);
    }
}

void SetParamLogic::OnSataSpeedChange() {
    // Speeds count from 1, so the first entry gives 1 and no selection gives 0.
    m_SataSpeed = m_Controls.ListPos(kSataSpeedList) + 1;
}

void SetParamLogic::OnDeviceTypeChange() {
    m_Controls.SetCheck(kUsePartialSize, false);
    const int position = m_Controls.ListPos(kDeviceTypeList);
    // The position indexes an array of eleven sizes, so only 0 to 10 pass; otherwise size, DDR and
    // model name stay as they were, though partial size is already cleared.
    if (position < 0 || position >= static_cast<int>(std::size(kDeviceTypeSizes))) {
        return;
    }
    m_SSDSize = kDeviceTypeSizes[position];
    m_Controls.SetText(kDdrSize, "32");
    m_Controls.SetText(kModelName, position == kCFastPosition ? "CFast" : "SATA SSD");
}

void SetParamLogic::OnSetSsdSize() {
    ShowAll({kSsdSize, kSsdSizeUnit}, m_Controls.IsChecked(kSetSsdSize));
}

void SetParamLogic::OnBoardTypeChange() {
    const bool boardStation =
        m_Station == kRDT || m_Station == kMP || m_Station == kReMP || m_Station == kEraseMP;
    if (!boardStation || !m_Controls.IsEnabled(kBoardTypeList)) {
        return;
    }
    // Written at once, not through Save; a failed write is not reported.
    WriteIniText(gParamIniPath.Get(), param_ini::kMPBoardType,
                 platform::Format("%d", m_Controls.ListPos(kBoardTypeList)));
}

void SetParamLogic::OnChCeMapEnable() {
    const bool enabled = m_Controls.IsChecked(kCeMapEnable);
    EnableCeMap(enabled);
    // The loop condition includes the box state, so ticks are removed only on switching the map
    // off; switching it on ticks nothing.
    for (int ce = 0; !enabled && ce < kCesPerChannel; ++ce) {
        m_Controls.SetCheck(kCh0FirstCe + ce, false);
        m_Controls.SetCheck(kCh1FirstCe + ce, false);
    }
}

bool SetParamLogic::SetFlashMakerName(std::uint8_t makerCode, std::uint8_t /*deviceCode*/) {
    const std::optional<std::string> name = FlashMakerNameByCode(makerCode);
    // An unknown code leaves m_FlashMaker at its previous value, so callers must look at the
    // result.
    if (!name) {
        AppendMessage("UnKnown Flash Maker Code.");
        return false;
    }
    m_FlashMaker = *name;
    return true;
}

void SetParamLogic::AppendMessage(const std::string& text) {
    std::vector<std::string> lines = m_Controls.ListItems(kMessageList);
    // The list shows one line per entry: the line end the entry carried is not shown.
    lines.push_back(text);
    m_Controls.SetListItems(kMessageList, lines);
    // Selects the line just added: with five lines the position is 4.
    m_Controls.SetListPos(kMessageList, static_cast<int>(lines.size()) - 1);
}

void SetParamLogic::ClearMessages() {
    m_Controls.SetListItems(kMessageList, {});
}
