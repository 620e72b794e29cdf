/*
 * Holds three bitmaps as a full set or none, and paints the one for the button's state under the
 * caption. Both loaders end in the pixmap overload, which sets the flag that painting checks
 * before it reads the array.
 */
#include "ui/bitmap_hover_button.h"

#include <QEvent>
#include <QPainter>

#include "ui/button_images.h"
#include "ui/resource_images.h"

CBitmapHoverButton::CBitmapHoverButton(QWidget* parent) : CHoverPushButton(parent) {}

void CBitmapHoverButton::FreeBitmaps() {
    m_Bitmaps = {};
    m_ThreeBitmapsLoaded = false;
}

bool CBitmapHoverButton::LoadBitmaps(int normal, int hover, int pressed) {
    return LoadBitmaps(LoadBitmapResource(normal), LoadBitmapResource(hover),
                       LoadBitmapResource(pressed));
}

// The old set is dropped first, so a failed load leaves the button without bitmaps, not with its
// earlier ones.
bool CBitmapHoverButton::LoadBitmaps(const QPixmap& normal, const QPixmap& hover,
                                     const QPixmap& pressed) {
    FreeBitmaps();
    if (normal.isNull() || hover.isNull() || pressed.isNull()) {
        update();
        return false;
    }
    m_Bitmaps = {normal, hover, pressed};
    m_ThreeBitmapsLoaded = true;
    update();
    return true;
}

void CBitmapHoverButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const bool pressed = isDown();
    if (m_ThreeBitmapsLoaded) {
        // Pressed wins over hovered, since the mouse is usually over a button held down.
        const QPixmap& bitmap = m_Bitmaps[pressed ? 2 : m_Hover.m_MouseOver ? 1 : 0];
        painter.drawPixmap(rect(), bitmap);
    }
    if (text().isEmpty()) {
        return;
    }
    // Only the caption shifts when pressed; the bitmap keeps its place.
    const QRect place = pressed ? rect().translated(1, 1) : rect();
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (!isEnabled()) {
        DrawEmbossedText(painter, place, flags, text(), palette());
        return;
    }
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(place, flags, text());
}
