// The report list's in-place editing, its keys and its mouse buttons with the check-box modes.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "ui/widgets/sortable_list_ctrl.h"

namespace {

// The mask drops the flags above the low two bits, so 0x1001, right-aligned with the header image
// on the right, still gives AlignRight. The value 3 falls to the left like 0.
Qt::Alignment EditAlignment(int format) {
    switch (format & CSortableListCtrl::LVCFMT_JUSTIFYMASK) {
        case CSortableListCtrl::LVCFMT_CENTER:
            return Qt::AlignHCenter;
        case CSortableListCtrl::LVCFMT_RIGHT:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

// Buttons other than the right and middle ones count as the left one, so a left double click gives
// 0x203.
unsigned MouseMessage(Qt::MouseButton button, bool doubleClick) {
    switch (button) {
        case Qt::RightButton:
            return doubleClick ? CSortableListCtrl::WM_RBUTTONDBLCLK
                               : CSortableListCtrl::WM_RBUTTONDOWN;
        case Qt::MiddleButton:
            return doubleClick ? CSortableListCtrl::WM_MBUTTONDBLCLK
                               : CSortableListCtrl::WM_MBUTTONDOWN;
        default:
            return doubleClick ? CSortableListCtrl::WM_LBUTTONDBLCLK
                               : CSortableListCtrl::WM_LBUTTONDOWN;
    }
}

}  // namespace

void CSortableListCtrl::EnableEdit(bool on) {
    if (!on) {
        // IsEditing needs m_bEditEnabled, so the edit must end while the flag is still set;
        // afterwards EndEdit would return at once, leaving the box on screen and its text unsaved.
        EndEdit(true);
    }
    m_bEditEnabled = on;
}

// The two indexes, -1 when idle, tell whether an edit runs. The box itself does not, because
// m_pEdit is kept hidden for the next edit.
bool CSortableListCtrl::IsEditing() const {
    return m_bEditEnabled && IsValidItem(m_nEditItem) && m_nEditSubItem >= 0 &&
           m_nEditSubItem < columnCount();
}

bool CSortableListCtrl::StartEdit(int row, int column) {
    if (!m_bEditEnabled || !IsValidCell(row, column)) {
        return false;
    }
    if (IsEditing() && row == m_nEditItem && column == m_nEditSubItem) {
        return true;
    }
    EndEdit(true);
    m_nEditItem = row;
    m_nEditSubItem = column;

    clearSelection();
    SelectRow(row, true);
    // NoUpdate moves the current row without touching the selection just made.
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);

    const int align = static_cast<int>(EditAlignment(GetColumnFormat(column)));
    // One box serves edit after edit and is rebuilt only when the alignment differs. Its parent is
    // the viewport, whose coordinates visualRect uses, and the event filter brings its keys to
    // HandleEditKey.
    if (m_pEdit == nullptr || align != m_nEditAlign) {
        m_nEditAlign = align;
        delete m_pEdit;
        m_pEdit = new QLineEdit(viewport());
        m_pEdit->setAlignment(EditAlignment(GetColumnFormat(column)) | Qt::AlignVCenter);
        m_pEdit->installEventFilter(this);
    }
    m_pEdit->setFont(font());
    // Scrolling comes first because visualRect depends on the scroll position.
    scrollTo(model()->index(row, column));
    QRect cell = visualRect(model()->index(row, column));
    // A cell's image stays visible beside the edit box.
    if (column != 0 && !m_ImageList.isEmpty() && GetItemImage(row, column) >= 0) {
        // The right edge stays, so a cell from x 100 gets a box from x 116 that is 16 pixels
        // narrower.
        cell.setLeft(cell.left() + 16);
    }
    m_pEdit->setGeometry(cell);
    m_pEdit->setText(GetItemText(row, column));
    m_pEdit->show();
    m_pEdit->selectAll();
    m_pEdit->setFocus();
    return true;
}

// True only when a changed text was stored; a cancelled edit or an unchanged text neither forgets
// the sort order nor tells the parent.
bool CSortableListCtrl::EndEdit(bool save) {
    if (!IsEditing()) {
        return false;
    }
    const QString text =
        m_pEdit != nullptr ? m_pEdit->text() : GetItemText(m_nEditItem, m_nEditSubItem);
    const int row = m_nEditItem;
    const int column = m_nEditSubItem;
    bool saved = false;
    if (save && m_pEdit != nullptr && text != GetItemText(row, column)) {
        // SetItemText would itself end the edit, so the text is stored directly.
        SetCellTextDirect(row, column, text);
        ForgetOrder();
        saved = true;
    }
    // The edit counts as over before the parent is told, so a handler that calls EndEdit finds
    // nothing to do, and one that calls StartEdit does not have its new edit reset here.
    m_nEditItem = -1;
    m_nEditSubItem = -1;
    if (m_pEdit != nullptr) {
        // Read before hide, which takes the focus away from the box.
        const bool hadFocus = m_pEdit->hasFocus();
        m_pEdit->hide();
        if (hadFocus) {
            setFocus();
        }
    }
    if (saved) {
        Notify(WM_LIST_EDITED, row, column);
    }
    return saved;
}

// The keys of a running edit; true when the key was consumed.
bool CSortableListCtrl::HandleEditKey(int key) {
    // Copied first, since EndEdit sets both members to -1.
    const int row = m_nEditItem;
    const int column = m_nEditSubItem;
    switch (key) {
        case Qt::Key_Tab:
            EndEdit(true);
            // Tab stays in the row: with four columns, column 3 is followed by column 0.
            StartEdit(row, column + 1 < columnCount() ? column + 1 : 0);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndEdit(true);
            return true;
        case Qt::Key_Escape:
            EndEdit(false);
            return true;
        case Qt::Key_Up:
            // On the first row the edit goes on and the key gets its default handling, as Down
            // does on the last row.
            if (row == 0) {
                return false;
            }
            EndEdit(true);
            StartEdit(row - 1, column);
            return true;
        case Qt::Key_Down:
            if (row + 1 >= rowCount()) {
                return false;
            }
            EndEdit(true);
            StartEdit(row + 1, column);
            return true;
        default:
            return false;
    }
}

bool CSortableListCtrl::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees Tab before Qt uses it to move the focus.
    if (watched == m_pEdit && event->type() == QEvent::KeyPress && IsEditing()) {
        if (HandleEditKey(static_cast<QKeyEvent*>(event)->key())) {
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void CSortableListCtrl::keyPressEvent(QKeyEvent* event) {
    if (IsEditing() && HandleEditKey(event->key())) {
        return;
    }
    // The space bar never reaches the list: it must not toggle a check box.
    if (event->key() == Qt::Key_Space && !IsEditing()) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QRect CSortableListCtrl::CheckBoxRect(int row) const {
    if ((m_ExtendedStyle & LVS_EX_CHECKBOXES) == 0 || !IsValidItem(row) || columnCount() == 0) {
        return QRect();
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(model()->index(row, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

// Without check boxes or off the rows the rectangle is empty and contains no point, so a hit also
// means that the row can index m_Rows.
bool CSortableListCtrl::CheckBoxHit(int row, int column, const QPoint& point) const {
    return column == 0 && CheckBoxRect(row).contains(point);
}

void CSortableListCtrl::ApplyCheckMode(int row, bool before, unsigned mouseMessage) {
    if (m_nCheckMode == CHECK_NONE || !IsValidItem(row) || GetCheck(row) == before) {
        return;
    }
    // Read-only mode puts the old state back, without a notification or a change of selection.
    if (m_nCheckMode == CHECK_READONLY) {
        m_Rows[static_cast<std::size_t>(row)].checked = before;
        viewport()->update();
        return;
    }
    // With row 1 checked, checking row 3 clears all rows and then sets row 3, and the parent hears
    // of row 3 alone. Unchecking a row skips this and leaves the others as they are.
    if (m_nCheckMode == CHECK_SINGLE && GetCheck(row)) {
        for (RowEntry& entry : m_Rows) {
            entry.checked = false;
        }
        m_Rows[static_cast<std::size_t>(row)].checked = true;
    }
    clearSelection();
    SelectRow(row, true);
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    viewport()->update();
    Notify(WM_LIST_CHECKCHANGED, row, static_cast<long>(mouseMessage));
}

void CSortableListCtrl::HandleMouse(QMouseEvent* event, bool doubleClick) {
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const int row = index.isValid() ? index.row() : -1;
    const int column = index.isValid() ? index.column() : -1;
    const bool left = event->button() == Qt::LeftButton;

    const bool checkedBefore = GetCheck(row);
    const bool wasEditing = IsEditing();
    EndEdit(true);
    // Taken before the base class handles the event, since that may select the row and make it
    // current. The click that selects a row therefore does not open the editor, but a later one
    // can.
    const bool selectedAndFocused =
        left && IsValidItem(row) && RowSelected(row) && currentIndex().row() == row;

    if (doubleClick) {
        QTableWidget::mouseDoubleClickEvent(event);
    } else {
        QTableWidget::mousePressEvent(event);
    }
    // A left click on the box toggles it, as the platform's list does.
    if (left && CheckBoxHit(row, column, point)) {
        m_Rows[static_cast<std::size_t>(row)].checked = !checkedBefore;
        viewport()->update();
    }
    // Worked out before ApplyCheckMode, which restores the state in read-only mode; a click on
    // such a box would otherwise count as no change and could open the editor.
    const bool checkChanged =
        m_nCheckMode != CHECK_NONE && IsValidItem(row) && GetCheck(row) != checkedBefore;
    ApplyCheckMode(row, checkedBefore, MouseMessage(event->button(), doubleClick));

    if (left && m_bEditEnabled && !checkChanged && !wasEditing && selectedAndFocused) {
        StartEdit(row, column);
    }
}

void CSortableListCtrl::mousePressEvent(QMouseEvent* event) {
    HandleMouse(event, false);
}

void CSortableListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    HandleMouse(event, true);
}
