/*
 * Draws a push button from a bitmap for each state and adds check-box and radio behaviour to
 * QPushButton. SetButtonBitmaps stores the images and makes the widget mask from the shape;
 * hitButton tests against that mask, and PaintBitmap clips to the same shape. The mouse and key
 * handlers keep the pressed, inside and checked flags, from which paintEvent picks the bitmap. A
 * checked radio button clears its siblings through posted events that event() handles.
 * PreSubclassWindow has to set the kind before SetCheck can have an effect, because a push button
 * refuses the check.
 */
#include "ui/widgets/shaped_bitmap_button.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "ui/button_images.h"
#include "ui/resource_images.h"

namespace {

// The group message: a radio button of the group was checked, so this one clears its check.
const QEvent::Type kGroupUncheck = static_cast<QEvent::Type>(QEvent::User + 0x100);

void DrawEdge(QPainter& painter, const QRect& rect, const QPalette& palette, bool sunken) {
    qDrawWinPanel(&painter, rect, palette, sunken);
}

}  // namespace

CShapedBitmapButton::CShapedBitmapButton(QWidget* parent) : QPushButton(parent) {
    m_crCaption = palette().color(QPalette::ButtonText);
    // Without tracking, move events come just while a mouse button is held, and mouseMoveEvent
    // could not turn on the hot look.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CShapedBitmapButton::PreSubclassWindow(unsigned buttonStyle) {
    const unsigned low = buttonStyle & 0xFF;
    // This test comes first, so 0xB, which has bits 0, 1 and 3, is a check box. For 9 the two low
    // bits give 1, so it goes on to the radio test and passes.
    if ((low & 3) == 3) {
        m_nKind = KIND_CHECK;
    } else if ((low & 1) != 0 && (low & 8) != 0) {
        m_nKind = KIND_RADIO;
    } else {
        m_nKind = KIND_PUSH;
    }
}

void CShapedBitmapButton::SetButtonBitmaps(int normal, int pressed, int hot, int disabled,
                                           int focused, int shape, short fitMode, int edge,
                                           short focusInset) {
    Bitmaps bitmaps;
    // Id 0 gives a null pixmap, which the drawing code takes as "no bitmap for this state".
    auto load = [](int id) { return id != 0 ? LoadBitmapResource(id) : QPixmap(); };
    bitmaps.normal = load(normal);
    bitmaps.pressed = load(pressed);
    bitmaps.hot = load(hot);
    bitmaps.disabled = load(disabled);
    bitmaps.focused = load(focused);
    bitmaps.shape = load(shape).toImage();
    SetButtonBitmaps(bitmaps, fitMode, edge, focusInset);
}

void CShapedBitmapButton::SetButtonBitmaps(const Bitmaps& bitmaps, short fitMode, int edge,
                                           short focusInset) {
    m_Bitmaps = bitmaps;
    if (m_Bitmaps.disabled.isNull()) {
        m_Bitmaps.disabled = m_Bitmaps.normal;
    }
    // An unknown mode goes to the nearest valid one: 5 becomes FIT_TILE and -1 becomes
    // FIT_NATURAL.
    m_nFitMode = std::clamp<short>(fitMode, FIT_NATURAL, FIT_TILE);
    m_bEdge = edge;
    m_nFocusInset = std::max<short>(focusInset, 0);
    if (!m_Bitmaps.shape.isNull()) {
        const QRegion region = BuildRegionFromMask(m_Bitmaps.shape, qRgb(255, 255, 255));
        if (!region.isEmpty()) {
            setMask(region);
        }
        // In natural fit nothing is scaled, so the button takes the size of the shape to make mask
        // and bitmap cover the same pixels.
        if (m_nFitMode == FIT_NATURAL) {
            resize(m_Bitmaps.shape.size());
        }
    }
    update();
}

QColor CShapedBitmapButton::SetCaptionColor(const QColor& color) {
    // The old colour is returned so that the caller can put it back. The new one shows at the next
    // repaint.
    const QColor previous = m_crCaption;
    m_crCaption = color;
    return previous;
}

int CShapedBitmapButton::ReleaseMouseCapture() {
    // A grab held by another widget is left alone. Clearing the pressed flag below keeps a later
    // release from changing the check.
    if (QWidget::mouseGrabber() == this) {
        releaseMouse();
    }
    m_bPressedByMouse = false;
    return 0;
}

QRegion CShapedBitmapButton::BuildRegionFromMask(const QImage& mask, QRgb transparent) {
    QRegion region;
    if (mask.isNull()) {
        return region;
    }
    const QImage image = mask.convertToFormat(QImage::Format_RGB32);
    // Pixels of an RGB32 image carry 0xFF in the top byte, so the transparent colour needs it too
    // for the whole-word comparison to match.
    const QRgb clear = transparent | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            // Skips a transparent run, then measures a solid one. For a row of white, white,
            // black, black, white the solid run goes from 2 to 4 and adds a rectangle at x 2 with
            // width 2; the last pass starts at 5, past the end, and adds nothing.
            while (x < image.width() && line[x] == clear) {
                ++x;
            }
            const int start = x;
            while (x < image.width() && line[x] != clear) {
                ++x;
            }
            if (x > start) {
                region += QRect(start, y, x - start, 1);
            }
        }
    }
    return region;
}

bool CShapedBitmapButton::hitButton(const QPoint& point) const {
    // An empty mask means that no shape was set, so the base class test applies.
    return mask().isEmpty() ? QPushButton::hitButton(point) : mask().contains(point);
}

// ---- check state ----

void CShapedBitmapButton::SetCheck(int check) {
    // On a push button the check stays false whatever the argument.
    m_bIsChecked = check != 0 && m_nKind != KIND_PUSH;
    if (m_bIsChecked && m_nKind == KIND_RADIO && parentWidget() != nullptr) {
        // The other buttons of the group clear their checks when the posted message arrives.
        for (QObject* sibling : parentWidget()->children()) {
            auto* button = dynamic_cast<CShapedBitmapButton*>(sibling);
            if (button != nullptr && button != this) {
                // The event queue takes ownership of the event, so it must be on the heap. Until
                // the event loop delivers it, GetCheck can still return 1 for the old button as
                // well as this one.
                QCoreApplication::postEvent(button, new QEvent(kGroupUncheck));
            }
        }
    }
    update();
}

bool CShapedBitmapButton::event(QEvent* event) {
    if (event->type() == kGroupUncheck) {
        if (m_bIsChecked) {
            m_bIsChecked = false;
            update();
        }
        return true;
    }
    return QPushButton::event(event);
}

// ---- mouse and keys ----

void CShapedBitmapButton::mousePressEvent(QMouseEvent* event) {
    // Drops the hot look for the press. The first move over the button after the release sets it
    // again.
    m_bMouseInside = false;
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_bPressedByMouse = true;
    }
}

void CShapedBitmapButton::mouseReleaseEvent(QMouseEvent* event) {
    // The press must have started here and the release must hit the shape, so dragging off the
    // button cancels the change. The check changes before the base class handles the release and
    // emits clicked, so a slot reads the new state from GetCheck.
    if (event->button() == Qt::LeftButton && m_bPressedByMouse &&
        hitButton(event->position().toPoint())) {
        if (m_nKind == KIND_CHECK) {
            SetCheck(m_bIsChecked ? 0 : 1);
        } else if (m_nKind == KIND_RADIO) {
            SetCheck(1);
        }
    }
    m_bPressedByMouse = false;
    QPushButton::mouseReleaseEvent(event);
}

void CShapedBitmapButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click counts as a second press.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers());
    // This sets the pressed flag again, so the release that follows changes a check box a second
    // time.
    mousePressEvent(&press);
}

void CShapedBitmapButton::mouseMoveEvent(QMouseEvent* event) {
    // Repaints once on entering the shape and not for each move; a pressed button does not become
    // hot.
    if (!m_bPressedByMouse && !m_bMouseInside && hitButton(event->position().toPoint())) {
        m_bMouseInside = true;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void CShapedBitmapButton::leaveEvent(QEvent* event) {
    m_bMouseInside = false;
    update();
    QPushButton::leaveEvent(event);
}

void CShapedBitmapButton::focusOutEvent(QFocusEvent* event) {
    // Losing the focus during a grab abandons the press, so a later release changes no check.
    if (QWidget::mouseGrabber() == this) {
        releaseMouse();
        m_bPressedByMouse = false;
    }
    QPushButton::focusOutEvent(event);
}

void CShapedBitmapButton::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out, or holding Space would keep flipping a check box.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        if (m_nKind == KIND_CHECK) {
            SetCheck(m_bIsChecked ? 0 : 1);
        } else if (m_nKind == KIND_RADIO) {
            SetCheck(1);
        }
    }
    QPushButton::keyPressEvent(event);
}

// ---- drawing ----

void CShapedBitmapButton::PaintBitmap(QPainter& painter, const QPixmap& bitmap,
                                      const QRect& rect) const {
    if (bitmap.isNull()) {
        return;
    }
    painter.save();
    if (!m_Bitmaps.shape.isNull()) {
        // The bitmap shows where the shape is not white; the background stays elsewhere.
        const QImage shape =
            m_nFitMode == FIT_STRETCH ? m_Bitmaps.shape.scaled(rect.size()) : m_Bitmaps.shape;
        // The region is built in shape coordinates from 0,0 and must be moved to the target's
        // corner. In stretch mode the shape was scaled first, so the clip matches the stretched
        // bitmap.
        painter.setClipRegion(
            BuildRegionFromMask(shape, qRgb(255, 255, 255)).translated(rect.topLeft()));
    }
    if (m_nFitMode == FIT_TILE) {
        painter.drawTiledPixmap(rect, bitmap);
    } else if (m_nFitMode == FIT_STRETCH) {
        painter.drawPixmap(rect, bitmap);
    } else {
        // The source rectangle has the target's size, so the bitmap is drawn unscaled and a larger
        // one is cut at the right and bottom.
        painter.drawPixmap(rect.topLeft(), bitmap, QRect(QPoint(0, 0), rect.size()));
    }
    painter.restore();
}

void CShapedBitmapButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect item = rect();
    // With a focus inset of 3 in a button 100 pixels wide, the caption starts at x 5 and is 90
    // wide.
    QRect caption = item.adjusted(m_nFocusInset + 2, 0, -(m_nFocusInset + 2), 0);
    const QColor face = palette().color(QPalette::Button);

    if (!isEnabled()) {
        if (!m_Bitmaps.disabled.isNull()) {
            PaintBitmap(painter, m_Bitmaps.disabled, item);
        } else {
            painter.fillRect(item, face);
        }
        if (m_bEdge != 0) {
            DrawEdge(painter, item, palette(), false);
        }
        DrawEmbossedText(painter, caption, Qt::AlignCenter | Qt::TextSingleLine, text(), palette());
        // A disabled button gets neither the focus frame nor the caption colour.
        return;
    }
    if (isDown() || m_bIsChecked) {
        if (!m_Bitmaps.pressed.isNull()) {
            PaintBitmap(painter, m_Bitmaps.pressed, item);
        } else {
            painter.fillRect(item, face);
        }
        // The caption moves one pixel right and down with the sunken look, also for a button that
        // is checked and not held.
        caption.translate(1, 1);
        if (m_bEdge != 0) {
            DrawEdge(painter, item, palette(), true);
        }
    } else {
        // Without a normal bitmap the hot and focused ones are not looked at. When both apply, hot
        // wins over focused.
        if (m_Bitmaps.normal.isNull()) {
            painter.fillRect(item, face);
        } else if (m_bMouseInside && !m_Bitmaps.hot.isNull()) {
            PaintBitmap(painter, m_Bitmaps.hot, item);
        } else if (hasFocus() && !m_Bitmaps.focused.isNull()) {
            PaintBitmap(painter, m_Bitmaps.focused, item);
        } else {
            PaintBitmap(painter, m_Bitmaps.normal, item);
        }
        if (m_bEdge != 0) {
            DrawEdge(painter, item, palette(), false);
        }
    }
    // An inset of 0 turns the focus frame off.
    if (hasFocus() && m_nFocusInset > 0) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = item.adjusted(m_nFocusInset, m_nFocusInset, -m_nFocusInset, -m_nFocusInset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    painter.setPen(m_crCaption);
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, text());
}
