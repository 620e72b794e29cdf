/*
 * Forwards each call to the platform's profile functions, taking section and key from the
 * IniSetting so that callers cannot mix them up. Reads also pass the setting's own text or number,
 * and writes and deletes return the platform's result unchanged.
 */
#include "file_formats/ini_setting.h"

#include "platform/profile.h"

std::string ReadIniText(const std::string& file, const IniSetting& setting, std::size_t maxChars) {
    return platform::GetProfileString(file, setting.section, setting.key, setting.text, maxChars);
}

int ReadIniNumber(const std::string& file, const IniSetting& setting) {
    return platform::GetProfileInt(file, setting.section, setting.key, setting.number);
}

bool WriteIniText(const std::string& file, const IniSetting& setting, const std::string& value) {
    return platform::WriteProfileString(file, setting.section, setting.key, value);
}

bool DeleteIniKey(const std::string& file, const IniSetting& setting) {
    return platform::DeleteProfileKey(file, setting.section, setting.key);
}
