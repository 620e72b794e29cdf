// The temporary user password of the security erase: a station setting, never written to a
// report or a log. .\Configuration\System\MPToolSetting.ini [Global_Setting]
// SecurityErasePassword (file_formats/mp_tool_setting_keys.h), up to 32 characters (longer is
// cut, shorter is padded with zero bytes). It only has to be the same in the set-password and
// the erase command of one run.
#pragma once

#include <array>
#include <cstdint>

std::array<std::uint8_t, 32> LoadSecurityErasePassword();
