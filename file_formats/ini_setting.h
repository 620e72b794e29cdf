// One key of a settings file, named once with the defaults its readers take when the key is
// missing: a number read gets `number`, a text read `text`. The headers of the station's
// settings files (mp_tool_setting_keys.h, param_ini_keys.h) list their keys as IniSetting values.
#pragma once

#include <cstddef>
#include <string>

struct IniSetting {
    const char* section;
    const char* key;
    int number = 0;
    const char* text = "";
};

// The profile functions (platform/profile.h) on a named key; `maxChars` as GetProfileString.
std::string ReadIniText(const std::string& file, const IniSetting& setting,
                        std::size_t maxChars = 0);
int ReadIniNumber(const std::string& file, const IniSetting& setting);
bool WriteIniText(const std::string& file, const IniSetting& setting, const std::string& value);
bool DeleteIniKey(const std::string& file, const IniSetting& setting);
