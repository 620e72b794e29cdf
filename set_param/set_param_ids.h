// Control ids of the "Set Param" page (dialog template 106), by group.
#pragma once

namespace set_param_ids {

// "Standard Setting"
inline constexpr int kStandardGroup = 1766;
inline constexpr int kWorkingOrderLabel = 1768;
inline constexpr int kWorkingOrder = 1216;
inline constexpr int kModelNameLabel = 1769;
inline constexpr int kModelName = 1217;
inline constexpr int kFwNameLabel = 1648;
// Not the same control as kFwNameText, which is the one OnFwVersionChar edits character by
// character.
inline constexpr int kFwName = 1235;
inline constexpr int kSerialNumLabel = 1559;
inline constexpr int kSerialNum = 1218;
inline constexpr int kSerialNumButton = 1779;
inline constexpr int kStationLabel = 1540;
inline constexpr int kStationList = 1521;
inline constexpr int kScanBarCode = 1552;
inline constexpr int kScanWwn = 1655;
inline constexpr int kControllerLabel = 1770;
// OnFwVersionChar compares this list's position with 0, so a new entry put in front of the first
// would change when m_UltraMLC is set.
inline constexpr int kControllerList = 1520;
inline constexpr int kDeviceTypeLabel = 1561;
// The position indexes kDeviceTypeSizes in the handlers, and position 3 selects the "CFast" model
// name, so the list's entries and that array must keep the same order.
inline constexpr int kDeviceTypeList = 1536;
inline constexpr int kCapacityLabel = 1541;
inline constexpr int kCapacity = 1219;
inline constexpr int kCapacityUnit = 1542;
inline constexpr int kDdrSizeLabel = 1545;
inline constexpr int kDdrSize = 1224;
inline constexpr int kDdrSizeUnit = 1546;
inline constexpr int kSetSsdSize = 1553;
// Shown together with its unit only while kSetSsdSize is ticked, as OnSetSsdSize applies it.
inline constexpr int kSsdSize = 1221;
inline constexpr int kSsdSizeUnit = 1567;
inline constexpr int kSataSpeedLabel = 1554;
// The position plus one becomes m_SataSpeed, so the order of the entries carries meaning.
inline constexpr int kSataSpeedList = 1530;
inline constexpr int kSataSpeedBox = 1664;
inline constexpr int kUsePartialSize = 1641;
inline constexpr int kDevslpControl = 1640;
inline constexpr int kFlashLabel = 1761;
inline constexpr int kFlashList = 1535;
inline constexpr int kDetect = 1777;
inline constexpr int kManual = 1780;
// The layout places it in the right area but marks it hidden, so the minimum page size takes no
// account of it.
inline constexpr int kDetectId = 1778;

// "Upgrade Firmware Version"
inline constexpr int kUpgradeFwGroup = 1771;
inline constexpr int kFwVersionLabel = 1772;
// The order is the order of the characters in the firmware name. The ids are not consecutive (1531
// follows 1525), so the index has to be searched for, not worked out by subtraction.
inline constexpr int kFwVersionLists[] = {1522, 1523, 1524, 1525, 1531};
inline constexpr int kFwNameText = 1560;
inline constexpr int kMpBinLabel = 1571;
// Shows the same path as m_MPBinCode; PickImage sets both and empties both when a check fails.
inline constexpr int kMpBin = 1220;
inline constexpr int kMpBinLoad = 1272;

// "BurnIn Test Special Firmware"
inline constexpr int kBurnInGroup = 1568;
inline constexpr int kBurnInVersionLabel = 1548;
inline constexpr int kBurnInVersionLists[] = {1526, 1527, 1528, 1529, 1532};
inline constexpr int kBurnInBinLabel = 1549;
inline constexpr int kBurnInBin = 1225;
inline constexpr int kBurnInBinLoad = 1275;

// "Other Feature Setting"
inline constexpr int kOtherGroup = 1774;
inline constexpr int kOnlyUpgradeIc = 1533;
// While kScanBarCode is ticked this box is cleared and disabled.
inline constexpr int kUseSameSerialNum = 1534;
inline constexpr int kIndustrialCheck = 1569;
inline constexpr int kCheckBurnInMark = 1551;
inline constexpr int kForceToErase = 1539;
inline constexpr int kSelfBurnInPreTest = 1547;
inline constexpr int kPutThermalSensor = 1543;
inline constexpr int kCheckSelfBurnInTable = 1570;
inline constexpr int kFlashClk200 = 1572;
inline constexpr int kDisableSmartC4 = 1573;
inline constexpr int kDisableSmartC7 = 1574;
inline constexpr int kResetSmart = 1575;
inline constexpr int kDisableSmartC2 = 1578;
inline constexpr int kSkipSdr = 1576;
inline constexpr int kFixedTemperature = 1577;
inline constexpr int kTemperature = 1215;
inline constexpr int kKeepRdtResult = 1579;
inline constexpr int kEnableSsc = 1580;
inline constexpr int kMaxBadLabel = 1810;
inline constexpr int kMaxBadList = 1519;
inline constexpr int kRdtMaxBadLabel = 1811;
inline constexpr int kRdtMaxBadList = 1556;
inline constexpr int kFlashInterfaceLabel = 1812;
inline constexpr int kFlashInterfaceList = 1557;
inline constexpr int kBoardTypeLabel = 1890;
// The bare position goes into the configuration file, so reordering the entries would change what
// files already written mean.
inline constexpr int kBoardTypeList = 1891;
inline constexpr int kMaxCapacityLabel = 1813;
inline constexpr int kMaxCapacityList = 1558;
inline constexpr int kMinCapacityLabel = 1814;
inline constexpr int kMinCapacityList = 1562;

// "RDT Setting"
inline constexpr int kRdtGroup = 1589;
inline constexpr int kTestingCycle = 1602;
inline constexpr int kTestingLoops = 1600;
inline constexpr int kTestingLoopUnit = 1601;
inline constexpr int kSlcTestingCycle = 1607;
inline constexpr int kSlcTestingLoops = 1609;
inline constexpr int kSlcTestingLoopUnit = 1610;
inline constexpr int kEccLabel = 1762;
inline constexpr int kEccList = 1537;
inline constexpr int kSlcEccLabel = 1763;
inline constexpr int kSlcEccList = 1555;

// "Save Config. File Path"
inline constexpr int kConfigPathGroup = 1775;
inline constexpr int kOpenConfigFile = 1538;
inline constexpr int kPathLabel = 1776;
inline constexpr int kPath = 1223;
inline constexpr int kPathBrowse = 1274;

// "CH/CE Map"
inline constexpr int kCeMapGroup = 1900;
inline constexpr int kCeMapEnable = 1901;
inline constexpr int kCh0Group = 1905;
// The eight ids must stay consecutive: the handlers and the layout reach a box by adding its CE
// number to this one, so CE5 is 1911.
inline constexpr int kCh0FirstCe = 1906;  // CE0-CE7: 1906-1913
inline constexpr int kCh1Group = 1914;
inline constexpr int kCh1FirstCe = 1915;  // CE0-CE7: 1915-1922
// A ninth CE would make the loop over channel 0 reach 1914, which is kCh1Group. The layout places
// two rows of four without using this constant.
inline constexpr int kCesPerChannel = 8;

// Outside the groups.
inline constexpr int kCreateIni = 1307;
// Shares its spot with kCreateIni, which works because the layout marks it hidden.
inline constexpr int kAnimation = 1550;
inline constexpr int kSaveGroup = 1773;
inline constexpr int kSave = 1504;
inline constexpr int kSaveAs = 1505;
inline constexpr int kEdit = 1507;
// Hidden by the layout, yet AppendMessage still fills it and moves its selection.
inline constexpr int kMessageList = 1544;

// Alternative caption keys of LoadCaption.
inline constexpr int kAltCheckPCBurnInMark = 5000;
// Passed by OnUseSameSerialNum for the kSerialNumLabel caption while the box is ticked; 0 is
// passed otherwise.
inline constexpr int kAltFixedSerialNum = 5001;

}  // namespace set_param_ids
