// The station settings file, .\Configuration\System\MPToolSetting.ini: every section and key the
// station reads or writes, with the default a reader takes when the key is missing. Paths are
// Windows path texts, mapped to the host at the file boundary by ToHostPath.
#pragma once

#include "file_formats/ini_setting.h"
#include "file_formats/settings_paths.h"

namespace mptool_setting {

inline constexpr char kGeneralInfo[] = "General Info";
inline constexpr char kGlobalSetting[] = "Global_Setting";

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
inline constexpr IniSetting kMappingType{kGeneralInfo, "MappingType"};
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
// Bad-block address lists by fail kind: only the current later bad blocks.
inline constexpr IniSetting kOnlyShowCurLBBAddr{kGeneralInfo, "OnlyShowCurLBBAddr"};
// The bad-block scan lists the addresses of the bad blocks it finds.
inline constexpr IniSetting kShowScanBadBlkAddr{kGeneralInfo, "Show_ScanBadBlkAddr"};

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

}  // namespace mptool_setting
