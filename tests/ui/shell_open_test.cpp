// Opening a report or its folder on the desktop: the desktop gets the absolute path of the file,
// however the program names it, and an operator whose desktop opens nothing is told so.
#include <gtest/gtest.h>

#include <QUrl>
#include <string>
#include <vector>

#include "platform/window_ui.h"
#include "platform/window_ui_recorder.h"
#include "support/station_folder_fixture.h"
#include "ui/shell_open.h"

namespace {

// Both ways out of ShellOpen are replaced for the life of a test, so nothing reaches a real
// desktop: the URLs land in m_Urls and the boxes in m_Boxes.
class ShellOpenTest : public oxbend_test::StationFolderTest {
protected:
    ShellOpenTest() : m_Provider(m_Boxes) {
        m_PreviousHandler = SetShellOpenHandler({});
        m_PreviousOpener = SetDesktopUrlOpener([this](const QUrl& url) {
            m_Urls.push_back(url);
            return m_DesktopOpens;
        });
    }
    // The opener captures this fixture, so it is taken out here, while m_Urls and m_DesktopOpens
    // still exist; members are destroyed only after this body.
    ~ShellOpenTest() override {
        SetDesktopUrlOpener(m_PreviousOpener);
        SetShellOpenHandler(m_PreviousHandler);
    }

    platform::RecordingMessageBox m_Boxes;
    // Declared after m_Boxes, which it refers to, so it is built later and destroyed first.
    platform::ScopedMessageBoxProvider m_Provider;
    ShellOpenHandler m_PreviousHandler;
    DesktopUrlOpener m_PreviousOpener;
    std::vector<QUrl> m_Urls;
    // The opener's answer. When false, the URL is still recorded but the opening counts as failed.
    bool m_DesktopOpens = true;
};

TEST_F(ShellOpenTest, TheDesktopGetsTheAbsolutePathOfEveryFormOfName) {
    const std::string expected = (Root() / "WO0001_VM" / "MP" / "D_Reports" / "1_Report.txt").string();
    const std::string folder = (Root() / "WO0001_VM" / "MP" / "D_Reports").string();
    struct Case {
        const char* path;
        ShellVerb verb;
        std::string local;
    };
    // The drive form counts from the station folder too: C:\WO0001_VM\MP is expected as
    // Root()/WO0001_VM/MP.
    const std::vector<Case> cases = {
        {"WO0001_VM\\MP\\D_Reports\\1_Report.txt", ShellVerb::Open, expected},
        {".\\WO0001_VM\\MP\\D_Reports\\1_Report.txt", ShellVerb::Open, expected},
        {"C:\\WO0001_VM\\MP\\D_Reports\\1_Report.txt", ShellVerb::Open, expected},
        {".\\WO0001_VM\\MP\\D_Reports", ShellVerb::Explore, folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so the size of 1 below means one opening per call.
        m_Urls.clear();
        ShellOpen(c.path, c.verb);
        ASSERT_EQ(m_Urls.size(), 1u);
        EXPECT_TRUE(m_Urls[0].isLocalFile());
        EXPECT_FALSE(m_Urls[0].isRelative());
        EXPECT_EQ(m_Urls[0].toLocalFile().toStdString(), c.local);
    }
    EXPECT_TRUE(m_Boxes.Texts().empty());
}

TEST_F(ShellOpenTest, WhenNothingOpensItTheOperatorIsTold) {
    m_DesktopOpens = false;
    ShellOpen(".\\Log\\D_Reports\\3_Report.txt", ShellVerb::Open);
    ASSERT_EQ(m_Boxes.Texts().size(), 1u);
    // Only the absolute path is looked for, so the box's other wording is free to change.
    EXPECT_NE(m_Boxes.Texts()[0].find((Root() / "Log" / "D_Reports" / "3_Report.txt").string()),
              std::string::npos)
        << m_Boxes.Texts()[0];
}

}  // namespace
