// What the Set Param page says after a write names the written configuration where the operator
// can open it: the host path, not the Windows text the station settings keep.
#include <gtest/gtest.h>

#include <QUrl>
#include <string>

#include "platform/profile.h"
#include "ui/param_ini_fixture.h"

namespace {

using namespace set_param_ids;

class WrittenFileBoxTest : public oxbend_test::ParamIniPageTest {
protected:
    WrittenFileBoxTest() {
        // No program on this computer opens .ini files.
        SetShellOpenHandler({});
        m_PreviousOpener = SetDesktopUrlOpener([](const QUrl&) { return false; });
    }
    ~WrittenFileBoxTest() override { SetDesktopUrlOpener(m_PreviousOpener); }

    DesktopUrlOpener m_PreviousOpener;
};

TEST_F(WrittenFileBoxTest, ASavedConfigurationNoProgramShowsIsNamedByItsHostPath) {
    const std::string stored = "INI_files/ini_Toshiba(98)/OXBEND_A100_98 3C 98 B3 76 72 08.ini";
    OpenAt(SetParamLogic::kMP);
    m_Page.SetCheck(kOpenConfigFile, true);
    SaveIni();
    ASSERT_FALSE(m_Recorder.Texts().empty());
    EXPECT_EQ(m_Recorder.Texts().back(), "Create config. ini file OK.\n" +
                                             (Root() / stored).string() +
                                             " is not shown: no program on this computer opens "
                                             "it.");
    // The station settings keep the path in their own form.
    EXPECT_EQ(platform::GetProfileString(kMPToolSettingPath, "General Info", "IniFilePath", "", 0)
                  .rfind(".\\INI_files\\", 0),
              0u);
}

}  // namespace
