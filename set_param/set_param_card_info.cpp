// The card read-out of Create Ini: the first drive on a tester that answers gives the page its
// flash, capacity, DDR size and SATA speed, and its flash is selected in the Flash list.
#include <memory>

#include "file_formats/param_ini_keys.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "set_param/flash_list.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"

using namespace set_param_ids;

namespace {

// The last valid index, not a count: the loops run from 0 to 24 inclusive, 25 entries.
constexpr int kLastTesterNumber = 24;

// The drive's flash type by the first of its type flags that is set.
std::string FlashTypeOf(const CSlotDevice& card) {
    // Order decides when several flags are set: the entries with a page size come before plain MLC
    // and SLC, so a drive with both MLC_8K and MLC set is reported as "MLC_8K". With no flag set
    // the type is empty.
    const std::pair<bool, const char*> types[] = {
        {card.m_FlashTypeTLC_16K, "TLC_16K"}, {card.m_FlashTypeMLC_16K, "MLC_16K"},
        {card.m_FlashTypeSLC_16K, "SLC_16K"}, {card.m_FlashTypeTLC_8K, "TLC_8K"},
        {card.m_FlashTypeMLC_8K, "MLC_8K"},   {card.m_FlashTypeSLC_8K, "SLC_8K"},
        {card.m_FlashTypeMLC_4K, "MLC_4K"},   {card.m_FlashTypeSLC_4K, "SLC_4K"},
        {card.m_FlashTypeMLC_2K, "MLC_2K"},   {card.m_FlashTypeSLC_2K, "SLC_2K"},
        {card.m_FlashTypeMLC, "MLC"},         {card.m_FlashTypeSLC, "SLC"}};
    for (const auto& [set, name] : types) {
        if (set) {
            return name;
        }
    }
    return "";
}

}  // namespace

// A successful search is not enough: at least one entry of devicenum must also be non-zero, or the
// user is told that detection failed. ReadCardInfo relies on the devicenum entries filled here.
bool SetParamLogic::DetectTesters() {
    bool found = m_TesterFinder.DetectSATATesters();
    if (found) {
        found = false;
        for (int number = 0; number <= kLastTesterNumber; ++number) {
            found = found || m_TesterFinder.devicenum[number] != 0;
        }
    }
    if (!found) {
        platform::ShowMessageBox("Detect SATA Tester failed !!!");
    }
    return found;
}

// Tries the testers in index order until one drive answers, copies its data into the page's
// members, then looks the flash up in the list and selects it. False means that no drive answered
// or its flash maker was not recognised; a flash absent from the list still returns true.
bool SetParamLogic::ReadCardInfo() {
    if (!DetectTesters()) {
        return false;
    }
    const std::string fwName = platform::Trim(m_Controls.Text(kFwName));
    bool anyDrive = false;
    std::unique_ptr<CSlotDevice> card;
    std::uint32_t drive = 0;
    // A card that is still held ends the loop, and `drive` then keeps its number for the messages
    // below.
    for (int number = 0; number <= kLastTesterNumber && !card; ++number) {
        drive = m_TesterFinder.devicenum[number];
        if (drive == 0) {
            continue;
        }
        anyDrive = true;
        card = std::make_unique<CSlotDevice>(drive, StationLinkMode(), kBR6120ControllerKind,
                                             m_MPBinCode, 0, 0);
        card->SetTestStation(m_Station);
        card->m_KeepRunningCode = 0;
        // A drive that does not answer is logged and its object dropped, which lets the loop go on
        // to the next tester.
        if (!card->GetCardInfomation(true, m_DevslpPower ? 1 : 0, fwName, false)) {
            AppendMessage(card->m_ErrorMessage);
            AppendMessage(platform::Format("Device-%u Get Info Failed!!!", drive));
            card.reset();
        }
    }
    if (!card) {
        if (!anyDrive) {
            platform::ShowMessageBox("Don't Get SATA Tester!!!");
        }
        return false;
    }
    m_FlashType = FlashTypeOf(*card);
    // The maker has to be resolved before the capacity, count and ID are taken over; on failure
    // the raw codes are logged in hexadecimal and those members keep their earlier values.
    if (!SetFlashMakerName(card->m_FlashMakerCode, card->m_FlashDeviceCode)) {
        AppendMessage(platform::Format("Device-%u, GetFlashMaker() Failed !!!", drive));
        AppendMessage(platform::Format("MakeCode=%02x, DeviceCode=%02x", card->m_FlashMakerCode,
                                       card->m_FlashDeviceCode));
        return false;
    }
    m_FlashCapacityMB = static_cast<int>(card->m_PhysicalSize);
    m_FlashCount = static_cast<int>(card->m_CECount);
    m_FlashID = card->m_FlashIdText;
    m_SataSpeed = card->m_SATAGeneration;
    m_UltraMLC = card->m_UltraMode;
    m_DDRSizeMB = static_cast<int>(card->m_DDRSizeMB);
    // Copied out because the message below needs it after the card object has been destroyed.
    const std::uint32_t channels = card->m_ChannelCount;
    card.reset();

    // The lookup uses the ID and count just read. Index 0 means not found, and the list is then
    // set to position 0.
    const int index = FindFlashRecord(gFlashList, m_FlashID, m_FlashCount, true,
                                      ConfiguredFlashIdCompareLength());
    // Composed before OnFlashSelChange runs, so the text shows what was read from the drive
    // whatever the new selection changes.
    std::string message = platform::Format(
        "Maker:%s\n Type:%s\n ID:%s\n Cap:%d\n FlashNum: %d\n Channel:%d\n flash index: %d",
        m_FlashMaker.c_str(), m_FlashType.c_str(), m_FlashID.c_str(), m_FlashCapacityMB,
        m_FlashCount, static_cast<int>(channels), index);
    if (index == 0) {
        message += ", Not in flash list";
    }
    m_Controls.SetListPos(kFlashList, index);
    OnFlashSelChange();
    platform::ShowMessageBox(message);
    return true;
}
