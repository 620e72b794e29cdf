// The settings the flash-identity, clock and card-information steps read: section and key names
// of param.ini and of the station settings file, each named once.
#pragma once

namespace flash_step_settings {

// param.ini
inline constexpr char kOptions[] = "Options";
inline constexpr char kSkipCheckFlash[] = "skip_check_Flash";
inline constexpr char kEnableToggle2[] = "EnableToggle2";
inline constexpr char kFlashInfo[] = "Flash Info";
inline constexpr char kFlashNumber[] = "Flh_Number";
// Keys of the station's own section (GetStationFolderName).
inline constexpr char kFlashClock[] = "Flash Clock";
inline constexpr char kFlashInterface[] = "Flash Interface";

// MPToolSetting.ini
inline constexpr char kGeneralInfo[] = "General Info";
inline constexpr char kUseIniClkInterface[] = "UseIniClkInterface";
inline constexpr char kDefaultClock[] = "DefaultClock";

}  // namespace flash_step_settings
