// The reader's options, RDT and serial-number settings and the channel/CE map.
#include <algorithm>
#include <cctype>
#include <utility>

#include "dialogs/sn_setting_rules.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "set_param/param_ini_values.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"

using namespace set_param_ids;
namespace pi = param_ini;

namespace {

// The highest threshold accepted, which is also the highest list position used, since the value
// itself serves as the position.
constexpr int kEccThresholds = 560;
constexpr int kMaxBadPercent = 99;
constexpr int kLastRdtMaxBadItem = 100;
constexpr int kFlashInterfaces = 3;
constexpr int kBoardTypes = 16;

// A switch read as the page reads it: missing is 0, whatever the key's default elsewhere.
bool On(const std::string& file, const std::string& section, const char* key) {
    return platform::GetProfileInt(file, section, key, 0) == 1;
}
bool On(const std::string& file, const IniSetting& key) {
    return On(file, key.section, key.key);
}

// A decimal text into `value` when it starts with a number; otherwise `value` stays.
void TakeDecimal(const std::string& text, int& value) {
    const std::string trimmed = platform::Trim(text);
    const std::size_t digit = trimmed.find_first_not_of("+-");
    if (digit != std::string::npos && digit <= 1 &&
        std::isdigit(static_cast<unsigned char>(trimmed[digit]))) {
        value = platform::TextToInt(trimmed);
    }
}

}  // namespace

// Several keys exist both per station and in the common options section, so m_Station must be set
// before this runs. It decides which section is read and whether some boxes are touched.
void SetParamLogic::ReadOptions(const std::string& param, const std::string& stationSection) {
    // At the QC station the box keeps its state and its handler is not called.
    if (m_Station != kQC) {
        m_Controls.SetCheck(kCheckSelfBurnInTable,
                            On(param, stationSection, pi::kCheckRDTTableKey));
        OnCheckSelfBurnInTable();
    }
    m_Controls.SetCheck(kSelfBurnInPreTest, On(param, stationSection, pi::kDoBurnInPreTestKey));
    if (On(param, pi::kPutThermalSensor)) {
        m_Controls.SetCheck(kPutThermalSensor, true);
    }
    const std::string clock = TrimmedIniText(param, pi::kFlashInfoFlashClock, 9);
    // Any text other than exactly "Default" checks the box, "default" in lower case included; an
    // empty text unchecks it.
    m_Controls.SetCheck(kFlashClk200, !clock.empty() && clock != "Default");
    m_Controls.SetCheck(kOnlyUpgradeIc, On(param, pi::kOnlyDoISP));
    // The box is the opposite of the key: a missing key or 0 means the number does not increase,
    // which checks it.
    m_Controls.SetCheck(
        kUseSameSerialNum,
        platform::GetProfileInt(param, pi::kOptions, pi::kAutoIncreseSerialNum.key, 0) == 0);
    // These two stations keep the switch in the common options section; the others read it from
    // their own.
    const bool eraseInOptions = m_Station == kRDTResult || m_Station == kQC;
    m_Controls.SetCheck(kForceToErase, On(param, eraseInOptions ? pi::kOptions : stationSection,
                                          pi::kForceToEraseKey));
    m_Controls.SetCheck(kIndustrialCheck, On(param, pi::kIndustrialSpecification));
    // Off at every station but QC, even when the key is 1.
    m_Controls.SetCheck(kCheckBurnInMark, On(param, pi::kDoBurnInTest) && m_Station == kQC);
    m_Controls.SetCheck(kTestingCycle, On(param, pi::kEnableSetCycle));
    m_Controls.SetText(kTestingLoops, TrimmedIniText(param, pi::kCycle, 249));
    m_Controls.SetCheck(kSlcTestingCycle, On(param, pi::kEnableSetCycleSLC));
    m_Controls.SetText(kSlcTestingLoops, TrimmedIniText(param, pi::kCycleSLC, 249));
    // The text is hexadecimal and its value is the list position: "1E" selects item 30 and "230"
    // item 560, while "231" is past the limit and leaves item 0, which is selected beforehand.
    for (const auto& [list, key] :
         {std::pair{kEccList, pi::kECCThreshold}, std::pair{kSlcEccList, pi::kSLCECCThreshold}}) {
        m_Controls.SetListPos(list, 0);
        const std::string threshold = TrimmedIniText(param, key, 9);
        const std::uint32_t value = platform::TextToUnsigned(threshold, 16);
        if (!threshold.empty() && value <= kEccThresholds) {
            m_Controls.SetListPos(list, static_cast<int>(value));
        }
    }
    ReadSerialNumberSettings();
    m_Controls.SetCheck(kDisableSmartC4, On(param, pi::kDisableSmartC4));
    m_Controls.SetCheck(kDisableSmartC7, On(param, pi::kDisableSmartC7));
    m_Controls.SetCheck(kResetSmart, On(param, pi::kAfterMpDoResetSMART));
    m_Controls.SetListPos(kMaxBadList, 0);
    if (const std::string text = TrimmedIniText(param, pi::kScanMaxBadPercent, 9); !text.empty()) {
        // Clamped rather than rejected: "150" selects 99 and a negative number selects 0.
        m_Controls.SetListPos(kMaxBadList,
                              std::clamp(platform::TextToInt(text), 0, kMaxBadPercent));
    }
    m_Controls.SetCheck(kSkipSdr, On(param, pi::kOnlyDoFlash));
    m_Controls.SetListPos(kRdtMaxBadList, 0);
    const std::string ratio = TrimmedIniText(param, pi::kRDTPlaneMaxBadBlkRatioVL, 9);
    // The list runs one ahead of the key: ratio "5" selects item 6, "200" is clamped to 99 and
    // selects item 100, and a negative ratio selects item 0. An empty or "0" ratio leaves the
    // choice to the automatic switch, which selects item 1 when on.
    if (!ratio.empty() && ratio != "0") {
        m_Controls.SetListPos(
            kRdtMaxBadList, std::clamp(platform::TextToInt(ratio), -1, kLastRdtMaxBadItem - 1) + 1);
    } else if (On(param, pi::kRDTEnAutoCapMaxBadPercent)) {
        m_Controls.SetListPos(kRdtMaxBadList, 1);
    }
    const std::string temperature = TrimmedIniText(param, pi::kFixedTemperature, 249);
    // "ff" in any letter case stands for no fixed temperature. Other texts are hexadecimal and
    // shown in decimal, so "28" appears as "40".
    const bool fixed = !temperature.empty() && platform::CompareNoCase(temperature, "ff") != 0;
    m_Controls.SetCheck(kFixedTemperature, fixed);
    m_Controls.SetText(
        kTemperature,
        fixed ? platform::Format("%u", platform::TextToUnsigned(temperature, 16)) : "0");
    m_Controls.SetCheck(kDisableSmartC2, On(param, pi::kDisableSmartC2));
    m_Controls.SetText(kFwName, TrimmedIniText(param, pi::kSetFirmwareName, 9));
    const int toggle = ReadIniNumber(param, pi::kEnableToggle2);
    m_Controls.SetListPos(kFlashInterfaceList,
                          toggle >= 0 && toggle < kFlashInterfaces ? toggle : 0);
    const int board = ReadIniNumber(param, pi::kMPBoardType);
    m_Controls.SetListPos(kBoardTypeList, board >= 0 && board < kBoardTypes ? board : 0);
    // Only the ReMP station reads this switch from its own section.
    m_Controls.SetCheck(
        kKeepRdtResult,
        On(param, m_Station == kReMP ? stationSection : pi::kOptions, pi::kCheckBBTKey));
    // Items are matched by their text, not by position: a capacity of 256 selects the item that
    // reads exactly "256". The "0" item is selected first and stays when the list does not hold
    // the capacity.
    for (const auto& [list, key] : {std::pair{kMaxCapacityList, pi::kMaxCapacity},
                                    std::pair{kMinCapacityList, pi::kMinCapacity}}) {
        const std::vector<std::string> items = m_Controls.ListItems(list);
        const auto zero = std::find(items.begin(), items.end(), "0");
        m_Controls.SetListPos(list, static_cast<int>(zero - items.begin()));
        const std::string wanted = platform::Format("%d", ReadIniNumber(param, key));
        const auto found = std::find(items.begin(), items.end(), wanted);
        if (found != items.end()) {
            m_Controls.SetListPos(list, static_cast<int>(found - items.begin()));
        }
    }
    m_Controls.SetCheck(kEnableSsc, On(param, pi::kSATASSCEnable));
    m_Controls.SetCheck(kCeMapEnable, false);
    const std::string map = TrimmedIniText(param, pi::kCHCEMap, 9);
    // The low bits belong to channel 0 and the next kCesPerChannel bits to channel 1. With eight
    // per channel, "103" checks CE0 and CE1 of channel 0 and CE0 of channel 1.
    const std::uint32_t mask = platform::TextToUnsigned(map, 16);
    for (int ce = 0; ce < kCesPerChannel; ++ce) {
        m_Controls.SetCheck(kCh0FirstCe + ce, !map.empty() && map != "0" && (mask >> ce & 1) != 0);
        m_Controls.SetCheck(kCh1FirstCe + ce,
                            !map.empty() && map != "0" && (mask >> (kCesPerChannel + ce) & 1) != 0);
    }
    // The enable box is set only after all the CE boxes, and the handler comes last, so that it
    // sees the complete map.
    m_Controls.SetCheck(kCeMapEnable, !map.empty() && map != "0");
    OnChCeMapEnable();
}

// Works on the serial-number settings file, not on the configuration, and keeps its path in
// m_SNSettingFile. Text fields are replaced even by an empty text, while the numeric ones keep
// their earlier value when the file holds no number.
void SetParamLogic::ReadSerialNumberSettings() {
    m_SNSettingFile = ActiveSerialNumberSettingsFile();
    const std::string& file = m_SNSettingFile;
    m_SerialNum = TrimmedIniText(file, mptool_setting::kSerialNum, 254);
    m_Controls.SetText(kSerialNum, m_SerialNum);
    m_SerialNumEnd = TrimmedIniText(file, mptool_setting::kSerialNumEnd, 254);
    m_SerialNumMask = TrimmedIniText(file, mptool_setting::kSerialNumMask, 254);
    TakeDecimal(TrimmedIniText(file, mptool_setting::kSerialNumLength, 254), m_SerialNumLength);
    // Any text but "0" turns this on, an empty one included.
    m_SerialNumAddDate = TrimmedIniText(file, mptool_setting::kSerialNumAddDate, 254) != "0";
    TakeDecimal(TrimmedIniText(file, mptool_setting::kSerialNumDateType, 254), m_SerialNumDateType);
    TakeDecimal(TrimmedIniText(file, mptool_setting::kSerialNumDatePos, 254), m_SerialNumDatePos);
}
