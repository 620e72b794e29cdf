// The Set Param page while Save writes: the files are written off the window's thread, so the
// animation plays and the page stays locked until the write's end is shown; leaving the page or
// closing it meanwhile neither disturbs the write nor crashes; and a failed write names the file
// that could not be written.
#include <gtest/gtest.h>

#include <QMovie>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/write_fault.h"
#include "slot_engine/station_globals.h"
#include "ui/animate_ctrl.h"
#include "ui/control_ids.h"
#include "ui/param_ini_fixture.h"

namespace {

using namespace set_param_ids;
using std::chrono::milliseconds;

constexpr char kSaveOK[] = "Create config. ini file OK.";
// Each write of a slowed save waits this long: a save of the sample configuration writes about a
// hundred times, so it takes well over a second, many frames of the animation, unless the test
// lifts the delay once it has seen what it looks for.
constexpr milliseconds kSlowWrite(20);
// The distinct frames of the animation a slowed save must show (a frame lasts 120 ms).
constexpr std::size_t kFramesSeen = 3;
// Enough for a save to be still writing when a test looks right after starting it.
constexpr milliseconds kBriefDelay(2);

class SetParamWriteTest : public oxbend_test::ParamIniPageTest {
protected:
    std::vector<std::string> Messages() const { return m_Page.ListItems(kMessageList); }
    static std::string WorkingNo(const std::string& file) {
        return platform::GetProfileString(file, "General Info", "WorkingNo", "<absent>");
    }
    bool WorkCopyLeft() const {
        for (const auto& entry : std::filesystem::directory_iterator(Root())) {
            if (entry.path().string().find(".~new") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The page and everything that can change the configuration locked, the animation in the
    // place of "Create Ini".
    bool LockedWhileWriting() const {
        for (const int id : {kSave, kSaveAs, kCreateIni, kEdit, kWorkingOrder, kStationList,
                             kFlashList, kMpBinLoad, kDetect}) {
            if (m_Page.IsEnabled(id)) {
                return false;
            }
        }
        return m_Page.IsShown(kAnimation) && !m_Page.IsShown(kCreateIni);
    }
};

// A save whose write is slowed: while the window's event loop runs, the animation moves on from
// frame to frame and the page stays locked; the end is shown as before. A save that succeeds
// leaves the page locked with "Edit" on again; one whose file cannot be replaced at the end
// unlocks the page for another try.
TEST_F(SetParamWriteTest, TheAnimationPlaysWhileASlowSaveWritesAndThePageStaysLocked) {
    struct Case {
        const char* name;
        bool targetReadOnly;
    };
    for (const Case c : {Case{"written", false}, Case{"refused", true}}) {
        SCOPED_TRACE(c.name);
        OpenAt(SetParamLogic::kMP);
        m_Page.show();
        m_Page.SetText(kPath, "other.ini");
        m_Page.SetText(kWorkingOrder, "WO-SLOW");
        const auto* animation = FindControl<CAnimateCtrl>(&m_Page, kAnimation);
        ASSERT_NE(animation, nullptr);
        ASSERT_TRUE(animation->Movie()->isValid());
        const std::string active = ReadFile("param.ini");
        const std::size_t boxesBefore = m_Recorder.Texts().size();
        const auto boxes = [&] {
            const std::vector<std::string> all = m_Recorder.Texts();
            return std::vector<std::string>(all.begin() + static_cast<long>(boxesBefore),
                                            all.end());
        };

        std::set<int> frames;
        bool locked = true;
        int turns = 0;
        {
            auto slow = std::make_unique<platform::ScopedWriteDelay>(kSlowWrite, Root());
            std::unique_ptr<platform::ScopedWriteFault> readOnly;
            if (c.targetReadOnly) {
                readOnly = std::make_unique<platform::ScopedWriteFault>(
                    platform::WriteFault::ReadOnly, 0, Root() / "other.ini");
            }
            Logic().OnSaveIni();
            while (Logic().IsWriting()) {
                frames.insert(animation->Movie()->currentFrameNumber());
                locked = locked && LockedWhileWriting() && animation->IsPlaying();
                ++turns;
                if (frames.size() >= kFramesSeen) {
                    slow.reset();  // seen enough: the rest of the save at full speed
                }
                QTest::qWait(10);
            }
        }
        EXPECT_GE(frames.size(), kFramesSeen) << turns << " turns of the event loop";
        EXPECT_TRUE(locked);
        EXPECT_FALSE(m_Page.IsShown(kAnimation));
        EXPECT_FALSE(animation->IsPlaying());
        EXPECT_TRUE(m_Page.IsShown(kCreateIni));
        EXPECT_FALSE(WorkCopyLeft());
        if (c.targetReadOnly) {
            const std::string failed =
                "Create config. ini file Failed: other.ini cannot be written !!";
            EXPECT_EQ(boxes(), std::vector<std::string>{failed});
            EXPECT_EQ(Messages().back(), failed);
            EXPECT_EQ(ReadFile("param.ini"), active);
            for (const int id : {kSave, kSaveAs, kCreateIni, kWorkingOrder, kStationList}) {
                EXPECT_TRUE(m_Page.IsEnabled(id)) << id;
            }
            EXPECT_TRUE(Logic().m_EditMode);
        } else {
            // The success is said where the operator sees it.
            EXPECT_EQ(boxes(), std::vector<std::string>{kSaveOK});
            EXPECT_EQ(Messages(), std::vector<std::string>{kSaveOK});
            EXPECT_EQ(WorkingNo("other.ini"), "WO-SLOW");
            EXPECT_EQ(ReadFile("param.ini"), ReadFile("other.ini"));
            EXPECT_TRUE(m_Page.IsEnabled(kEdit));
            EXPECT_FALSE(m_Page.IsEnabled(kSave));
            EXPECT_FALSE(Logic().m_EditMode);
        }
    }
}

// Leaving the page and coming back while a save writes: no "Exit without saving?" for a save
// under way, the page is not reloaded from the file being replaced, and the save's end sets it.
TEST_F(SetParamWriteTest, LeavingAndComingBackDuringASaveLeavesThePageToTheSave) {
    OpenAt(SetParamLogic::kMP);
    m_Page.SetText(kPath, "other.ini");
    m_Page.SetText(kWorkingOrder, "WO-AWAY");
    {
        const platform::ScopedWriteDelay slow(kBriefDelay, Root());
        Logic().OnSaveIni();
        ASSERT_TRUE(Logic().IsWriting());
        EXPECT_TRUE(m_Page.OnKillActive());
        EXPECT_TRUE(m_Page.OnSetActive());
        EXPECT_EQ(m_Page.Text(kWorkingOrder), "WO-AWAY");
        EXPECT_EQ(m_Page.Text(kPath), "other.ini");
        EXPECT_TRUE(Logic().IsWriting());
        m_Page.WaitForWrite();
    }
    EXPECT_EQ(m_Recorder.Texts(), std::vector<std::string>{kSaveOK});
    EXPECT_EQ(Messages(), std::vector<std::string>{kSaveOK});
    EXPECT_EQ(WorkingNo(".\\param.ini"), "WO-AWAY");
    EXPECT_EQ(m_Page.Text(kWorkingOrder), "WO-AWAY");
    EXPECT_FALSE(Logic().m_EditMode);
}

// The page closed while a save writes: the save runs to its end before the page is gone, and its
// end, meant for the page, is shown nowhere.
TEST_F(SetParamWriteTest, APageClosedDuringASaveWaitsForTheWriteAndShowsNothing) {
    SetStationSetting("TestStation", "MP");
    auto page = std::make_unique<CThirdPropertyPage>();
    page->OnSetActive();
    page->Logic().BeginEditing();
    page->SetText(kPath, "other.ini");
    page->SetText(kWorkingOrder, "WO-CLOSED");
    {
        const platform::ScopedWriteDelay slow(kBriefDelay, Root());
        page->Logic().OnSaveIni();
        ASSERT_TRUE(page->Logic().IsWriting());
        page.reset();
        EXPECT_EQ(WorkingNo("other.ini"), "WO-CLOSED");
        EXPECT_EQ(ReadFile("param.ini"), ReadFile("other.ini"));
        EXPECT_FALSE(WorkCopyLeft());
    }
    QTest::qWait(20);
    EXPECT_TRUE(m_Recorder.Texts().empty());
}

// A save into the active param.ini when one of the files it writes cannot be written: the save is
// refused naming that file, param.ini stays as it was and the page stays in editing.
TEST_F(SetParamWriteTest, AFailedSaveNamesTheFileThatCouldNotBeWritten) {
    // A working folder, so the serial-number settings go to the file on its drive.
    struct WorkFolderOnC {
        WorkFolderOnC() { gWorkFolder.Set("C:\\"); }
        ~WorkFolderOnC() { gWorkFolder.Set(""); }
    } workFolder;
    struct Case {
        std::filesystem::path readOnly;  // relative to the station folder
        const char* named;
    };
    const Case cases[] = {
        {"Configuration/System/MPToolSetting.ini", ".\\Configuration\\System\\MPToolSetting.ini"},
        {"param.ini", "C:\\param.ini"},
        {"SATA_Setting.ini", "C:\\SATA_Setting.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        OpenAt(SetParamLogic::kMP);
        m_Page.SetText(kPath, "C:\\param.ini");
        m_Page.SetText(kWorkingOrder, "WO-REFUSED");
        const std::string active = ReadFile("param.ini");
        {
            const platform::ScopedWriteFault readOnly(platform::WriteFault::ReadOnly, 0,
                                                      Root() / c.readOnly);
            SaveIni();
        }
        const std::string failed =
            std::string("Create config. ini file Failed: ") + c.named + " cannot be written !!";
        ASSERT_FALSE(m_Recorder.Texts().empty());
        EXPECT_EQ(m_Recorder.Texts().back(), failed);
        EXPECT_EQ(Messages().back(), failed);
        EXPECT_EQ(ReadFile("param.ini"), active);
        EXPECT_FALSE(WorkCopyLeft());
        EXPECT_TRUE(Logic().m_EditMode);
        EXPECT_TRUE(m_Page.IsEnabled(kSave));
    }
}

}  // namespace
