// The settings the flash-media steps read: section and key names of param.ini and of the
// station settings file, each named once.
#pragma once

namespace flash_media_settings {

// param.ini
inline constexpr char kOptions[] = "Options";
inline constexpr char kDynamicCE[] = "AutoCapacity_DynamicCE_En";  // dynamic-CE flag, not RDT
inline constexpr char kRDTStation[] = "02_RDT";
inline constexpr char kRDTDynamicCE[] = "RDT_DynamicCE_En";  // dynamic-CE flag on the RDT station

// MPToolSetting.ini
inline constexpr char kGeneralInfo[] = "General Info";
inline constexpr char kOnlyShowCurLBBAddr[] = "OnlyShowCurLBBAddr";

}  // namespace flash_media_settings
