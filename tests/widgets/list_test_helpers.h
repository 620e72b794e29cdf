// Helpers of the report-list tests: a shown list of texts, clicks and keys as the user gives
// them, and a parent that records the list's notifications.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <string>
#include <tuple>
#include <vector>

#include "ui/widgets/sortable_list_ctrl.h"

namespace oxbend_test {

struct ListNotice {
    unsigned message;
    long wParam;
    long lParam;
    bool operator==(const ListNotice&) const = default;
};

// A parent that keeps every notification and answers `answer`.
struct NoticeRecorder {
    std::vector<ListNotice> notices;
    long answer = 0;
    void Attach(CSortableListCtrl& list) {
        list.SetParentNotify([this](unsigned message, long wParam, long lParam) {
            notices.push_back({message, wParam, lParam});
            return answer;
        });
    }
};

// A shown list with one column per heading and one row per text list.
inline void FillList(CSortableListCtrl& list, const std::vector<QString>& headings,
                     const std::vector<std::vector<QString>>& rows) {
    list.resize(600, 400);
    for (const QString& heading : headings) {
        list.InsertColumn(list.GetColumnCount(), heading, CSortableListCtrl::LVCFMT_LEFT, 80);
    }
    for (const auto& texts : rows) {
        const int row = list.InsertItem(list.rowCount(), texts.front());
        for (std::size_t c = 1; c < texts.size(); ++c) {
            list.SetItemText(row, static_cast<int>(c), texts[c]);
        }
    }
    list.show();
    QApplication::processEvents();
}

inline std::vector<QString> ColumnTexts(const CSortableListCtrl& list, int column) {
    std::vector<QString> texts;
    for (int row = 0; row < list.rowCount(); ++row) {
        texts.push_back(list.GetItemText(row, column));
    }
    return texts;
}

inline void Click(CSortableListCtrl& list, const QPoint& point,
                  Qt::MouseButton button = Qt::LeftButton, bool doubleClick = false) {
    const QPointF at(point);
    const QPointF global(list.viewport()->mapToGlobal(point));
    QMouseEvent press(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at,
                      global, button, button, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
}

inline void ClickCell(CSortableListCtrl& list, int row, int column,
                      Qt::MouseButton button = Qt::LeftButton) {
    const QRect cell = list.visualRect(list.model()->index(row, column));
    Click(list, cell.center() + QPoint(cell.width() / 4, 0), button);
}

inline void MoveMouse(CSortableListCtrl& list, const QPoint& point) {
    QMouseEvent move(QEvent::MouseMove, QPointF(point),
                     QPointF(list.viewport()->mapToGlobal(point)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
}

// A key pressed in the widget that has it: the edit box while an edit runs, else the list.
inline void PressKey(CSortableListCtrl& list, int key) {
    QWidget* target = list.IsEditing() ? static_cast<QWidget*>(list.GetEditControl())
                                       : static_cast<QWidget*>(&list);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

}  // namespace oxbend_test
