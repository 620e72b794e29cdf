// The Set Param page in a copy of the sample station (its param.ini, stored configurations and
// firmware images), for the tests of the configuration writer, reader and actions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_ui_recorder.h"
#include "set_param/set_param_ids.h"
#include "set_param/third_property_page.h"
#include "station_fixture.h"
#include "tester_link/link_globals.h"
#include "ui/shell_open.h"

namespace oxbend_test {

inline constexpr const char* kStationSettingNames[] = {"EraseAll", "RDT", "RDTResult", "MP", "ReMP",
                                                       "EraseMP",  "QC",  "UpdateFW"};

class ParamIniPageTest : public SampleStationTest {
protected:
    ParamIniPageTest() : m_Boxes(m_Recorder) {
        std::filesystem::copy_file(SourceFolder() / "station/Configuration/System/ENG.ini",
                                   SystemFolder() / "ENG.ini");
        std::filesystem::copy_file(SourceFolder() / "station/param.ini", Root() / "param.ini");
        std::filesystem::copy(SourceFolder() / "station/FW", Root() / "FW",
                              std::filesystem::copy_options::recursive);
        // The stored configuration the sample's IniFilePath names.
        std::filesystem::copy(SourceFolder() / "station/INI_files", Root() / "INI_files",
                              std::filesystem::copy_options::recursive);
        SetStationSetting("Language", "1");
        gParamIniPath.Set(".\\param.ini");
        m_Page.resize(1200, 800);
        m_PreviousShell = SetShellOpenHandler(
            [this](const std::string& path, ShellVerb) { m_Opened.push_back(path); });
    }
    ~ParamIniPageTest() override { SetShellOpenHandler(m_PreviousShell); }

    // The page activated at `station` and unlocked for editing.
    void OpenAt(int station) {
        SetStationSetting("TestStation", kStationSettingNames[station]);
        m_Page.OnSetActive();
        m_Page.Logic().BeginEditing();
    }
    SetParamLogic& Logic() { return m_Page.Logic(); }
    // The writing actions as their buttons run them, waited for until their end is shown.
    void CreateIni() {
        Logic().OnCreateIni();
        m_Page.WaitForWrite();
    }
    void SaveIni() {
        Logic().OnSaveIni();
        m_Page.WaitForWrite();
    }
    void SaveIniAs(const std::optional<std::string>& chosenPath) {
        Logic().OnSaveIniAs(chosenPath);
        m_Page.WaitForWrite();
    }

    std::vector<std::string> m_Opened;
    ShellOpenHandler m_PreviousShell;
    platform::RecordingMessageBox m_Recorder;
    platform::ScopedMessageBoxProvider m_Boxes;
    CThirdPropertyPage m_Page;
};

}  // namespace oxbend_test
