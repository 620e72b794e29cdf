// A fresh station working folder for a test: a temporary folder made the current folder and
// drive C, with drive P (the fail-SN upload server) in a subfolder, virtual time on, the station
// globals pointing into it and a recording message box. Everything comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "platform/window_ui_recorder.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"

namespace oxbend_test {

class StationFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Previous = std::filesystem::current_path();
        std::random_device random;
        m_Folder = std::filesystem::temp_directory_path() /
                   ("oxbend_slot_core_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_Folder / "Server");
        std::filesystem::current_path(m_Folder);
        platform::ResetDriveTable();
        platform::SetDriveFolder('C', m_Folder);
        platform::SetDriveFolder('P', m_Folder / "Server");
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
        std::filesystem::current_path(m_Previous);
        platform::ResetDriveTable();
        std::filesystem::remove_all(m_Folder);
    }

    // Writes a file under the station folder ("/" separated relative path).
    void WriteFile(const std::string& relative, const std::string& content) {
        const std::filesystem::path path = m_Folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string ReadFile(const std::string& relative) const {
        std::ifstream in(m_Folder / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(m_Folder / relative);
    }

    void SetParam(const std::string& section, const std::string& key, const std::string& value) {
        platform::WriteProfileString(".\\param.ini", section, key, value);
    }

    // The log root of the station's slot contexts, with its report and Fail_Log folders.
    std::string MakeLogRoot() {
        std::filesystem::create_directories(m_Folder / "Log" / "D_Reports");
        std::filesystem::create_directories(m_Folder / "Log" / "Fail_Log");
        return "C:\\Log";
    }

    std::filesystem::path m_Folder;
    std::filesystem::path m_Previous;
    std::unique_ptr<platform::VirtualTimeScope> m_Time;
    platform::RecordingMessageBox m_MessageBoxes;
    platform::MessageBoxProvider* m_PreviousBox = nullptr;
};

}  // namespace oxbend_test
