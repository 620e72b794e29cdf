/*
 * Supplies the page's control table and the language-file keys of the captions. BuildCatalogue
 * runs once, on the first call of SetParamControlCatalogue, and later callers share that constant
 * vector. The key table is separate: SetParamCaptionKey searches it for one id, and
 * SetParamCaptionControls lists its ids. It has fewer rows than the catalogue, so some controls
 * have no key of their own. The two entry functions at the end return the fixed texts of two
 * drop-down lists, where an entry is known by its position.
 */
#include "set_param/set_param_catalogue.h"

#include <iterator>

#include "set_param/set_param_ids.h"

using namespace set_param_ids;

namespace {

using K = SetParamControlKind;

// Each row gives id, kind, caption, hidden and disabled in that order, and members left out take
// the defaults of SetParamControl. So {kWorkingOrder, K::kField} is a shown, enabled field with an
// empty caption, while {kPathBrowse, K::kButton, "...", false, true} is shown but disabled. The
// fixed rows come first; the CE boxes and the two sets of version lists are appended after them.
std::vector<SetParamControl> BuildCatalogue() {
    // The caption member is a plain pointer. These string literals live as long as the program, so
    // copying a row is fine, but a caption built at run time would need storage that outlasts the
    // catalogue.
    std::vector<SetParamControl> controls = {
        // "Standard Setting"
        {kStandardGroup, K::kGroup, "Standard Setting"},
        {kWorkingOrderLabel, K::kLabel, "Working Order"},
        {kWorkingOrder, K::kField},
        {kModelNameLabel, K::kLabel, "Model Name"},
        {kModelName, K::kField},
        {kFwNameLabel, K::kLabel, "F/W Name", true},
        {kFwName, K::kField, "", true},
        {kSerialNumLabel, K::kLabel, "Start Serial Num"},
        {kSerialNum, K::kReadOnlyField},
        {kSerialNumButton, K::kButton, "..."},
        {kStationLabel, K::kLabel, "Test Station"},
        {kStationList, K::kList},
        {kScanBarCode, K::kCheck, "Scan Bar Code"},
        {kScanWwn, K::kCheck, "Scan WWN"},
        {kControllerLabel, K::kLabel, "Controller Type"},
        {kControllerList, K::kList},
        {kDeviceTypeLabel, K::kLabel, "Device Type"},
        {kDeviceTypeList, K::kList},
        {kCapacityLabel, K::kLabel, "SSD Total Capacity(Physical)"},
        {kCapacity, K::kField},
        {kCapacityUnit, K::kLabel, "(MB/GB/TB)"},
        {kDdrSizeLabel, K::kLabel, "DDR Size"},
        {kDdrSize, K::kField},
        {kDdrSizeUnit, K::kLabel, "(MB)"},
        {kSetSsdSize, K::kCheck, "Set SSD Size"},
        {kSsdSize, K::kField},
        {kSsdSizeUnit, K::kLabel, "(GB)"},
        {kSataSpeedLabel, K::kLabel, "SATA Speed"},
        {kSataSpeedList, K::kList},
        {kSataSpeedBox, K::kCheck},
        {kUsePartialSize, K::kCheck, "Use Partial Size"},
        {kDevslpControl, K::kCheck, "DEVSLP Control"},
        {kFlashLabel, K::kLabel, "Flash"},
        {kFlashList, K::kList},
        {kDetect, K::kButton, "Detect"},
        {kManual, K::kButton, "Manual"},
        {kDetectId, K::kButton, "Detect ID", true},
        // "Upgrade Firmware Version"
        {kUpgradeFwGroup, K::kGroup, "Upgrade Firmware Version"},
        {kFwVersionLabel, K::kLabel, "Firmware Version", true},
        {kFwNameText, K::kLabel, "SBFxxxxx", true},
        {kMpBinLabel, K::kLabel, "MP BIN"},
        {kMpBin, K::kField},
        {kMpBinLoad, K::kButton, "Load"},
        // "BurnIn Test Special Firmware"
        {kBurnInGroup, K::kGroup, "BurnIn Test Special Firmware"},
        {kBurnInVersionLabel, K::kLabel, "BurnIn FW Ver", true},
        {kBurnInBinLabel, K::kLabel, "BurnIn FW BIN "},
        {kBurnInBin, K::kField},
        {kBurnInBinLoad, K::kButton, "Load"},
        // "Other Feature Setting"
        {kOtherGroup, K::kGroup, "Other Feature Setting"},
        {kOnlyUpgradeIc, K::kCheck, "Only upgrade IC firmware"},
        {kUseSameSerialNum, K::kCheck, "Use Same Serial Num", true},
        {kIndustrialCheck, K::kCheck, "Industrial Spec."},
        {kCheckBurnInMark, K::kCheck, "Check BurnIn Mark"},
        {kForceToErase, K::kCheck, "Force To Erase"},
        {kSelfBurnInPreTest, K::kCheck, "Do Self_BurnIn PreTest"},
        {kPutThermalSensor, K::kCheck, "Put Thermal Sensor"},
        {kCheckSelfBurnInTable, K::kCheck, "Check Self_BurnIn Table"},
        {kFlashClk200, K::kCheck, "Use Flash_Clk 200MHz", true},
        {kDisableSmartC4, K::kCheck, "Disable Smart ID - C4"},
        {kDisableSmartC7, K::kCheck, "Disable Smart ID - C7"},
        {kResetSmart, K::kCheck, "Reset Smart after MP"},
        {kDisableSmartC2, K::kCheck, "Disable Smart ID - C2"},
        {kSkipSdr, K::kCheck, "Skip SDR"},
        {kFixedTemperature, K::kCheck, "Fixed Temperature"},
        {kTemperature, K::kField},
        // The template's "&&" is one ampersand on the screen.
        {kKeepRdtResult, K::kCheck, "Check && Keep RDT result"},
        {kEnableSsc, K::kCheck, "Enable SATA SSC"},
        {kMaxBadLabel, K::kLabel, "Max Bad Block Percent"},
        {kMaxBadList, K::kList},
        {kRdtMaxBadLabel, K::kLabel, "RDT Max Bad Block Percent"},
        {kRdtMaxBadList, K::kList},
        {kFlashInterfaceLabel, K::kLabel, "Flash Interface"},
        {kFlashInterfaceList, K::kList},
        {kBoardTypeLabel, K::kLabel, "Board Type"},
        {kBoardTypeList, K::kList},
        {kMaxCapacityLabel, K::kLabel, "Maximum capacity"},
        {kMaxCapacityList, K::kList},
        {kMinCapacityLabel, K::kLabel, "Minimum capacity"},
        {kMinCapacityList, K::kList},
        // "RDT Setting"
        {kRdtGroup, K::kGroup, "RDT Setting"},
        {kTestingCycle, K::kCheck, "Testing Cycle"},
        {kTestingLoops, K::kField},
        {kTestingLoopUnit, K::kLabel, "Loop"},
        {kSlcTestingCycle, K::kCheck, "SLC Testing Cycle"},
        {kSlcTestingLoops, K::kField},
        {kSlcTestingLoopUnit, K::kLabel, "Loop"},
        {kEccLabel, K::kLabel, "ECC threshold"},
        {kEccList, K::kList},
        {kSlcEccLabel, K::kLabel, "SLC ECC threshold"},
        {kSlcEccList, K::kList},
        // "Save Config. File Path"
        {kConfigPathGroup, K::kGroup, "Save Config. File Path"},
        {kOpenConfigFile, K::kCheck, "Open Config File"},
        {kPathLabel, K::kLabel, "Path:"},
        {kPath, K::kReadOnlyField},
        {kPathBrowse, K::kButton, "...", false, true},
        // "CH/CE Map"
        {kCeMapGroup, K::kGroup, "CH/CE Map"},
        {kCeMapEnable, K::kCheck, "Enable"},
        {kCh0Group, K::kGroup, "CH0 CE Map"},
        {kCh1Group, K::kGroup, "CH1 CE Map"},
        // Outside the groups.
        {kCreateIni, K::kIconButton, "Create Ini"},
        {kAnimation, K::kAnimation, "", true},
        {kSaveGroup, K::kGroup},
        {kSave, K::kButton, "Save"},
        {kSaveAs, K::kButton, "Save as"},
        {kEdit, K::kButton, "Edit"},
        {kMessageList, K::kListBox},
    };
    // Eight names are given, so kCesPerChannel must not exceed 8; a larger count would read past
    // the end of this array.
    static const char* const kCeNames[] = {"CE0", "CE1", "CE2", "CE3", "CE4", "CE5", "CE6", "CE7"};
    // The boxes of the two channels alternate: ce = 0 adds kCh0FirstCe and kCh1FirstCe, ce = 1
    // adds the id after each of them, and so on. The ids of a channel must therefore be
    // consecutive and must not run into those of the other channel.
    for (int ce = 0; ce < kCesPerChannel; ++ce) {
        controls.push_back({kCh0FirstCe + ce, K::kCheck, kCeNames[ce]});
        controls.push_back({kCh1FirstCe + ce, K::kCheck, kCeNames[ce]});
    }
    // These lists start hidden. The empty caption has to be written out, because the members are
    // filled by position and true must land in hidden.
    for (const int id : kFwVersionLists) {
        controls.push_back({id, K::kList, "", true});
    }
    // As with the lists above, these start hidden, without a caption, and keep the order of the id
    // array.
    for (const int id : kBurnInVersionLists) {
        controls.push_back({id, K::kList, "", true});
    }
    return controls;
}

// The key points to a string literal, so SetParamCaptionKey can hand it out without the caller
// having to free or copy it.
struct CaptionKey {
    int id;
    const char* key;
};
// The ids are written here as numbers, so a change to an id constant does not reach this table and
// must be repeated by hand. Rows ascend by id, which helps a reader to spot duplicates; the search
// itself does not depend on the order.
constexpr CaptionKey kCaptionKeys[] = {
    {1272, "IDC_BUTTON_MPBINCode"},
    {1275, "IDC_BUTTON_BurnInBINCode"},
    {1504, "IDC_BTN_INI_SAVE"},
    {1505, "IDC_BTN_INI_SAVEAS"},
    {1507, "IDC_BTN_INI_EDIT"},
    {1533, "IDC_CHECK_OnlyDoISP"},
    {1534, "IDC_CHECK_AutoSerial"},
    {1539, "IDC_CHECK_ForceErase"},
    {1540, "IDC_STATIC_Station"},
    {1541, "IDC_STATIC_TotalCap"},
    {1543, "IDC_CHECK_PutThermalSensor"},
    {1545, "IDC_STATIC_DDRSize"},
    {1547, "IDC_CHECK_BurnIn"},
    {1551, "IDC_CHECK_CheckBurnInMark"},
    {1553, "IDC_CHECK_SetSSDSize"},
    {1554, "IDC_STATIC_Speed"},
    {1559, "IDC_STATIC_SN"},
    {1561, "IDC_STATIC_DeviceSize"},
    {1568, "IDC_STATIC_BurnInFW"},
    {1569, "IDC_CHECK_IndustrialSpec"},
    {1570, "IDC_CHECK_CheckSelfBurnInTable"},
    {1573, "IDC_CHECK_SMART_C4"},
    {1574, "IDC_CHECK_SMART_C7"},
    {1575, "IDC_CHECK_RESET_SMART"},
    {1576, "IDC_CHECK_SKIP_SDR"},
    {1577, "IDC_CHECK_FIXED_TEMPERATURE"},
    {1578, "IDC_CHECK_SMART_C2"},
    {1579, "IDC_CHECK_DBT"},
    {1580, "IDC_CHECK_ENABLE_SSC"},
    {1589, "IDC_STATIC_RDT"},
    {1601, "IDC_STATIC_RDT_Loop"},
    {1602, "IDC_CHECK_RDT_Cycle"},
    {1607, "IDC_CHECK_RDT_Cycle_SLC"},
    {1610, "IDC_STATIC_RDT_Loop_SLC"},
    {1641, "IDC_CHECK_UsePartialSize"},
    {1648, "IDC_STATIC_FWName"},
    {1762, "IDC_STATIC_ECC"},
    {1763, "IDC_STATIC_SLC_ECC"},
    {1766, "IDC_STATIC_STANDARD_SETTING"},
    {1768, "IDC_STATIC_WORKING_ORDER"},
    {1769, "IDC_STATIC_MODEL_NAME"},
    {1770, "IDC_STATIC_CONTROLLER"},
    {1771, "IDC_STATIC_UPGRADE_FW"},
    {1774, "IDC_STATIC_OTHER_SETTING"},
    {1777, "IDC_BTN_DETECT"},
    {1780, "IDC_BTN_MANUAL"},
    {1810, "IDC_STATIC_MAX_BAD"},
    {1811, "IDC_STATIC_RDT_MAX_BAD"},
    {1812, "IDC_STATIC_FLASH_INTERFACE"},
    {1813, "IDC_STATIC_MAX_CAP"},
    {1814, "IDC_STATIC_MIN_CAP"},
    {1890, "IDC_STATIC_BOARD_TYPE"},
};
// Adding or dropping a row stops the build until this number is changed as well. The check covers
// only the count, not whether an id or a key is right.
static_assert(std::size(kCaptionKeys) == 52);

}  // namespace

// The alternative is tested before the id, so either of the two special values gives its own key
// whatever the control is. With another alternative the id decides: 1504 gives "IDC_BTN_INI_SAVE".
// The result is never null.
const char* SetParamCaptionKey(int id, int alternative) {
    if (alternative == kAltCheckPCBurnInMark) {
        return "STR_CheckPCBurnInMark";
    }
    if (alternative == kAltFixedSerialNum) {
        return "STR_FixedSerialNum";
    }
    // A linear search that stops at the first match. Each id occurs once, so a second row for the
    // same id would never be reached.
    for (const CaptionKey& entry : kCaptionKeys) {
        if (entry.id == id) {
            return entry.key;
        }
    }
    // This is an ordinary string, so a caller that must tell a missing key from a real one has to
    // compare the text.
    return "Unknown";
}

// Returns a new vector in table order. Because it is filled from the table that SetParamCaptionKey
// searches, no id in it leads to "Unknown".
std::vector<int> SetParamCaptionControls() {
    std::vector<int> ids;
    for (const CaptionKey& entry : kCaptionKeys) {
        ids.push_back(entry.id);
    }
    return ids;
}

// The local static is built on the first call, and the language makes that initialization happen
// once even with several threads. The returned reference stays valid after the call, so callers
// need no copy.
const std::vector<SetParamControl>& SetParamControlCatalogue() {
    static const std::vector<SetParamControl> catalogue = BuildCatalogue();
    return catalogue;
}

// The order matters, since an entry's position is its only number: "2.5\"" is 0, "M.2" is 6 and
// "2.5 Lite" is 10. Inserting an entry shifts all those after it.
std::vector<const char*> DeviceTypeEntries() {
    return {"2.5\"",      "1.8\"", "Module(<1.8\")", "CFast",   "mSATA", "BGA-NAND uSSD", "M.2",
            "mSATA mini", "SFM",   "Half Slim",      "2.5 Lite"};
}

// Position 0 is GEN1, so the SATA generation is the position plus one.
std::vector<const char*> SataSpeedEntries() {
    return {"GEN1(1.5G)", "GEN2(3.0G)", "GEN3(6.0G)"};
}
