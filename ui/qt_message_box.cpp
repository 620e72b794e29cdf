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

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    DialogResult answer;
};

// The buttons of a set in their Windows order; the first is the default button.
std::vector<ButtonAnswer> ButtonsOf(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            return {{QMessageBox::Ok, DialogResult::Ok}};
        case MessageBoxButtons::OkCancel:
            return {{QMessageBox::Ok, DialogResult::Ok},
                    {QMessageBox::Cancel, DialogResult::Cancel}};
        case MessageBoxButtons::AbortRetryIgnore:
            return {{QMessageBox::Abort, DialogResult::Abort},
                    {QMessageBox::Retry, DialogResult::Retry},
                    {QMessageBox::Ignore, DialogResult::Ignore}};
        case MessageBoxButtons::YesNoCancel:
            return {{QMessageBox::Yes, DialogResult::Yes},
                    {QMessageBox::No, DialogResult::No},
                    {QMessageBox::Cancel, DialogResult::Cancel}};
        case MessageBoxButtons::YesNo:
            return {{QMessageBox::Yes, DialogResult::Yes}, {QMessageBox::No, DialogResult::No}};
        case MessageBoxButtons::RetryCancel:
            return {{QMessageBox::Retry, DialogResult::Retry},
                    {QMessageBox::Cancel, DialogResult::Cancel}};
    }
    return {{QMessageBox::Ok, DialogResult::Ok}};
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
    const std::vector<ButtonAnswer> buttons = ButtonsOf(request.buttons);
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(IconOf(request.icon));
    box.setTextFormat(Qt::PlainText);
    box.setText(PlainText(request.text));
    box.setWindowTitle(request.caption.empty() ? QApplication::applicationName()
                                               : PlainText(request.caption));
    QMessageBox::StandardButtons standard;
    for (const ButtonAnswer& button : buttons) {
        standard |= button.button;
    }
    box.setStandardButtons(standard);
    box.setDefaultButton(buttons.front().button);
    if (request.topmost) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    const int pressed = box.exec();
    for (const ButtonAnswer& button : buttons) {
        if (pressed == button.button) {
            return button.answer;
        }
    }
    // Closed without a button (possible only when the set has no cancelling button).
    return platform::DefaultButton(request.buttons);
}

}  // namespace

platform::DialogResult CQtMessageBox::Show(const platform::MessageBoxRequest& request) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        platform::HeadlessMessageBox headless;
        return headless.Show(request);
    }
    return RunOnGuiThread([&request] { return ShowOnGuiThread(request); });
}
