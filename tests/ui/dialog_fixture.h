// The operator dialogs' tests: the sample station folder with a recording message box, the
// working folder on drive C (the station folder, so the serial-number file lands in it), and the
// operator's keys and clicks as QTest gives them.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "platform/profile.h"
#include "platform/window_ui.h"
#include "platform/window_ui_recorder.h"
#include "slot_engine/station_globals.h"
#include "station_fixture.h"
#include "support/source_tree_helpers.h"

namespace oxbend_test {

class OperatorDialogTest : public SampleStationTest {
protected:
    void SetUp() override {
        SampleStationTest::SetUp();
        m_PreviousBox = platform::SetMessageBoxProvider(&m_MessageBoxes);
        gWorkFolder.Set("C:\\");
    }
    void TearDown() override {
        platform::SetMessageBoxProvider(m_PreviousBox);
        gWorkFolder.Set("");
        SampleStationTest::TearDown();
    }

    // The sample's English captions, chosen by the station settings.
    void InstallEnglishCaptions() {
        std::filesystem::copy_file(SourceFolder() / "station/Configuration/System/ENG.ini",
                                   SystemFolder() / "ENG.ini");
        SetStationSetting("Language", "1");
    }

    // The serial-number settings file of the sample station (UseLocalSN 0): on drive C.
    static constexpr char kSerialNumberFile[] = "C:\\SATA_Setting.ini";
    static std::string SerialNumberSetting(const char* section, const std::string& key) {
        return platform::GetProfileString(kSerialNumberFile, section, key, "<missing>");
    }

    platform::RecordingMessageBox m_MessageBoxes;
    platform::MessageBoxProvider* m_PreviousBox = nullptr;
};

}  // namespace oxbend_test
