// The legacy page dialogs' tests: a station folder with the sample station settings, the
// product configuration at .\param.ini, a recording message box and the working folder on
// drive C; and the records half of a slot job, to write the station logs as a run does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "slot_engine/slot_job_records.h"
#include "support/source_tree_helpers.h"
#include "support/station_state_fixture.h"

namespace legacy_page_test {

// The records half of a slot job, on a station log folder.
class StationLogWriter : public CSlotJobRecords {
public:
    explicit StationLogWriter(const std::string& logFolder) {
        m_LogFolder = logFolder;
        m_Mode = 1;
        m_SlotNo = 1;
    }
    void ShowSlotState(std::int32_t, std::string, std::string) override {}

    // One card's result in the Total, Error and summary logs, as the job counts it.
    void Count(const std::string& errorCode) {
        m_ErrorCode = errorCode;
        WriteStationLogs(errorCode.empty());
    }
};

class LegacyDialogTest : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        std::filesystem::create_directories(SystemFolder());
        std::filesystem::copy_file(
            oxbend_test::SourceFolder() / "station/Configuration/System/MPToolSetting.ini",
            SystemFolder() / "MPToolSetting.ini");
    }

    std::filesystem::path SystemFolder() const { return Root() / "Configuration" / "System"; }
    static void SetStationSetting(const char* key, const char* value) {
        ASSERT_TRUE(platform::WriteProfileString(kMPToolSettingPath, "General Info", key, value));
    }
    // The sample's English captions, chosen by the station settings.
    void InstallEnglishCaptions() const {
        std::filesystem::copy_file(
            oxbend_test::SourceFolder() / "station/Configuration/System/ENG.ini",
            SystemFolder() / "ENG.ini");
        SetStationSetting("Language", "1");
    }
};

}  // namespace legacy_page_test
