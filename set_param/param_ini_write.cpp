/*
 * Sends each key write to the profile functions and passes its result through Took to NoteFailure.
 * A failed write neither throws nor stops the writes after it, so the caller has to look at the
 * failed-files list when it is done.
 */
#include "set_param/param_ini_write.h"

#include <algorithm>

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

// True says that the key was empty and a write was tried; whether that write took shows only in
// the failed-files list.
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

void ParamIniWrite::Took(bool written) const {
    NoteFailure(written, m_ShownAs, *m_FailedFiles);
}

void NoteFailure(bool written, const std::string& file, std::vector<std::string>& failedFiles) {
    if (!written && std::find(failedFiles.begin(), failedFiles.end(), file) == failedFiles.end()) {
        failedFiles.push_back(file);
    }
}
