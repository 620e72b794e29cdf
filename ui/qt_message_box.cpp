/*
 * Shows a station message box as a QMessageBox and returns the operator's answer. Show picks the
 * way: without a QApplication the headless box answers, otherwise ShowOnGuiThread runs on the GUI
 * thread while the caller waits, which is why the request can be captured by reference. The
 * request's answers are turned into Qt buttons before the box opens, and the pressed button is
 * turned back into one of them afterwards.
 */
#include "ui/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <utility>
#include <vector>

#include "ui/gui_thread.h"
#include "ui/station_text.h"

namespace {

using platform::DialogResult;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Serves both directions, so each answer needs a Qt button of its own: if two shared one,
// ShowOnGuiThread would return whichever comes first in its list.
QMessageBox::StandardButton StandardButtonOf(DialogResult answer) {
    switch (answer) {
        case DialogResult::Ok:
            return QMessageBox::Ok;
        case DialogResult::Cancel:
            return QMessageBox::Cancel;
        case DialogResult::Abort:
            return QMessageBox::Abort;
        case DialogResult::Retry:
            return QMessageBox::Retry;
        case DialogResult::Ignore:
            return QMessageBox::Ignore;
        case DialogResult::Yes:
            return QMessageBox::Yes;
        case DialogResult::No:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Error:
            return QMessageBox::Critical;
        case MessageBoxIcon::Question:
            return QMessageBox::Question;
        case MessageBoxIcon::Warning:
            return QMessageBox::Warning;
        case MessageBoxIcon::Information:
            return QMessageBox::Information;
        case MessageBoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Station texts end their lines with CR LF; a device's texts are never markup.
QString PlainText(const std::string& text) {
    return StationText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

DialogResult ShowOnGuiThread(const platform::MessageBoxRequest& request) {
    const std::vector<DialogResult> answers = platform::ButtonsOf(request.buttons);
    // With no active window the parent is null and the box stands as a window of its own.
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(IconOf(request.icon));
    box.setTextFormat(Qt::PlainText);
    box.setText(PlainText(request.text));
    box.setWindowTitle(request.caption.empty() ? QApplication::applicationName()
                                               : PlainText(request.caption));
    QMessageBox::StandardButtons standard;
    for (const DialogResult answer : answers) {
        standard |= StandardButtonOf(answer);
    }
    box.setStandardButtons(standard);
    box.setDefaultButton(StandardButtonOf(platform::DefaultButton(request)));
    if (request.topmost) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    // exec gives the pressed button's value, not an index. With the answers Yes and No, pressing
    // No fails the first comparison, matches the second and returns DialogResult::No.
    const int pressed = box.exec();
    for (const DialogResult answer : answers) {
        if (pressed == StandardButtonOf(answer)) {
            return answer;
        }
    }
    // Closed without a button (possible only when the set has no cancelling button).
    return platform::DefaultButton(request);
}

}  // namespace

platform::DialogResult CQtMessageBox::Show(const platform::MessageBoxRequest& request) {
    // The cast is null without an application object and also with a plain QCoreApplication, under
    // which no widget can be created.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        platform::HeadlessMessageBox headless;
        return headless.Show(request);
    }
    return RunOnGuiThread([&request] { return ShowOnGuiThread(request); });
}
