// The writer's three forms of a key write into one configuration file: always, only when the file
// holds no value yet ("if absent"), and into a named section (a station's own section). A write
// that does not take (a full or read-only disk) sets the caller's failure flag, so the writer can
// keep the old file.
#pragma once

#include <string>

#include "file_formats/ini_setting.h"

class ParamIniWrite {
public:
    ParamIniWrite(std::string file, bool& failed) : m_File(std::move(file)), m_Failed(&failed) {}

    void Always(const IniSetting& key, const std::string& value) const;
    void Flag(const IniSetting& key, bool on) const { Always(key, on ? "1" : "0"); }
    void Number(const IniSetting& key, long long value) const;
    // Writes only when the value read, trimmed, is empty; true when it wrote.
    bool IfAbsent(const IniSetting& key, const std::string& value) const;
    void In(const std::string& section, const char* key, const std::string& value) const;
    bool Absent(const IniSetting& key) const;
    const std::string& File() const { return m_File; }

private:
    void Took(bool written) const { *m_Failed = *m_Failed || !written; }

    std::string m_File;
    bool* m_Failed;
};
