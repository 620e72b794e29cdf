#include "ui/fitted_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "ui/icon_button.h"

namespace {

// The text as a button or label shows it: "&&" is one ampersand, a single one marks a letter.
QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int WidestLine(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// What the style keeps of a button's width for its frame or indicator, not for the text.
int ButtonOverhead(const QAbstractButton& button) {
    return button.rect().width() - ButtonCaptionRoom(button).width();
}

// What a drop-down list's box keeps of its width for its frame, arrow and text margins: the box
// less its edit field, and a pixel each side of the entry where it cannot be typed in.
int ComboOverhead(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return combo.rect().width() - field.width() + (combo.isEditable() ? 0 : 2);
}

}  // namespace

QRect ButtonCaptionRoom(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        element = QStyle::SE_RadioButtonContents;
    }
    QRect room = button.style()->subElementRect(element, &option, &button);
    if (element == QStyle::SE_PushButtonContents && !button.icon().isNull()) {
        room.setLeft(room.left() + button.iconSize().width() + 4);
    }
    return room;
}

QFont NarrowedToFit(const QFont& font, const std::function<bool(const QFont&)>& fits) {
    QFont narrowed(font);
    for (int stretch = QFont::Unstretched; stretch > kNarrowestStretch; --stretch) {
        narrowed.setStretch(stretch);
        if (fits(narrowed)) {
            return narrowed;
        }
    }
    narrowed.setStretch(kNarrowestStretch);
    return narrowed;
}

int CaptionWidthNeed(const QWidget& control, const QFont& font) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText || !label->pixmap().isNull() ||
            label->text().isEmpty()) {
            return 0;
        }
        const QMargins frame = label->contentsMargins();
        return WidestLine(label->text(), font) + frame.left() + frame.right() +
               2 * label->margin() + std::max(label->indent(), 0);
    }
    // An icon button wraps its caption in the room its image leaves.
    if (dynamic_cast<const CIconButton*>(&control) != nullptr) {
        return 0;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        const QString shown = Shown(button->text());
        return shown.trimmed().isEmpty() ? 0 : WidestLine(shown, font) + ButtonOverhead(*button);
    }
    // A drop-down list shows its current entry as it is; any entry the operator picks.
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        int widest = 0;
        for (int index = 0; index < combo->count(); ++index) {
            widest = std::max(widest, WidestLine(combo->itemText(index), font));
        }
        return widest == 0 ? 0 : widest + ComboOverhead(*combo);
    }
    return 0;
}
