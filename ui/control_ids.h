// Controls carry their resource ids as object names ("1811"), so tests and people find them by
// the numbers the station's dialogs have always used.
#pragma once

#include <QString>
#include <QWidget>

// The standard ids of dialog buttons and of the property sheet's tab control.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

inline QString ControlName(int id) {
    return QString::number(id);
}

// Gives the widget its control id as object name and returns it.
template <typename Widget>
Widget* WithControlId(Widget* widget, int id) {
    widget->setObjectName(ControlName(id));
    return widget;
}

// The control of that id under `root`; null when there is none (or it is of another class).
template <typename Widget = QWidget>
Widget* FindControl(const QObject* root, int id) {
    return root == nullptr ? nullptr : root->findChild<Widget*>(ControlName(id));
}
