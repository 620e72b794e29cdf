/*
 * Draws a combo box whose items carry check boxes, and turns clicks and Space into toggles. The
 * checks are bytes held beside the model and kept in step by its signals; the list's delegate and
 * the closed field both read them through GetCheck and paint through DrawCheckItem. Input to the
 * open list comes through the event filter, input to the closed control through the key and mouse
 * overrides. Both paths toggle first and then call Command, so the parent finds the new check in
 * place. Changes made through SetCheck or CheckAll are not reported.
 */
#include "ui/widgets/check_combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "ui/control_ids.h"

namespace {

// Drawing and hit testing both take the width from here, so a click counts on the box the user
// sees. A font height of 16 without leading gives 22 pixels.
int BoxWidth(const QFontMetrics& metrics) {
    return metrics.height() + metrics.leading() + 6;
}

// All that DrawCheckItem needs to know of an item, so that the list and the closed field can share
// it.
struct CheckItemLook {
    QString text;
    bool checked = false;
    bool selected = false;
    bool focused = false;
    bool enabled = true;
};

// One item as the list and the closed field draw it: its check box, then a space and its text on
// one line, cut with an ellipsis.
void DrawCheckItem(QPainter& painter, const QWidget& widget, const QRect& rect,
                   const CheckItemLook& look) {
    const QFontMetrics metrics(widget.font());
    const QRect box(rect.left(), rect.top() + 1, BoxWidth(metrics), rect.height() - 2);
    QStyleOptionButton check;
    check.initFrom(&widget);
    // The indicator is a square smaller than its area, centred in it: 14 pixels in a width of 22
    // for a font height of 16.
    check.rect = QRect(0, 0, metrics.height() - 2, metrics.height() - 2);
    check.rect.moveCenter(box.center());
    check.state = (look.checked ? QStyle::State_On : QStyle::State_Off) |
                  (look.enabled ? QStyle::State_Enabled : QStyle::State_None);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, &painter, &widget);

    // QRect::right() is the last pixel inside. For a rectangle from 0 to 99 and a box of 22, the
    // box ends at 21 and the text takes the 78 pixels from 22 to 99.
    const QRect textRect(box.right() + 1, rect.top(), rect.right() - box.right(), rect.height());
    const QPalette& palette = widget.palette();
    QColor back = look.enabled ? palette.color(QPalette::Base) : palette.color(QPalette::Button);
    QColor fore = look.enabled ? palette.color(QPalette::Text)
                               : palette.color(QPalette::Disabled, QPalette::Text);
    // Selection comes after the enabled test and so overrides the disabled colours.
    if (look.selected) {
        back = palette.color(QPalette::Highlight);
        fore = palette.color(QPalette::HighlightedText);
    }
    painter.fillRect(textRect, back);
    painter.setPen(fore);
    const QString shown =
        metrics.elidedText(QStringLiteral(" ") + look.text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (look.selected && look.focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&widget);
        focus.rect = textRect;
        widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
    }
}

// The combo box is this delegate's parent and outlives it, so the plain pointer stays valid.
class CheckItemDelegate : public QStyledItemDelegate {
public:
    explicit CheckItemDelegate(CCheckComboBox* combo)
        : QStyledItemDelegate(combo), m_Combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        CheckItemLook look;
        look.text = index.data(Qt::DisplayRole).toString();
        // Read afresh at each paint, so a changed check needs no more than a repaint of the list.
        look.checked = m_Combo->GetCheck(index.row()) != 0;
        look.selected = (option.state & QStyle::State_Selected) != 0;
        look.focused = (option.state & QStyle::State_HasFocus) != 0;
        look.enabled = m_Combo->isEnabled();
        DrawCheckItem(*painter, *m_Combo->view()->viewport(), option.rect, look);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(m_Combo->font());
        // The two extra pixels of height match the inset of one pixel above and below the box in
        // DrawCheckItem.
        return {QStyledItemDelegate::sizeHint(option, index).width() + BoxWidth(metrics),
                metrics.height() + metrics.leading() + 2};
    }

private:
    CCheckComboBox* m_Combo;
};

}  // namespace

CCheckComboBox::CCheckComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setItemDelegate(new CheckItemDelegate(this));
    // One check byte per item, kept in step with the items.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // `last` is inclusive. Inserting one item at 1 into checks 1, 1 gives 1, 0, 1: new
                // items start unchecked and later ones keep their checks.
                m_aChecks.insert(m_aChecks.begin() + first,
                                 static_cast<std::size_t>(last - first + 1), 0);
            });
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // The inclusive `last` needs one more to serve as the end that erase expects.
                m_aChecks.erase(m_aChecks.begin() + first, m_aChecks.begin() + last + 1);
            });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { m_aChecks.clear(); });
    // Installed after the popup's own filter, so the list's clicks come here first.
    view()->installEventFilter(this);
    // Both are watched because keys reach the view while mouse events reach its viewport.
    view()->viewport()->installEventFilter(this);
}

bool CCheckComboBox::Create(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    WithControlId(this, id);
    setGeometry(rect);
    show();
    return true;
}

int CCheckComboBox::GetCheck(int index) const {
    // Also covers the index -1 of a combo box with no current item.
    if (index < 0 || index >= static_cast<int>(m_aChecks.size())) {
        return 0;
    }
    return m_aChecks[static_cast<std::size_t>(index)] != 0 ? 1 : 0;
}

int CCheckComboBox::SetCheck(int index, int check) {
    if (index < 0 || index >= static_cast<int>(m_aChecks.size())) {
        return 0;
    }
    const int previous = GetCheck(index);
    // Compared as 0 or 1, so setting 5 on a checked item changes nothing and asks for no repaint.
    if (previous != (check != 0 ? 1 : 0)) {
        m_aChecks[static_cast<std::size_t>(index)] = check != 0 ? 1 : 0;
        ++m_RepaintRequests;
        update();
        // The open list is a widget of its own, which update() on the control does not reach.
        view()->viewport()->update();
    }
    return previous;
}

void CCheckComboBox::CheckAll(int check) {
    for (int index = 0; index < count(); ++index) {
        SetCheck(index, check);
    }
}

QRect CCheckComboBox::BoxRect(const QRect& itemRect) const {
    return QRect(itemRect.left(), itemRect.top(), BoxWidth(fontMetrics()), itemRect.height());
}

QRect CCheckComboBox::FieldBoxRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Starts at the control's left edge and spans its full height, so the frame beside the box
    // counts as well. A field starting at 3 with a box of 22 gives a width of 25.
    return QRect(0, 0, BoxRect(field).right() + 1, height());
}

void CCheckComboBox::Toggle(int index) {
    SetCheck(index, GetCheck(index) != 0 ? 0 : 1);
}

void CCheckComboBox::Command(int code) {
    if (m_Command) {
        // The id is read from the object name; a name that is not a number gives 0.
        m_Command(objectName().toInt(), code);
    }
}

void CCheckComboBox::showPopup() {
    // A press on a text whose release never arrived would otherwise leave the flag set and let the
    // new list's first release through.
    m_bPassButtonUp = false;
    QComboBox::showPopup();
}

// ---- the open list ----

bool CCheckComboBox::ListEvent(QEvent* event) {
    // True swallows the event; false lets it go on to the view.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space) {
            return false;
        }
        // A held key toggles once; its repeats are swallowed without effect.
        if (!key->isAutoRepeat()) {
            Toggle(view()->currentIndex().row());
            Command(CHECK_CHANGED);
        }
        return true;
    }
    // The second press of two quick clicks arrives as a double click, and it must toggle too.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton || !view()->viewport()->rect().contains(point)) {
            return false;
        }
        const QModelIndex index = view()->indexAt(point);
        const QRect itemRect = view()->visualRect(index);
        if (index.isValid() && itemRect.contains(point)) {
            view()->viewport()->update(itemRect);
            // Sent for box and text clicks alike, and before the toggle, so a box click reports
            // CBN_SELCHANGE and then CHECK_CHANGED.
            Command(CBN_SELCHANGE);
            if (BoxRect(itemRect).contains(point)) {
                Toggle(index.row());
                Command(CHECK_CHANGED);
            } else {
                // Lets the coming release reach the popup, which then takes the item and closes.
                m_bPassButtonUp = true;
            }
        }
        // The press itself goes on, so the view still makes the clicked item current.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (!m_bPassButtonUp) {
            // A click on a box, or outside the items: the list stays open.
            return true;
        }
        m_bPassButtonUp = false;
    }
    return false;
}

bool CCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == view() || watched == view()->viewport()) && ListEvent(event)) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// ---- the closed control ----

void CCheckComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Space never reaches QComboBox, which would open the list on it, even when there is nothing
    // to toggle.
    if (!view()->isVisible() && !event->isAutoRepeat() && currentIndex() >= 0) {
        Toggle(currentIndex());
        Command(CHECK_CHANGED);
    }
}

bool CCheckComboBox::FieldClick(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || view()->isVisible() || currentIndex() < 0 ||
        !FieldBoxRect().contains(event->position().toPoint())) {
        return false;
    }
    if (!hasFocus()) {
        setFocus();
    }
    Toggle(currentIndex());
    Command(CHECK_CHANGED);
    // Tells the callers to leave out QComboBox's own handling, which would open the list.
    return true;
}

void CCheckComboBox::mousePressEvent(QMouseEvent* event) {
    if (!FieldClick(event)) {
        QComboBox::mousePressEvent(event);
    }
}

void CCheckComboBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!FieldClick(event)) {
        QComboBox::mouseDoubleClickEvent(event);
    }
}

void CCheckComboBox::paintEvent(QPaintEvent* /*event*/) {
    if (currentIndex() < 0 && count() > 0) {
        // The field always shows an item.
        setCurrentIndex(0);
        // Nothing is drawn in this pass: the new index asks for another paint.
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws just the frame and arrow; DrawCheckItem adds the item below.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) {
        return;
    }
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    CheckItemLook look;
    look.text = currentText();
    look.checked = GetCheck(currentIndex()) != 0;
    // Focus shows as a highlighted field, with the same look as a selected item of the list.
    look.selected = hasFocus();
    look.focused = hasFocus();
    look.enabled = isEnabled();
    DrawCheckItem(painter, *this, field, look);
}
