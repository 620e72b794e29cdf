// The writer's three forms of a key write into one configuration file: always, only when the file
// holds no value yet ("if absent"), and into a named section (a station's own section). A write
// that does not take (a full or read-only disk) adds its file to the caller's list of failed
// files, so the writer can keep the old configuration and say which files could not be written.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "file_formats/ini_setting.h"

// Adds `file` to `failedFiles` when a write to it did not take, once.
void NoteFailure(bool written, const std::string& file, std::vector<std::string>& failedFiles);

class ParamIniWrite {
public:
    // `shownAs`: the file a failure names, when `file` is a work copy of it (empty: `file`).
    ParamIniWrite(std::string file, std::vector<std::string>& failedFiles, std::string shownAs = {})
        : m_File(std::move(file)),
          m_ShownAs(shownAs.empty() ? m_File : std::move(shownAs)),
          m_FailedFiles(&failedFiles) {}

    void Always(const IniSetting& key, const std::string& value) const;
    void Flag(const IniSetting& key, bool on) const { Always(key, on ? "1" : "0"); }
    void Number(const IniSetting& key, long long value) const;
    // Writes only when the value read, trimmed, is empty; true when it wrote.
    bool IfAbsent(const IniSetting& key, const std::string& value) const;
    void In(const std::string& section, const char* key, const std::string& value) const;
    bool Absent(const IniSetting& key) const;
    const std::string& File() const { return m_File; }

private:
    void Took(bool written) const;

    std::string m_File;
    std::string m_ShownAs;
    std::vector<std::string>* m_FailedFiles;
};
