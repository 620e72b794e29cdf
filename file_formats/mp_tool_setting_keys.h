// The station settings file, .\Configuration\System\MPToolSetting.ini: every section and key the
// station reads or writes, with the default a reader takes when the key is missing. Paths are
// Windows path texts, mapped to the host at the file boundary by ToHostPath.
#pragma once

#include "file_formats/ini_setting.h"
#include "file_formats/settings_paths.h"

namespace mptool_setting {

inline constexpr char kGeneralInfo[] = "General Info";
inline constexpr char kGlobalSetting[] = "Global_Setting";
inline constexpr char kOptions[] = "Options";

// [General Info]
inline constexpr IniSetting kTestStation{kGeneralInfo, "TestStation"};
inline constexpr IniSetting kLanguage{kGeneralInfo, "Language"};
inline constexpr IniSetting kFlashTypeFile{kGeneralInfo, "FlashTypeFile"};
inline constexpr IniSetting kFlashCEType{kGeneralInfo, "FlashCEType"};
inline constexpr IniSetting kBuildVersion{kGeneralInfo, "BuildVersion"};
inline constexpr IniSetting kMPVerProjectName{kGeneralInfo, "MPVerProjectName"};
inline constexpr IniSetting kIniFilePath{kGeneralInfo, "IniFilePath"};
inline constexpr IniSetting kCapacity{kGeneralInfo, "Capacity"};
inline constexpr IniSetting kSetCustomFwName{kGeneralInfo, "SetCustomFwName", 1};
inline constexpr IniSetting kUseFlashDBFile{kGeneralInfo, "UseFlashDBFile"};
// The port mapping: 1 by hub port, 2 by drive number, anything else none.
inline constexpr IniSetting kMappingType{kGeneralInfo, "MappingType", 1};
inline constexpr IniSetting kMappingLock{kGeneralInfo, "MappingLock"};
// The window: slot count, tile text cell (0 takes the window's own size) and the tester kind
// the simulated bench answers as.
inline constexpr IniSetting kSlotNumber{kGeneralInfo, "SlotNumber", 8};
inline constexpr IniSetting kColorEditTextH{kGeneralInfo, "ColorEditTextH", 20};
inline constexpr IniSetting kColorEditTextW{kGeneralInfo, "ColorEditTextW", 9};
inline constexpr IniSetting kVLU2A{kGeneralInfo, "VL_U2A", 1};
// The flash clock and interface: the station PC's default clock, and whether param.ini's station
// values are taken.
inline constexpr IniSetting kDefaultClock{kGeneralInfo, "DefaultClock"};
inline constexpr IniSetting kUseIniClkInterface{kGeneralInfo, "UseIniClkInterface"};
// The main page's own switches ("1" set) and its watermark text.
inline constexpr IniSetting kLockIniFile{kGeneralInfo, "LockIniFile"};
inline constexpr IniSetting kKeepSN{kGeneralInfo, "KeepSN"};
inline constexpr IniSetting kShort{kGeneralInfo, "Short"};
inline constexpr IniSetting kWatermark{kGeneralInfo, "Watermark"};
// The station list's names, one key per station number (1-8): printf form of the key name,
// taking the number; a missing name shows the number itself.
inline constexpr char kStationNameFormat[] = "StationName%02d";
// Whether the serial number is kept here rather than in the station's serial-number file.
inline constexpr IniSetting kUseLocalSN{kGeneralInfo, "UseLocalSN"};
// The serial number and the barcode switch: in this file when kUseLocalSN is set, otherwise in
// the station's serial-number file, which has the same layout.
inline constexpr IniSetting kSerialNum{kGeneralInfo, "SerialNum", 0, "00000000000000000001"};
inline constexpr IniSetting kUseBarCode{kOptions, "UseBarCode"};
// Bad-block address lists by fail kind: only the current later bad blocks.
inline constexpr IniSetting kOnlyShowCurLBBAddr{kGeneralInfo, "OnlyShowCurLBBAddr"};
// The bad-block scan lists the addresses of the bad blocks it finds.
inline constexpr IniSetting kShowScanBadBlkAddr{kGeneralInfo, "Show_ScanBadBlkAddr"};

// The Set Param page: the firmware file-name test (1 on), the "Open Config File" box.
inline constexpr IniSetting kCheckBinFileName{kGeneralInfo, "CheckBinFileName", 1};
inline constexpr IniSetting kOpenIniFile{kGeneralInfo, "OpenIniFile", 1};
// The serial-number generator's keys (in the serial-number file, or here with kUseLocalSN):
// the stored next serial number, the mask (its part before the first '#' is the prefix), the
// length, the date switch and format, the numeric part's end value, each slot's bar-code serial
// number (printf form of the key name, taking the slot number), and the capacity percentage.
inline constexpr IniSetting kLastSN{kGlobalSetting, "Last SN"};
inline constexpr IniSetting kSerialNumMask{kGeneralInfo, "SerialNumMask", 0,
                                           "####################"};
inline constexpr IniSetting kSerialNumLength{kGeneralInfo, "SerialNumLength", 0, "20"};
inline constexpr IniSetting kSerialNumAddDate{kGeneralInfo, "SerialNumAddDate", 0, "0"};
inline constexpr IniSetting kSerialNumDateType{kGeneralInfo, "SerialNumDateType", 0, "0"};
inline constexpr IniSetting kSerialNumEnd{kGeneralInfo, "SerialNumEnd", 0, "99999999999999999999"};
inline constexpr char kPortNoFormat[] = "Port_No%d";
// Where the settings dialog puts the date code in a serial number.
inline constexpr IniSetting kSerialNumDatePos{kGeneralInfo, "SerialNumDatePos", 0, "1"};
inline constexpr IniSetting kSSDSizePercent{kGeneralInfo, "SSDSizePercent"};

// [Global_Setting]: values the station keeps out of the program.
// The firmware image file's restore constant (decimal or 0x hexadecimal, 0-255).
inline constexpr IniSetting kMPBinRestoreConstant{kGlobalSetting, "MPBinRestoreConstant", 0x5A};
// The controller's vendor-mode unlock key and acknowledgement (tester_link/unlock_key.h).
inline constexpr IniSetting kUnlockKey{kGlobalSetting, "UnlockKey", 0, "A5 5A C3 3C A0"};
inline constexpr IniSetting kUnlockAck{kGlobalSetting, "UnlockAck", 0, "A5 5A 50"};
// The temporary user password of the security erase, up to 32 characters; never written to a
// report or a log.
inline constexpr IniSetting kSecurityErasePassword{kGlobalSetting, "SecurityErasePassword", 0,
                                                   "OXBEND-SECURITY-ERASE"};

// The operator dialogs (the bar-code serial numbers are kPortNoFormat's keys).
// The serial number that Ctrl+D enters in the serial-number scan dialog; empty turns it off.
inline constexpr IniSetting kScanDummySerialNumber{kGlobalSetting, "ScanDummySerialNumber", 0,
                                                   "53032282820597092545"};

}  // namespace mptool_setting
