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
inline constexpr char kRDTStation[] = "02_RDT";
inline constexpr char kBarcodeSetting[] = "BardCode Setting";
inline constexpr char kScanSdllPara[] = "Scan_SDLL_Para";
inline constexpr char kRDDebug[] = "RD Debug";
inline constexpr char kWriteReadBurnIn[] = "Write_Read BurnIn";
inline constexpr char kWriteReadDDR[] = "Write_Read DDR";

// [Device Info]
inline constexpr IniSetting kControllerType{kDeviceInfo, "ControllerType"};
inline constexpr IniSetting kSSDSize{kDeviceInfo, "SSD Size"};
inline constexpr IniSetting kISPMPBinCode{kDeviceInfo, "ISP_MPBINCode"};
inline constexpr IniSetting kISPRDTBinCode{kDeviceInfo, "ISP_RDTBINCode"};
inline constexpr IniSetting kSATASpeed{kDeviceInfo, "SATASpeed"};
inline constexpr IniSetting kIndustrialSpecification{kDeviceInfo, "Industrial Specification"};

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
inline constexpr char kAutoCapacityMaxBadPercentKey[] = "AutoCapacity_MaxBadPercent";
inline constexpr IniSetting kAutoCapacityEnable{kOptions, "AutoCapacity_Enable"};
// The capacity the automatic capacity aims at ("0": the nominal capacity).
inline constexpr IniSetting kSetSSDSize{kOptions, "SetSSDSize"};
// The flash ID mask the configuration list filters by.
inline constexpr IniSetting kFlhIDMask{kOptions, "FlhIDMask", 0, "FF0F7F000F3200"};
inline constexpr IniSetting kEnableToggle2{kOptions, "EnableToggle2"};
// The RDT log read-out's limits and switches.
inline constexpr IniSetting kSkipRDTStatusCheck{kOptions, "Skip_RDT_Status_Check"};
inline constexpr IniSetting kSTLLaterBadLimit{kOptions, "STL_LaterBad_Spec"};
inline constexpr IniSetting kBTLLaterBadLimit{kOptions, "BTL_LaterBad_Spec"};
inline constexpr IniSetting kSpecialTestCheckECC{kOptions, "SpecialTest_CheckECC"};
inline constexpr IniSetting kScanMaxBadPercent{kOptions, "Scan_MaxBadPercent"};
inline constexpr IniSetting kEarlyBadLimit{kOptions, "EarlyBad_Spec"};
inline constexpr IniSetting kEarlyBadLimitPercent{kOptions, "EarlyBad_Spec_Percent"};
inline constexpr IniSetting kUsePartialSize{kOptions, "Use Partial Size"};
inline constexpr IniSetting kSkipBadLimitByFW{kOptions, "skip_BadSpec_byFW"};
inline constexpr IniSetting kTotalLaterBadLimit{kOptions, "Total_LaterBad_Spec"};
// The bad-block scan's limits: later bad blocks per CE, bad blocks per plane in scan and in
// check mode; and, in the ReMP station's own section, whether the table must match the RDT
// record (default 1).
inline constexpr IniSetting kLaterBadLimit{kOptions, "LaterBad_Spec"};
inline constexpr IniSetting kScanMaxBadPerPlane{kOptions, "MaxBad_Spec_PerPlane"};
inline constexpr IniSetting kCheckMaxBadPerPlane{kOptions, "max_badblock_perplane"};
inline constexpr char kCheckBBTKey[] = "CheckBBT";
inline constexpr int kCheckBBTDefault = 1;
// The timing-window scan: pad and drive record bytes 0-17 (a key that reads non-zero replaces
// its byte), the LDPC error-bit limit (hexadecimal, empty gives 0x03FF), the criterion (0 means
// 50) and the duty range (the first scan index, the index to stop before; 0 means 1).
inline constexpr IniSetting kFlashInterface{kOptions, "FlashInterface"};
inline constexpr IniSetting kFlashClock{kOptions, "FlashClock"};
inline constexpr IniSetting kFlashODT{kOptions, "FlashODT"};
inline constexpr IniSetting kFlashDrive{kOptions, "FlashDrive"};
inline constexpr IniSetting kPadODTEnable{kOptions, "PadODTEnable"};
inline constexpr IniSetting kPadODT{kOptions, "PadODT"};
inline constexpr IniSetting kPadDriveEnable{kOptions, "PadDriveEnable"};
inline constexpr IniSetting kPadDriveALE{kOptions, "PadDrive-ALE"};
inline constexpr IniSetting kPadDriveCLE{kOptions, "PadDrive-CLE"};
inline constexpr IniSetting kPadDriveWE{kOptions, "PadDrive-WE"};
inline constexpr IniSetting kPadDriveRE{kOptions, "PadDrive-RE"};
inline constexpr IniSetting kPadDriveFRDY{kOptions, "PadDrive-FRDY"};
inline constexpr IniSetting kPadDriveWP{kOptions, "PadDrive-WP"};
inline constexpr IniSetting kPadDriveDQS{kOptions, "PadDrive-DQS"};
inline constexpr IniSetting kPadDriveDATA{kOptions, "PadDrive-DATA"};
inline constexpr IniSetting kPadDriveCE{kOptions, "PadDrive-CE"};
inline constexpr IniSetting kRound{kOptions, "Round"};
inline constexpr IniSetting kScanInterval{kOptions, "Scan_Interval"};
inline constexpr IniSetting kScanLDPCErrorBit{kOptions, "Scan_LDPC_Error_Bit"};
inline constexpr IniSetting kScanWindowCriteria{kOptions, "Scan_Window_Criteria"};
inline constexpr IniSetting kStartREBDuty{kOptions, "Start_REB_Duty"};
inline constexpr IniSetting kEndREBDuty{kOptions, "End_REB_Duty"};

// The Set Param page: the ID bytes a flash list match compares (0: six), the board type the
// Board Type list writes at once.
inline constexpr IniSetting kFlashIDCheckDigital{kOptions, "FlashIDCheckDigital"};
inline constexpr IniSetting kMPBoardType{kDeviceInfo, "MP_BoardType"};

// [Scan_SDLL_Para] Byte_0 to Byte_511: printf form of the key name, taking the byte's number;
// at most two hexadecimal digits.
inline constexpr char kScanSdllByteFormat[] = "Byte_%d";

// [02_RDT]: the dynamic-CE flag on the RDT station.
inline constexpr IniSetting kRDTDynamicCE{kRDTStation, "RDT_DynamicCE_En"};

// [BardCode Setting]
inline constexpr IniSetting kGetSNFromSelfBNLog{kBarcodeSetting, "GetSN_From_SelfBNLog"};

// [General Info]
inline constexpr IniSetting kMaxCurrent{kGeneralInfo, "MaxCurrent", 400};
inline constexpr IniSetting kCHCEMap{kGeneralInfo, "CHCEMap"};
inline constexpr IniSetting kWorkingNo{kGeneralInfo, "WorkingNo"};
inline constexpr IniSetting kModelName{kGeneralInfo, "ModelName"};

// [Current Check]
inline constexpr IniSetting kStatisticsStandBy{kCurrentCheck, "Statistics_StandBy"};
inline constexpr IniSetting kStatisticsWR{kCurrentCheck, "Statistics_WR"};

// [RDT]
// In the station's own section at RDT (the RDT station reads it there), else [RDT] (kDoRDT).
inline constexpr char kDoRDTKey[] = "Do_RDT";
inline constexpr IniSetting kDoRDT{kRDT, kDoRDTKey};
inline constexpr IniSetting kTimeOutLimitVL{kRDT, "TimeOutLimit_VL"};
inline constexpr IniSetting kSkipDRAM{kRDT, "skip_DRAM"};
inline constexpr IniSetting kStartWaitTime{kRDT, "start_wait_time", 15};

// The station sections, named as the station's folders ("01_EraseAll", ...; GetStationFolderName).
inline constexpr char kCheckRDTTableKey[] = "Check_RDT_Table";
// The station's flash clock and interface, each a number or "Default".
inline constexpr char kStationFlashClockKey[] = "Flash Clock";
inline constexpr char kStationFlashInterfaceKey[] = "Flash Interface";

// The host burn-in tests, the DRAM test and the thermal check.
inline constexpr IniSetting kDisable48BitCommand{kOptions, "Disable48BitCommand"};
inline constexpr IniSetting kAdjustRWtestVoltage{kOptions, "AdjustRWtestVoltage"};
inline constexpr IniSetting kPutThermalSensor{kOptions, "Put_Thermal_Sensor"};
// [RD Debug]: leave out the first or the last area of the copy-compare test; its pattern file.
inline constexpr IniSetting kWRDisBegin{kRDDebug, "WR_DisBegin"};
inline constexpr IniSetting kWRDisEnd{kRDDebug, "WR_DisEnd"};
inline constexpr IniSetting kWRPatternFile{kRDDebug, "WR Pattern File"};
// Sectors per command of the burn-in tests and of the DRAM test.
inline constexpr IniSetting kBurnInSectorsPerCommand{kWriteReadBurnIn, "SC"};
inline constexpr IniSetting kDDRSectorsPerCommand{kWriteReadDDR, "SC"};
// The result pages: the Bad Table page's erase polls the device status.
inline constexpr IniSetting kUsePolling{kOptions, "use_polling"};

// ---- The info block, the serial number, the good-card mark, the pre-format, the RDT parameter
// block and the DPS table ----
inline constexpr char kOther[] = "Other";
inline constexpr char kSmart[] = "Smart";
inline constexpr char kInfoBlock[] = "InfoBlock";
inline constexpr char kSmartArray[] = "Smart_Array";
inline constexpr IniSetting kAutoIncreseSerialNum{kOptions, "AutoIncreseSerialNum", 1};
inline constexpr IniSetting kMPUserType{kDeviceInfo, "MP_UserType"};
inline constexpr IniSetting kICFWVersion{kDeviceInfo, "ICFWVersion"};
inline constexpr IniSetting kUltraMLC{kFlashInfo, "Ultra_MLC"};
inline constexpr IniSetting kFlashWriteClock{kFlashInfo, "Flash Write Clock", 0, "0"};
inline constexpr IniSetting kSATASSCEnable{kOther, "SATA_SSC_Enable"};
inline constexpr IniSetting kSetCompanyID{kSmart, "Set_CompanyID"};
// [InfoBlock] and [Smart_Array] Byte_0 to Byte_511 take the timing-window scan's key form.
inline constexpr const char* kByteKeyFormat = kScanSdllByteFormat;
inline constexpr IniSetting kInfoBFileName{kInfoBlock, "InfoB_FileName"};
inline constexpr IniSetting kSmartFileName{kSmartArray, "Smart_FileName"};
inline constexpr IniSetting kFormFactor{kOptions, "Form Factor"};
inline constexpr IniSetting kSetSSDSizeLBA{kOptions, "SetSSDSizeLBA"};
inline constexpr IniSetting kFlashCE{kOptions, "Flash_CE"};
inline constexpr IniSetting kDEVSLPEnable{kOptions, "DEVSLP_Enable"};
inline constexpr IniSetting kDisableNCQ{kOptions, "Disable_NCQ"};
inline constexpr IniSetting kEnableNCQ{kOptions, "Enable_NCQ"};
inline constexpr IniSetting kPECycle{kOptions, "PE Cycle"};
inline constexpr IniSetting kPECycleD1{kOptions, "PE Cycle D1"};
inline constexpr IniSetting kSetMultiDMAMode{kOptions, "Set_MultiDMAMode"};
inline constexpr IniSetting kSetUltraDMAMode{kOptions, "Set_UltraDMAMode"};
inline constexpr IniSetting kHIPMSupport{kOptions, "HIPM_Support"};
inline constexpr IniSetting kDIPMSupport{kOptions, "DIPM_Support"};
inline constexpr IniSetting kAPSSupport{kOptions, "APS_Support"};
inline constexpr IniSetting kTimeToDoBGClean{kOptions, "TimeToDoBG_Clean"};
inline constexpr IniSetting kTimeToDoBGCopy{kOptions, "TimeToDoBG_Copy"};
inline constexpr IniSetting kSwiftFlushEnable{kOptions, "SwiftFlushEnable"};
inline constexpr IniSetting kPMASetting{kOptions, "PMASetting"};
inline constexpr IniSetting kNOPWICEnable{kOptions, "NOPWICEnable"};
inline constexpr IniSetting kSLCPoolSize{kOptions, "SLCPoolSize"};
inline constexpr IniSetting kFixedTemperature{kOptions, "FixedTemperature", 0, "ff"};
inline constexpr IniSetting kMPEraseCheckStatus{kOptions, "MP_EraseCheckStatus"};
inline constexpr IniSetting kDisableSmartC4{kOptions, "DisableSmartC4"};
inline constexpr IniSetting kDisableSmartC7{kOptions, "DisableSmartC7"};
inline constexpr IniSetting kEnableODT{kOptions, "Enable_ODT"};
inline constexpr IniSetting kHPASetMaxAddress{kOptions, "HPA_Set_Max_Address"};
inline constexpr IniSetting kSkipAPVersionCheck{kOptions, "Skip_APVersion_Check"};
inline constexpr IniSetting kSkipWOCheck{kOptions, "Skip_WO_Check"};
inline constexpr IniSetting kDisableSmartB7{kOptions, "DisableSmartB7"};
inline constexpr IniSetting kEnableSmartB7{kOptions, "EnableSmartB7"};
inline constexpr IniSetting kDisableSmartC2{kOptions, "DisableSmartC2"};
inline constexpr IniSetting kSkipWriteDPSTable{kOptions, "skip_write_DPSTable"};
// [RDT]: the RDT parameter block.
inline constexpr IniSetting kOnlyDoFlash{kRDT, "only_do_Flash"};
inline constexpr IniSetting kOnlyDoSDR{kRDT, "only_do_SDR"};
inline constexpr IniSetting kCycle{kRDT, "Cycle", 1};
inline constexpr IniSetting kCycleSLC{kRDT, "Cycle_SLC"};
inline constexpr IniSetting kOnlyFirstLastBlock{kRDT, "OnlyFirstLastBlock"};
inline constexpr IniSetting kECCThreshold{kRDT, "ECC_threshold"};
inline constexpr IniSetting kSLCECCThreshold{kRDT, "SLC_ECC_threshold"};
inline constexpr IniSetting kRDTReverseTest{kRDT, "RDT_Reverse_Test"};
inline constexpr IniSetting kFrameRead{kRDT, "Frame_Read"};
inline constexpr IniSetting kMultiPlaneCMD{kRDT, "MultiPlane_CMD"};
inline constexpr IniSetting kMultiplanEnable{kRDT, "Multiplan_Enable"};
inline constexpr IniSetting kRDTGPIOmode{kRDT, "RDTGPIOmode"};
inline constexpr IniSetting kRMAFlowEnable{kRDT, "RMA_Flow_Enable"};
// RDT_WrRdPattern0 to RDT_WrRdPattern5: printf form of the key name, taking the number.
inline constexpr char kRDTWrRdPatternFormat[] = "RDT_WrRdPattern%d";
inline constexpr IniSetting kSkipFLHSortCheckVL{kRDT, "SkipFLH_SortCheck_VL"};
inline constexpr IniSetting kSkipFLHEarlyBadTestVL{kRDT, "SkipFLH_EarlyBadTest_VL"};
inline constexpr IniSetting kSkipFLHEraseTestVL{kRDT, "SkipFLH_EraseTest_VL"};
inline constexpr IniSetting kSkipFLHProgramTestVL{kRDT, "SkipFLH_ProgramTest_VL"};
inline constexpr IniSetting kSkipFLHReadTestVL{kRDT, "SkipFLH_ReadTest_VL"};
inline constexpr IniSetting kFLHMultiPlaneTestVL{kRDT, "FLH_MultiPlaneTest_VL"};
inline constexpr IniSetting kFLHReadRetryTestVL{kRDT, "FLH_ReadRetryTest_VL", 1};
inline constexpr IniSetting kRDTPlaneMaxBadBlkRatioVL{kRDT, "RDT_Plane_MaxBadBlkRatio_VL"};
inline constexpr IniSetting kRDTEnAutoCapMaxBadPercent{kRDT, "RDT_En_AutoCap_MaxBadPercent"};
inline constexpr IniSetting kRDTSLCBLKRatioVL{kRDT, "RDT_SLC_BLK_Ratio_VL"};
inline constexpr IniSetting kSpecialTestCycle{kRDT, "Special_Test_Cycle"};
inline constexpr IniSetting kSpecialTestWaitTime{kRDT, "Special_Test_Wait_Time"};
inline constexpr IniSetting kRandomBlock{kRDT, "Random_Block"};
inline constexpr IniSetting kStartSelectBlock{kRDT, "Start_Select_Block"};
inline constexpr IniSetting kEndSelectBlock{kRDT, "End_Select_Block"};
inline constexpr IniSetting kBlockQuantity{kRDT, "Block_Quantity"};
inline constexpr IniSetting kECCLoginterval{kRDT, "ECCLoginterval", 1};
inline constexpr IniSetting kECCBit{kRDT, "ECC_bit"};
inline constexpr IniSetting kSLCSpecialTestCycle{kRDT, "SLC_Special_Test_Cycle"};
inline constexpr IniSetting kSLCSpecialTestWaitTime{kRDT, "SLC_Special_Test_Wait_Time"};
inline constexpr IniSetting kSLCStartSelectBlock{kRDT, "SLC_Start_Select_Block"};
inline constexpr IniSetting kSLCEndSelectBlock{kRDT, "SLC_End_Select_Block"};
inline constexpr IniSetting kSLCBlockQuantity{kRDT, "SLC_Block_Quantity"};
inline constexpr IniSetting kSLCECCLoginterval{kRDT, "SLC_ECCLoginterval", 1};
inline constexpr IniSetting kMLCEnablePortID{kRDT, "MLC_Enable_PortID"};
// The slot job and the MP and QC station flows.
inline constexpr char kSpecial[] = "Special";
inline constexpr IniSetting kOnlyDoISP{kOptions, "OnlyDoISP"};
inline constexpr IniSetting kStopIfFail{kRDDebug, "StopIfFail"};
inline constexpr IniSetting kTestInFinity{kRDDebug, "TestInFinity"};
inline constexpr IniSetting kKeepDeviceInfo{kSpecial, "Keep_Device_Info"};
inline constexpr IniSetting kSaveRDTLog{kOptions, "save_RDT_log"};
inline constexpr IniSetting kOnlyDoDRAM{kOptions, "only_do_DRAM"};
inline constexpr IniSetting kSkipCheckEFuse{kOptions, "Skip_Check_eFuse"};
inline constexpr IniSetting kSkipSDRWriteReadTest{kOptions, "Skip_SDR_WriteRead_Test"};
inline constexpr IniSetting kSkipScanWindowTest{kOptions, "Skip_Scan_Window_Test"};
inline constexpr IniSetting kDoScanWindowTest{kOptions, "Do_Scan_Window_Test"};
inline constexpr IniSetting kSkipCheckSelfBurnInLog{kOptions, "Skip_Check_SelfBurnIn_Log"};
inline constexpr IniSetting kCutEFuse{kOptions, "Cut_eFuse"};
inline constexpr IniSetting kCutUART{kOptions, "Cut_UART"};
inline constexpr IniSetting kCutJTAG{kOptions, "Cut_JTAG"};
inline constexpr IniSetting kAfterMpDoResetSMART{kOptions, "AfterMpDoResetSMART"};
inline constexpr IniSetting kMaxCapacity{kOptions, "MaxCapacity"};
inline constexpr IniSetting kMinCapacity{kOptions, "MinCapacity"};
inline constexpr IniSetting kSkipGoodMarkCheck{kOptions, "SkipGoodMarkCheck"};
inline constexpr IniSetting kSaveBadBlockLog{kOptions, "Save_BadBlock_Log"};
inline constexpr IniSetting kDoResetSMART{kOptions, "DoResetSMART"};
inline constexpr IniSetting kSkipSecurityEraseQC{kOptions, "Skip_SecurityErase_QC"};
inline constexpr IniSetting kSkipBuildFAT{kOptions, "SkipBuildFAT"};
inline constexpr IniSetting kBurnInEnable{kWriteReadBurnIn, "Enable"};
inline constexpr IniSetting kBurnInLoop{kWriteReadBurnIn, "Loop", 1};
inline constexpr IniSetting kBurnInSetPercent{kWriteReadBurnIn, "SetPercent"};
inline constexpr IniSetting kBurnInPercent{kWriteReadBurnIn, "Percent"};
inline constexpr IniSetting kBurnInSetCapacity{kWriteReadBurnIn, "SetCapacity"};
inline constexpr IniSetting kBurnInCapacity{kWriteReadBurnIn, "Capacity"};
// The production run's repetition: loops per Start, and RDT and EraseMP taking turns.
inline constexpr IniSetting kTestLoop{kRDDebug, "TestLoop", 1};
inline constexpr IniSetting kChangeStation{kRDDebug, "ChangeStation"};
// Listed with the stations' keys, read by no station flow yet: whether EraseAll erases first
// (int 0), the later-bad limits per plane and of the SLC area (text), and whether the
// write-read tests show their LBAs (int 0).
inline constexpr char kEraseAllSection[] = "EraseAll";
inline constexpr IniSetting kDoEraseFirst{kEraseAllSection, "Do_Erase_First"};
inline constexpr IniSetting kLaterBadLimitPerPlane{kOptions, "LaterBad_SpecPerPlane"};
inline constexpr IniSetting kSLCLaterBadLimit{kOptions, "SLCLaterBad_Spec"};
inline constexpr IniSetting kShowWriteReadLBA{kOptions, "ShowWriteReadLBA"};
// In the station's own section (GetStationFolderName).
inline constexpr char kDoBurnInPreTestKey[] = "Do_BurnIn_PreTest";
inline constexpr char kForceToEraseKey[] = "ForceToErase";
inline constexpr char kEraseTypeKey[] = "EraseType";

// The EraseAll and RDT stations: the CE map left out before their erase, the RDT run again on a
// drive that ran it before (the bad-block scan left out is kSkipScanBadKey below).
inline constexpr IniSetting kSkipCEMapAtEraseAll{kGeneralInfo, "SkipCEMapAtEraseALl"};
inline constexpr IniSetting kReDoRDT{kRDT, "reDo_RDT"};

// ---- The Set Param page's writer and reader, and the station logs ----
inline constexpr char kSecurity[] = "Security";
inline constexpr char kLog[] = "Log";
inline constexpr char kLogPath[] = "Log Path";
inline constexpr IniSetting kISPCodeVersion{kDeviceInfo, "ISP_CodeVersion"};
inline constexpr IniSetting kFlashInfoFlashClock{kFlashInfo, "Flash Clock"};
inline constexpr IniSetting kFlhDeviceCode{kFlashInfo, "Flh_DeviceCode"};
inline constexpr IniSetting kFlhLogicalSize{kFlashInfo, "Flh_LogicalSize"};
inline constexpr IniSetting kScanBardCode{kOptions, "ScanBardCode"};
inline constexpr IniSetting kScanWWN{kOptions, "ScanWWN"};
inline constexpr IniSetting kAutoCapacityMaxBadPercent{kOptions, kAutoCapacityMaxBadPercentKey};
inline constexpr IniSetting kSecurityLevelOne{kSecurity, "SecurityLevelOne"};
inline constexpr IniSetting kEnableSetCycle{kRDT, "Enable_Set_Cycle"};
inline constexpr IniSetting kEnableSetCycleSLC{kRDT, "Enable_Set_Cycle_SLC"};
inline constexpr IniSetting kSaveCurrent{kLog, "save_current"};
inline constexpr IniSetting kSetLogFolderPath{kLogPath, "SetLogFolderPath"};
// In the station's own section at RDT, else [Options].
inline constexpr char kSkipScanBadKey[] = "SkipScanBad";

// ---- Read by the legacy station page ----
inline constexpr IniSetting kSlotNumber{kGeneralInfo, "SlotNumber", 24};
inline constexpr IniSetting kSerialNum{kGeneralInfo, "SerialNum"};

}  // namespace param_ini
