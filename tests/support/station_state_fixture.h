// A station folder with the station's state around it: drive P (the fail-SN upload server) in a
// subfolder, virtual time on, the station globals pointing into the folder, the error-code map
// loaded and a recording message box. Everything comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "platform/window_ui_recorder.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/station_globals.h"
#include "support/station_folder_fixture.h"
#include "tester_link/link_globals.h"

namespace oxbend_test {

class StationStateTest : public StationFolderTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Root() / "Server");
        platform::SetDriveFolder('P', Root() / "Server");
        gParamIniPath.Set(".\\param.ini");
        gWorkFolder.Set("C:\\");
        gWorkOrder.Set("");
        gVL_U2A = 0;
        InitErrorCodeMap();
        m_Time = std::make_unique<platform::VirtualTimeScope>();
        m_PreviousBox = platform::SetMessageBoxProvider(&m_MessageBoxes);
    }

    void TearDown() override {
        platform::SetMessageBoxProvider(m_PreviousBox);
        m_Time.reset();
        gVL_U2A = 0;
    }

    void SetParam(const std::string& section, const std::string& key, const std::string& value) {
        platform::WriteProfileString(".\\param.ini", section, key, value);
    }

    // The log root of the station's slot contexts, with its report and Fail_Log folders.
    std::string MakeLogRoot() {
        std::filesystem::create_directories(Root() / "Log" / "D_Reports");
        std::filesystem::create_directories(Root() / "Log" / "Fail_Log");
        return "C:\\Log";
    }

    std::unique_ptr<platform::VirtualTimeScope> m_Time;
    platform::RecordingMessageBox m_MessageBoxes;
    platform::MessageBoxProvider* m_PreviousBox = nullptr;
};

}  // namespace oxbend_test
