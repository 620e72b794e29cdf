// The writer's content taken from the page on the window's thread: the fields, the controls'
// states, the lists whose text may be typed selected again as the writer sees them, and the flash
// values of the selected record.
#include "dialogs/sn_setting_rules.h"
#include "file_formats/flash_id_text.h"
#include "platform/text.h"
#include "set_param/flash_list.h"
#include "set_param/param_ini_values.h"
#include "set_param/param_ini_writer.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"

using namespace set_param_ids;

namespace {

constexpr int kSerialNumDigits = 20;
// A position in the Device Type list, so inserting or reordering items there means changing this
// number too.
constexpr int kLiteDeviceType = 10;
constexpr int kMaxFixedTemperature = 100;

// The record of a list position; the "Unknown" record for position 0, for a position the list
// does not have, and while no list was built.
const mpbin::FlashRecord& SelectedRecord(int position) {
    static const mpbin::FlashRecord kUnknown;
    return position > 0 && position < static_cast<int>(gFlashList.size()) ? gFlashList[position]
                                                                          : kUnknown;
}

}  // namespace

// For lists where having no selection (a negative position) counts as the first item.
int SetParamLogic::ListPosOrFirst(int id) const {
    const int position = m_Controls.ListPos(id);
    return position < 0 ? 0 : position;
}

// The text in the field wins over the selection, as it may have been typed; the selected item's
// text is used only when the field is empty. The list is then moved to the item found, so the page
// shows what will be written. An empty list gives 0.
int SetParamLogic::SelectListByText(int id) {
    const std::vector<std::string> items = m_Controls.ListItems(id);
    std::string text = m_Controls.Text(id);
    const int position = m_Controls.ListPos(id);
    if (text.empty() && position >= 0 && position < static_cast<int>(items.size())) {
        text = items[position];
    }
    const int item = items.empty() ? 0 : ItemOfText(items, text);
    m_Controls.SetListPos(id, item);
    return item;
}

int SetParamLogic::TrimmedNumber(int id) const {
    return platform::TextToInt(platform::Trim(m_Controls.Text(id)));
}

// Not a pure read: it can fill in the serial-number members, move list selections and uncheck the
// temperature box, so that the page and the content agree. TakeFlash has to come before the other
// Take... calls, because it sets flashKnown, which decides whether they run.
ParamIniContent SetParamLogic::TakeParamIniContent(IniSeed seed) {
    ParamIniContent content;
    content.target = platform::Trim(m_Controls.Text(kPath));
    content.seed = seed;
    content.station = m_Station;
    content.workingNo = m_WorkingNo;
    content.modelName = m_ModelName;
    // With no serial number yet, a full 20-digit range is set up in the page's own members:
    // nineteen zeros and a 1 as the start, twenty nines as the end and twenty # as the mask. The
    // date type and position keep their values, with the date itself switched off.
    if (m_SerialNum.empty()) {
        m_SerialNum = std::string(kSerialNumDigits - 1, '0') + "1";
        m_SerialNumEnd = std::string(kSerialNumDigits, '9');
        m_SerialNumMask = std::string(kSerialNumDigits, '#');
        m_SerialNumLength = kSerialNumDigits;
        m_SerialNumAddDate = false;
    }
    // Determined again at this moment, so the content carries the path that applies now and not
    // the one found when the page was read.
    m_SNSettingFile = ActiveSerialNumberSettingsFile();
    content.serialNum = m_SerialNum;
    content.serialNumEnd = m_SerialNumEnd;
    content.serialNumMask = m_SerialNumMask;
    content.serialNumLength = m_SerialNumLength;
    content.serialNumAddDate = m_SerialNumAddDate;
    content.serialNumDateType = m_SerialNumDateType;
    content.serialNumDatePos = m_SerialNumDatePos;
    content.serialSettingsFile = m_SNSettingFile;
    TakeFlash(content);
    // The writer stops at an unknown flash: the lists it would have read keep their selection.
    if (content.flashKnown) {
        TakeDeviceAndOptions(content);
        TakeRdtAndOthers(content);
    }
    return content;
}

void SetParamLogic::TakeFlash(ParamIniContent& content) {
    // No selection writes from the first item, "Unknown", which stops the writer.
    const mpbin::FlashRecord& record = SelectedRecord(ListPosOrFirst(kFlashList));
    // Compared by address, which covers the first item, no selection and a position beyond the
    // list in one test.
    if (&record == &SelectedRecord(0)) {
        m_FlashType.clear();
        m_FlashMaker.clear();
        m_FlashCapacityMB = 0;
        m_FlashCount = 0;
        m_FlashID.clear();
    } else {
        m_FlashType = GetFlashTypeName(record.type);
        m_FlashMaker = GetMakerName(record.makerCode);
        // Loaded afresh from the record on every call. The scaling below overwrites these members,
        // and without the reload a second save would scale the already scaled count.
        m_FlashCapacityMB = MapCapacity(false, record.capacityCode);
        m_FlashCount = record.flashNumber;
        m_FlashID = FlashIdText(record.flashId.data());
    }
    // A listed record whose capacity code maps to 0 counts as unknown too. The early return also
    // protects the division below from a zero divisor.
    content.flashKnown = m_FlashCapacityMB != 0;
    if (!content.flashKnown) {
        return;
    }
    // The flash count grows with the entered capacity: a record of 262144 MB with 4 flashes and an
    // entry of 524288 MB gives ratio 2 and count 8. The result is cut to a whole number, so 2
    // flashes at ratio 0.75 give 1. An entry that yields no capacity counts as 0 MB and gives
    // count 0, with flashKnown still true.
    const int totalMB = TotalCapacityMB(m_Controls.Text(kCapacity)).value_or(0);
    const float ratio = static_cast<float>(totalMB) / static_cast<float>(m_FlashCapacityMB);
    m_FlashCount = static_cast<int>(static_cast<float>(m_FlashCount) * ratio);
    // Replaced only now, since the ratio needed the record's own capacity.
    m_FlashCapacityMB = totalMB;
    content.flashType = m_FlashType;
    content.flashMaker = m_FlashMaker;
    content.flashId = m_FlashID;
    content.flashCapacityMB = m_FlashCapacityMB;
    content.flashCount = m_FlashCount;
    content.mpBinType = record.mpBinType.substr(0, 4);
    content.rdtBinType = record.rdtBinType.substr(0, 4);
}

// Mixes two sources: the m_ members hold what was last stored in them, while the boxes and lists
// are asked at this moment. A control that is represented by a member here must have updated it
// before this runs.
void SetParamLogic::TakeDeviceAndOptions(ParamIniContent& content) {
    content.sataSpeed = m_SataSpeed;
    content.mpBinCode = m_MPBinCode;
    content.rdtBinCode = m_RDTBinCode;
    content.ssdSize = m_SSDSize;
    content.industrial = m_Controls.IsChecked(kIndustrialCheck);
    content.boardType = ListPosOrFirst(kBoardTypeList);

    content.forceToErase = m_ForceToErase;
    content.devslpControl = m_Controls.IsChecked(kDevslpControl);
    content.putThermalSensor = m_Controls.IsChecked(kPutThermalSensor);
    content.ddrSizeMB = m_DDRSizeMB;
    content.onlyUpgradeIc = m_Controls.IsChecked(kOnlyUpgradeIc);
    content.useSameSerialNum = m_Controls.IsChecked(kUseSameSerialNum);
    content.setSsdSizeGB = m_SetSSDSizeGB;
    content.checkBurnInMark = m_CheckBurnInMark;
    content.burnInPreTest = m_BurnInPreTest;
    content.checkSelfBurnInTable = m_Controls.IsChecked(kCheckSelfBurnInTable);
    content.usePartialSize = m_Controls.IsChecked(kUsePartialSize);
    content.liteDevice = m_Controls.ListPos(kDeviceTypeList) == kLiteDeviceType;
    content.disableSmartC4 = m_Controls.IsChecked(kDisableSmartC4);
    content.disableSmartC7 = m_Controls.IsChecked(kDisableSmartC7);
    content.disableSmartC2 = m_Controls.IsChecked(kDisableSmartC2);
    content.resetSmart = m_Controls.IsChecked(kResetSmart);
    content.maxBadItem = SelectListByText(kMaxBadList);
    content.temperature = TrimmedNumber(kTemperature);
    // A temperature outside 1-100 is none: the box is unchecked.
    if (content.temperature <= 0 || content.temperature > kMaxFixedTemperature) {
        m_Controls.SetCheck(kFixedTemperature, false);
    }
    content.fixedTemperature = m_Controls.IsChecked(kFixedTemperature);
    content.flashInterface = ListPosOrFirst(kFlashInterfaceList);
    content.keepRdtResult = m_Controls.IsChecked(kKeepRdtResult);
    const std::span<const int> capacities = CapacityListGB();
    // Here the list position serves as an index into CapacityListGB, so the items must stand in
    // the same order as that table. A position beyond the table gives 0, and no selection gives
    // the first entry.
    const auto capacityOf = [&](int listId) {
        const int position = ListPosOrFirst(listId);
        return position < static_cast<int>(capacities.size()) ? capacities[position] : 0;
    };
    content.maxCapacityGB = capacityOf(kMaxCapacityList);
    content.minCapacityGB = capacityOf(kMinCapacityList);
}

void SetParamLogic::TakeRdtAndOthers(ParamIniContent& content) {
    // Builds the mask with the bit layout ReadOptions takes apart: with eight per channel, CE0 and
    // CE2 of channel 0 plus CE0 of channel 1 give 0x105. The bits are collected even when the
    // enable box is off, and ceMapEnabled carries that state separately.
    for (int ce = 0; ce < kCesPerChannel; ++ce) {
        content.ceMap |= m_Controls.IsChecked(kCh0FirstCe + ce) ? 1u << ce : 0u;
        content.ceMap |= m_Controls.IsChecked(kCh1FirstCe + ce) ? 1u << (kCesPerChannel + ce) : 0u;
    }
    content.ceMapEnabled = m_Controls.IsChecked(kCeMapEnable);
    content.fwName = platform::Trim(m_Controls.Text(kFwName));
    // As with the maximum-bad list, typed text is matched to an item first and the content gets
    // that item's position, not the number typed.
    content.rdtMaxBadItem = SelectListByText(kRdtMaxBadList);
    content.skipSdr = m_Controls.IsChecked(kSkipSdr);
    content.testingCycle = m_Controls.IsChecked(kTestingCycle);
    content.testingLoops = TrimmedNumber(kTestingLoops);
    content.slcTestingCycle = m_Controls.IsChecked(kSlcTestingCycle);
    content.slcTestingLoops = TrimmedNumber(kSlcTestingLoops);
    // Only the RDT station writes the thresholds, and only there are their lists read again.
    if (m_Station == kRDT) {
        content.eccThreshold = SelectListByText(kEccList);
        content.slcEccThreshold = SelectListByText(kSlcEccList);
    }
    content.enableSsc = m_Controls.IsChecked(kEnableSsc);
}
