// The Set Param page's writer: a configuration taken from the page (ParamIniContent) into the
// file it names, the station and the serial-number settings into their own files. It touches no
// widget, so it runs on a worker while the window goes on.
#pragma once

#include <string>
#include <vector>

#include "set_param/param_ini_content.h"
#include "set_param/param_ini_write.h"

struct ParamIniWriteResult {
    enum class Outcome {
        kWritten,       // every key written
        kFlashUnknown,  // stopped at the unknown flash; what comes before the flash is written
        kFailed,        // `failedFiles` could not be written; the configuration is as it was
        kNotActive,     // written, but the active configuration (`failedFiles`) did not take it
    };
    Outcome outcome = Outcome::kWritten;
    std::vector<std::string> failedFiles;  // in the order their first write failed

    bool Written() const { return outcome == Outcome::kWritten || outcome == Outcome::kNotActive; }
};

// Writes `content` into a copy beside its target that replaces the target only when every write
// took: a disk that fills up half-way leaves the old configuration whole. With `makeActive` the
// written configuration then becomes .\param.ini, whole or not at all.
ParamIniWriteResult WriteParamIniFiles(const ParamIniContent& content, bool makeActive = false);

// The writer's parts, in the order it runs them.
class ParamIniWriter {
public:
    explicit ParamIniWriter(const ParamIniContent& content) : m_Content(content) {}
    ParamIniWriteResult Write(bool makeActive);

private:
    // Keys into `work`, the copy that becomes the target; a failure names the target.
    ParamIniWrite Into(const std::string& work) {
        return ParamIniWrite(work, m_FailedFiles, m_Content.target);
    }
    // The page's station into MPToolSetting.ini, the work order and model, the serial-number
    // settings into their file, and the target into MPToolSetting.ini.
    void WriteStationAndSerialSettings(const std::string& work);
    // A flag the page shows but writes only into a file that holds none: a new configuration
    // takes the page's value.
    void WriteShown(const ParamIniWrite& file, const IniSetting& key, bool on) const;
    void WriteFlashInfo(const std::string& work);
    void WriteDeviceInfo(const std::string& work);
    void WriteOptions(const std::string& work, const std::string& stationSection);
    void WriteRdtAndOthers(const std::string& work, const std::string& stationSection);
    // The written target over .\param.ini; false when it cannot be written.
    bool MakeActive() const;

    const ParamIniContent& m_Content;
    std::vector<std::string> m_FailedFiles;
};
