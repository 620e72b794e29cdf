// The temporary user password of the security erase: a station setting, never written to a
// report or a log. .\Configuration\System\MPToolSetting.ini [Global_Setting]
// SecurityErasePassword, up to 32 characters (longer is cut, shorter is padded with zero
// bytes); default "OXBEND-SECURITY-ERASE". It only has to be the same in the set-password and
// the erase command of one run.
#pragma once

#include <array>
#include <cstdint>

inline constexpr char kSecurityPasswordSection[] = "Global_Setting";
inline constexpr char kSecurityPasswordSetting[] = "SecurityErasePassword";
inline constexpr char kDefaultSecurityPassword[] = "OXBEND-SECURITY-ERASE";

std::array<std::uint8_t, 32> LoadSecurityErasePassword();
