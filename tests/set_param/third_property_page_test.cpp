// The Set Param page as a window: its controls and captions after the first activation, the
// edit lock with and without the password file, leaving with unsaved edits, the pickers and the
// layout at the page's size.
#include "set_param/third_property_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

#include "dialogs/password_dlg.h"
#include "file_formats/mp_bin_format.h"
#include "platform/window_ui_recorder.h"
#include "ui/qt_test_app.h"
#include "set_param/set_param_ids.h"
#include "ui/station_fixture.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/property_sheet_with_logo_dlg.h"

namespace {

using namespace set_param_ids;
using oxbend_test::WhenModal;

class SetParamPageTest : public oxbend_test::SampleStationTest {
protected:
    SetParamPageTest() : m_Boxes(m_Recorder) {
        std::filesystem::copy_file(
            oxbend_test::SourceFolder() / "station/Configuration/System/ENG.ini",
            SystemFolder() / "ENG.ini");
        SetStationSetting("Language", "1");
        // A configuration without keys: the page shows what its reader defaults to.
        WriteFile("param.ini", "[General Info]\r\n");
        m_Page.resize(1200, 800);
        m_Page.OnSetActive();
    }

    QWidget* Control(int id) { return FindControl(&m_Page, id); }
    QComboBox* List(int id) { return FindControl<QComboBox>(&m_Page, id); }

    platform::RecordingMessageBox m_Recorder;
    platform::ScopedMessageBoxProvider m_Boxes;
    CThirdPropertyPage m_Page;
};

TEST_F(SetParamPageTest, TheFirstActivationFillsThePageAndLocksIt) {
    EXPECT_EQ(m_Page.Caption(), QStringLiteral("Set Param"));
    EXPECT_EQ(m_Page.objectName(), QStringLiteral("CThirdPropertyPage"));
    EXPECT_EQ(List(set_param_ids::kStationList)->count(), 8);
    EXPECT_EQ(List(set_param_ids::kStationList)->itemText(3), QStringLiteral("MP"));
    EXPECT_EQ(List(kControllerList)->currentText(), QStringLiteral("BR6120"));
    EXPECT_EQ(List(kEccList)->count(), 561);
    EXPECT_EQ(List(kRdtMaxBadList)->itemText(1), QStringLiteral("Auto"));
    EXPECT_EQ(List(kMaxCapacityList)->currentText(), QStringLiteral("0"));
    EXPECT_EQ(List(1525)->count(), 37);
    EXPECT_EQ(List(1524)->count(), 36);
    // The controller's default version letter and the serial-number settings' default.
    EXPECT_EQ(List(kFwVersionLists[0])->currentText(), QStringLiteral("M"));
    EXPECT_EQ(List(kFlashList)->currentText(), QStringLiteral("Unknown"));
    EXPECT_EQ(m_Page.Text(kModelName), "SATA SSD");
    EXPECT_EQ(m_Page.Text(kSerialNum), "00000000000000000001");
    EXPECT_EQ(m_Page.ListItems(kMessageList),
              std::vector<std::string>{"Tool for Setting config. ini file."});
    // Captions from the language file; "Detect ID" keeps its template caption.
    EXPECT_EQ(m_Page.Text(kSave), "Save");
    EXPECT_EQ(m_Page.Text(kKeepRdtResult), "Check && Keep RDT result");
    EXPECT_EQ(m_Page.Text(kDetectId), "Detect ID");
    // Locked: the settings and the writing buttons off, Edit on.
    for (const int id : {kFlashList, kMpBinLoad, kWorkingOrder, kSave, kSaveAs, kCreateIni}) {
        EXPECT_FALSE(m_Page.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(m_Page.IsEnabled(kEdit));
    // The layout ran at the page's size, grown with the page font's base units (its figures
    // are drawn for base units of 6 x 13), and hid the path group and the message list.
    const QSize base = DialogBaseUnits(Control(kFlashList)->font());
    const auto scaled = [&base](int x, int y, int width, int height) {
        const auto sx = [&base](int v) { return (v * base.width() + 3) / 6; };
        const auto sy = [&base](int v) { return (v * base.height() + 6) / 13; };
        return QRect(sx(x), sy(y), sx(x + width) - sx(x), sy(y + height) - sy(y));
    };
    ASSERT_GT(base.width(), 6);
    const QRect flashList = scaled(100, 170, 360, 20);
    EXPECT_EQ(Control(kFlashList)->geometry().topLeft(), flashList.topLeft());
    EXPECT_EQ(Control(kFlashList)->width(), flashList.width());
    EXPECT_FALSE(m_Page.IsShown(kMessageList));
    EXPECT_FALSE(m_Page.IsShown(kPath));
    EXPECT_FALSE(m_Page.IsShown(kDetectId));
    // A later size change lays the page out again: the other-features group takes the page's
    // height below the firmware groups.
    m_Page.show();
    const QRect before = Control(kOtherGroup)->geometry();
    m_Page.resize(m_Page.width() + 300, m_Page.height() + 300);
    QApplication::processEvents();
    const QRect after = Control(kOtherGroup)->geometry();
    EXPECT_GT(after.width(), before.width());
    EXPECT_GT(after.height(), before.height());
    EXPECT_EQ(after.bottom(), m_Page.height() - 1 - (10 * base.height() + 6) / 13);
    // What the station hides stays hidden (the sample is an MP station: no RDT settings).
    for (const int id : {kRdtMaxBadList, kRdtGroup, kMessageList, kDetectId}) {
        EXPECT_FALSE(m_Page.IsShown(id)) << id;
    }
    EXPECT_TRUE(m_Page.IsShown(kMaxBadList));
    // Smaller than the layout needs, the page keeps the size it needs.
    m_Page.resize(600, 400);
    QApplication::processEvents();
    EXPECT_GE(m_Page.width(), m_Page.minimumWidth());
    EXPECT_GT(m_Page.minimumWidth(), 600);
    m_Page.hide();
}

TEST_F(SetParamPageTest, WithoutAPasswordFileEditUnlocksAtOnce) {
    List(set_param_ids::kStationList)->setCurrentIndex(3);
    m_Page.OnEdit();
    EXPECT_TRUE(m_Recorder.Texts().empty());
    EXPECT_TRUE(m_Page.Logic().m_EditMode);
    for (const int id : {kFlashList, kMpBinLoad, kSave, set_param_ids::kStationList, kModelName}) {
        EXPECT_TRUE(m_Page.IsEnabled(id)) << id;
    }
    EXPECT_FALSE(m_Page.IsEnabled(kEdit));
    EXPECT_TRUE(m_Page.IsShown(kMaxCapacityList));
    EXPECT_TRUE(m_Page.IsChecked(kCheckSelfBurnInTable));
}

TEST_F(SetParamPageTest, ThePasswordDecidesTheEditLock) {
    oxbend_test::WriteBytes(SystemFolder() / "Password.cfg", "#a1b2c3d4#");
    struct Case {
        const char* typed;
        bool escape;
        bool unlocked;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"abcx", false, false, {"Fail"}},
        {"abcd", true, false, {}},
        {"abcd", false, true, {}},
    };
    for (const Case& c : cases) {
        platform::RecordingMessageBox recorder;
        platform::ScopedMessageBoxProvider boxes(recorder);
        WhenModal<CPasswordDlg>([&c](CPasswordDlg& dialog) {
            dialog.Edit()->setText(QString::fromUtf8(c.typed));
            QKeyEvent key(QEvent::KeyPress, c.escape ? Qt::Key_Escape : Qt::Key_Return,
                          Qt::NoModifier);
            QApplication::sendEvent(dialog.Edit(), &key);
        });
        m_Page.OnEdit();
        EXPECT_EQ(recorder.Texts(), c.boxes) << c.typed;
        EXPECT_EQ(m_Page.Logic().m_EditMode, c.unlocked) << c.typed;
        EXPECT_EQ(m_Page.IsEnabled(kSave), c.unlocked) << c.typed;
    }
}

TEST_F(SetParamPageTest, LeavingWithUnsavedEditsAsksFirst) {
    EXPECT_TRUE(m_Page.OnKillActive());  // nothing edited
    EXPECT_TRUE(m_Recorder.Texts().empty());
    m_Page.OnEdit();
    m_Recorder.QueueAnswer(platform::DialogResult::Cancel);
    EXPECT_FALSE(m_Page.OnKillActive());
    EXPECT_TRUE(m_Page.Logic().m_EditMode);
    m_Recorder.QueueAnswer(platform::DialogResult::Ok);
    EXPECT_TRUE(m_Page.OnKillActive());
    EXPECT_EQ(m_Recorder.Texts(),
              (std::vector<std::string>{"Exit without saving?", "Exit without saving?"}));
    EXPECT_FALSE(m_Page.Logic().m_EditMode);
    EXPECT_FALSE(m_Page.IsEnabled(kSave));
    EXPECT_TRUE(m_Page.IsEnabled(kEdit));
    // Coming back reads the page locked again; leaving then does not ask.
    m_Page.OnSetActive();
    EXPECT_FALSE(m_Page.IsEnabled(kFlashList));
    EXPECT_TRUE(m_Page.OnKillActive());
    EXPECT_EQ(m_Recorder.Texts().size(), 2u);
}

// Escape and the close box, with unsaved edits on the page, ask as a tab change does: Cancel
// keeps the window and the edits, OK closes it. Nothing edited: the window closes at once.
TEST_F(SetParamPageTest, ClosingTheWindowWithUnsavedEditsAsksFirst) {
    const struct {
        const char* how;
        std::function<void(QDialog&)> close;
    } requests[] = {
        {"Escape",
         [](QDialog& window) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&window, &key);
         }},
        {"close box", [](QDialog& window) { window.close(); }},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.how);
        for (const bool edited : {true, false}) {
            CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
            sheet.AddPage(&m_Page);
            bool keptOnCancel = false;
            bool closedOnOk = false;
            const std::size_t asked = m_Recorder.Texts().size();
            WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
                if (edited) {
                    m_Page.OnEdit();
                    m_Recorder.QueueAnswer(platform::DialogResult::Cancel);
                    request.close(shown);
                    QApplication::processEvents();
                    keptOnCancel = shown.isVisible() && m_Page.Logic().m_EditMode;
                    m_Recorder.QueueAnswer(platform::DialogResult::Ok);
                }
                request.close(shown);
                closedOnOk = !shown.isVisible();
                if (!closedOnOk) {
                    shown.done(0);  // the test ends the window rather than hang
                }
            });
            sheet.DoModal();
            const std::vector<std::string> texts = m_Recorder.Texts();
            const std::vector<std::string> questions(texts.begin() + asked, texts.end());
            EXPECT_EQ(questions, std::vector<std::string>(edited ? 2 : 0, "Exit without saving?"))
                << "edited " << edited;
            EXPECT_EQ(keptOnCancel, edited);
            EXPECT_TRUE(closedOnOk) << "edited " << edited;
            EXPECT_FALSE(m_Page.Logic().m_EditMode);
        }
    }
}

TEST_F(SetParamPageTest, TheLoadButtonsRunThePickersOnTheChosenFile) {
    mpbin::ImageContents contents;
    contents.pramCode.assign(512, 1);
    contents.normalCode.assign(512, 2);
    const auto bytes = mpbin::SealFile(mpbin::BuildImage(contents), mpbin::kDefaultRestoreConstant);
    WriteFile("FW/15002C.bin", std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> filters;
    std::optional<std::string> answer = ".\\FW\\15002C.bin";
    m_Page.SetFileChooser([&](const std::string& filter) {
        filters.push_back(filter);
        return answer;
    });
    m_Page.OnEdit();
    FindControl<QAbstractButton>(&m_Page, kMpBinLoad)->click();
    EXPECT_EQ(m_Page.Text(kMpBin), ".\\FW\\15002C.bin");
    EXPECT_TRUE(m_Recorder.Texts().empty());
    answer = std::nullopt;
    FindControl<QAbstractButton>(&m_Page, kMpBinLoad)->click();
    EXPECT_EQ(m_Page.Text(kMpBin), ".\\FW\\15002C.bin");
    answer = ".\\FW\\15002C.bin";  // the burn-in picker wants a "T" name
    SetStationSetting("CheckBinFileName", "1");
    FindControl<QAbstractButton>(&m_Page, kBurnInBinLoad)->click();
    EXPECT_EQ(
        m_Recorder.Texts(),
        std::vector<std::string>{"File Name is not correct !!\nMP BIN File: .\\FW\\15002C.bin"});
    EXPECT_EQ(m_Page.Text(kBurnInBin), "");
    EXPECT_EQ(filters, (std::vector<std::string>(3, "(*.bin)|*.bin||")));
}

}  // namespace
