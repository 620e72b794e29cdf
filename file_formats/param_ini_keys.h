// The product configuration, param.ini: every section and key the station reads or writes, with
// the default a reader takes when the key is missing. The station starts with
// kDefaultParamIniPath; the active configuration's path is gParamIniPath
// (tester_link/link_globals.h).
#pragma once

#include "file_formats/ini_setting.h"
#include "file_formats/settings_paths.h"

namespace param_ini {

inline constexpr char kDeviceInfo[] = "Device Info";
inline constexpr char kFlashInfo[] = "Flash Info";
inline constexpr char kOptions[] = "Options";
inline constexpr char kGeneralInfo[] = "General Info";
inline constexpr char kCurrentCheck[] = "Current Check";
inline constexpr char kRDT[] = "RDT";

// [Device Info]
inline constexpr IniSetting kControllerType{kDeviceInfo, "ControllerType"};
inline constexpr IniSetting kSSDSize{kDeviceInfo, "SSD Size"};
inline constexpr IniSetting kISPMPBinCode{kDeviceInfo, "ISP_MPBINCode"};
inline constexpr IniSetting kISPRDTBinCode{kDeviceInfo, "ISP_RDTBINCode"};
inline constexpr IniSetting kSATASpeed{kDeviceInfo, "SATASpeed"};

// [Flash Info]
inline constexpr IniSetting kFlhID{kFlashInfo, "Flh_ID"};
inline constexpr IniSetting kFlhNumber{kFlashInfo, "Flh_Number"};
inline constexpr IniSetting kFlhType{kFlashInfo, "Flh_Type"};
inline constexpr IniSetting kFlhMakeCode{kFlashInfo, "Flh_MakeCode"};
inline constexpr IniSetting kFlhCapacity{kFlashInfo, "Flh_Capacity"};
inline constexpr IniSetting kFlhSingleCECapacity{kFlashInfo, "Flh_SingleCE_Capacity"};
inline constexpr IniSetting kFlhMPBinType{kFlashInfo, "Flh_MPBinType"};
inline constexpr IniSetting kFlhRDTBinType{kFlashInfo, "Flh_RDTBinType"};
inline constexpr IniSetting kFlash2ndBinCELimit{kFlashInfo, "Flash2ndBinCELimit"};
inline constexpr IniSetting kFlash2ndMPBinType{kFlashInfo, "Flash2ndMPBinType"};
inline constexpr IniSetting kFlash2ndRDTBinType{kFlashInfo, "Flash2ndRDTBinType"};
inline constexpr IniSetting kCurrentDeviceSize{kFlashInfo, "Current_DeviceSize"};

// [Options]
inline constexpr IniSetting kDDRSize{kOptions, "DDRSize"};
inline constexpr IniSetting kDashVersion{kOptions, "DashVersion"};
inline constexpr IniSetting kDEVSLPControl{kOptions, "DEVSLP_Control"};
inline constexpr IniSetting kPowerOnDelayTime{kOptions, "PowerOnDelayTime"};
inline constexpr IniSetting kPowerOnDelay5207{kOptions, "PowerOn_Delay_5207"};
inline constexpr IniSetting kPowerOn5V{kOptions, "PowerOn_5V"};
inline constexpr IniSetting kSkipPowerGroundShort{kOptions, "Skip_PowerGround_Short"};
inline constexpr IniSetting kSkipPowerGroundShortTest{kOptions, "SkipPowerGroundShortTest"};
inline constexpr IniSetting kSkipCheckFlash{kOptions, "skip_check_Flash"};
inline constexpr IniSetting kSkipCheckSATASpeed{kOptions, "SkipCheckSATASpeed"};
inline constexpr IniSetting kForceSATA2{kOptions, "ForceSATA2"};
inline constexpr IniSetting kDoBurnInTest{kOptions, "DoBurnInTest"};
inline constexpr IniSetting kRunUpLoad{kOptions, "RunUpLoad"};
inline constexpr IniSetting kRMATest{kOptions, "RMATest"};
inline constexpr IniSetting kDownLoadInfo{kOptions, "DownLoadInfo"};
inline constexpr IniSetting kSetFirmwareName{kOptions, "Set Firmware Name"};
inline constexpr IniSetting kSetServerPath{kOptions, "SetServerPath"};
inline constexpr IniSetting kAutoCapacityDynamicCE{kOptions, "AutoCapacity_DynamicCE_En"};
inline constexpr IniSetting kAutoCapacitySizeArray{kOptions, "AutoCapacity_SizeArray"};
// One key per CE count: printf form of the key name, taking the count.
inline constexpr char kAutoCapacityMaxBadPercentFormat[] = "AutoCapacity_MaxBadPercent_%dCE";

// [General Info]
inline constexpr IniSetting kMaxCurrent{kGeneralInfo, "MaxCurrent", 400};
inline constexpr IniSetting kCHCEMap{kGeneralInfo, "CHCEMap"};
inline constexpr IniSetting kWorkingNo{kGeneralInfo, "WorkingNo"};

// [Current Check]
inline constexpr IniSetting kStatisticsStandBy{kCurrentCheck, "Statistics_StandBy"};
inline constexpr IniSetting kStatisticsWR{kCurrentCheck, "Statistics_WR"};

// [RDT]
inline constexpr IniSetting kDoRDT{kRDT, "Do_RDT"};

// The station sections, named as the station's folders ("01_EraseAll", ...; GetStationFolderName).
inline constexpr char kCheckRDTTableKey[] = "Check_RDT_Table";

}  // namespace param_ini
