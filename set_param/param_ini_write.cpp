#include "set_param/param_ini_write.h"

#include "platform/profile.h"
#include "platform/text.h"

void ParamIniWrite::Always(const IniSetting& key, const std::string& value) const {
    Took(WriteIniText(m_File, key, value));
}

void ParamIniWrite::Number(const IniSetting& key, long long value) const {
    Always(key, platform::Format("%lld", value));
}

bool ParamIniWrite::Absent(const IniSetting& key) const {
    return platform::Trim(platform::GetProfileString(m_File, key.section, key.key, "")).empty();
}

bool ParamIniWrite::IfAbsent(const IniSetting& key, const std::string& value) const {
    if (!Absent(key)) {
        return false;
    }
    Always(key, value);
    return true;
}

void ParamIniWrite::In(const std::string& section, const char* key,
                       const std::string& value) const {
    Took(platform::WriteProfileString(m_File, section, key, value));
}
