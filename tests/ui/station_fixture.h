// A station folder for the application tests: the current folder while a test runs, holding the
// sample station's settings and the built Hubwalk where the program loads it from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "support/source_tree_helpers.h"
#include "support/station_folder_fixture.h"

namespace oxbend_test {

class SampleStationTest : public StationFolderTest {
protected:
    SampleStationTest() {
        std::filesystem::create_directories(SystemFolder());
        std::filesystem::copy_file(
            SourceFolder() / "station/Configuration/System/MPToolSetting.ini",
            SystemFolder() / "MPToolSetting.ini");
    }

    std::filesystem::path SystemFolder() const { return Root() / "Configuration" / "System"; }
    void InstallHubwalk() const {
        std::filesystem::copy_file(HUBWALK_LIBRARY_FILE, SystemFolder() / "Hubwalk.so");
    }
    static void SetStationSetting(const char* key, const char* value) {
        ASSERT_TRUE(platform::WriteProfileString(kMPToolSettingPath, "General Info", key, value));
    }
    static void RemoveStationSetting(const char* key) {
        ASSERT_TRUE(platform::DeleteProfileKey(kMPToolSettingPath, "General Info", key));
    }
};

}  // namespace oxbend_test
