// The edit lock's code check and the password dialog driven by keys.
#include "dialogs/password_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/qt_test_app.h"
#include "ui/station_fixture.h"

namespace {

using oxbend_test::WhenModal;

// Types the text key by key, as the operator does, into the focused edit.
void TypeKeys(QWidget* target, const QString& text) {
    // The key code is 0 because the edit inserts the event's text. sendEvent delivers at once, so
    // the whole text is in the edit when this returns.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// Carries no text, so the target acts on the key code alone, as for Return and Escape.
void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class PasswordTest : public oxbend_test::SampleStationTest {
protected:
    void WriteCode(const std::string& bytes) const {
        oxbend_test::WriteBytes(SystemFolder() / "Password.cfg", bytes);
    }
};

TEST_F(PasswordTest, TheCodeIsTheFilesOddBytesComparedExactly) {
    struct Case {
        std::string file;
        std::string typed;
        bool accepted;
    };
    // The code stands at byte offsets 1, 3, 5 and 7: "#a1b2c3d4#" gives a, b, c, d and the bytes
    // between are skipped. "xAxB" has nothing at 5 and 7, so "AB" matches and the C of "ABC" meets
    // a zero byte. An empty file therefore accepts an empty entry.
    const std::vector<Case> cases = {
        {"#a1b2c3d4#", "abcd", true},
        {"#a1b2c3d4#", "abcdX", true},  // a fifth character is ignored
        {"#a1b2c3d4#", "abc", false},
        {"#a1b2c3d4#", "ABCD", false},  // letter case counts
        {"#a1b2c3d4#", "", false},
        {"xAxB", "AB", true},  // missing positions read as zero bytes
        {"xAxB", "ABC", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        WriteCode(c.file);
        EXPECT_EQ(CheckEditLockCode(c.typed), c.accepted) << c.file << " / " << c.typed;
    }
}

// A missing file differs from an empty one: here even the empty entry is refused.
TEST_F(PasswordTest, WithoutTheFileEveryCodeFails) {
    EXPECT_FALSE(CheckEditLockCode("abcd"));
    EXPECT_FALSE(CheckEditLockCode(""));
}

TEST_F(PasswordTest, TheDialogAnswersOkEscapeAndADeletedFile) {
    WriteCode("#a1b2c3d4#");
    struct Case {
        const char* typed;
        bool escape;
        bool deleteFile;
        int result;
    };
    // The last case types the right code and deletes the file before Return, so its rejection
    // shows that the file is read when the entry is confirmed and not when the dialog opens.
    // Escape gives its own result even with the right code typed.
    const std::vector<Case> cases = {
        {"abcd", false, false, CPasswordDlg::kAccepted},
        {"abcz", false, false, CPasswordDlg::kRejected},
        {"abcd", true, false, CPasswordDlg::kClosed},
        {"abcd", false, true, CPasswordDlg::kRejected},
    };
    for (const Case& c : cases) {
        CPasswordDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("PassWord"));
        EXPECT_EQ(dialog.Edit()->echoMode(), QLineEdit::Password);
        // One more character than the four that are compared.
        EXPECT_EQ(dialog.Edit()->maxLength(), 5);
        WhenModal<CPasswordDlg>([&](CPasswordDlg& shown) {
            TypeKeys(shown.Edit(), QString::fromUtf8(c.typed));
            if (c.deleteFile) {
                std::filesystem::remove(SystemFolder() / "Password.cfg");
            }
            PressKey(shown.Edit(), c.escape ? Qt::Key_Escape : Qt::Key_Return);
        });
        dialog.exec();
        EXPECT_EQ(dialog.m_Result, c.result) << c.typed;
        // Puts back the file the last case deletes, so every pass starts with the same code.
        WriteCode("#a1b2c3d4#");
    }
}

}  // namespace
