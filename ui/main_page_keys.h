// The settings the main page reads and writes: keys of [General Info] of the station settings
// (MPToolSetting.ini) and of the product configuration (param.ini).
#pragma once

namespace main_page_keys {

inline constexpr char kGeneralInfo[] = "General Info";
inline constexpr char kSlotNumber[] = "SlotNumber";
inline constexpr char kMappingType[] = "MappingType";
inline constexpr char kMappingLockKey[] = "MappingLock";
inline constexpr char kIniFilePath[] = "IniFilePath";
inline constexpr char kLockIniFile[] = "LockIniFile";
inline constexpr char kKeepSN[] = "KeepSN";
inline constexpr char kShortKey[] = "Short";
inline constexpr char kCapacity[] = "Capacity";
inline constexpr char kFlashTypeFile[] = "FlashTypeFile";
inline constexpr char kFlashCEType[] = "FlashCEType";
inline constexpr char kTestStation[] = "TestStation";
inline constexpr char kWatermark[] = "Watermark";
inline constexpr char kUseLocalSN[] = "UseLocalSN";
inline constexpr char kStationNameFormat[] = "StationName%02d";

// The product configuration.
inline constexpr char kOptions[] = "Options";
inline constexpr char kFlhIDMask[] = "FlhIDMask";
inline constexpr char kDefaultFlashIdMask[] = "FF0F7F000F3200";
inline constexpr char kAutoCapacitySizeArray[] = "AutoCapacity_SizeArray";
inline constexpr char kFlashInfoSection[] = "Flash Info";
inline constexpr char kDeviceInfo[] = "Device Info";

// The mapping folder the port mapping keeps its file in.
inline constexpr char kMappingFolder[] = "C:\\MP_SSD_NODE";
// The flash map files.
inline constexpr char kFlashMapFolder[] = ".\\Configuration\\Flash Map Cfg\\";

}  // namespace main_page_keys
