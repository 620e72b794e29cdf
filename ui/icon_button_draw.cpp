// Painting of the icon button: face, frame, image and caption, in that order.
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ui/button_images.h"
#include "ui/icon_button.h"
#include "ui/resource_images.h"

void CIconButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // DrawFace may shrink this by the ring it draws, and the frame then goes inside the ring. The
    // caption starts again from the full rectangle below.
    QRect face = rect();
    if (m_Transparent) {
        if (!m_Background.isNull()) {
            painter.drawPixmap(0, 0, m_Background);
        }
    } else {
        DrawFace(painter, face);
    }
    DrawFrame(painter, face);
    QRect captionRect = rect();
    if (!m_Icons[0].isNull()) {
        DrawIconImage(painter, captionRect);
    } else if (m_Bitmaps[0]) {
        DrawBitmapImage(painter, captionRect);
    }
    if (!text().isEmpty()) {
        DrawCaption(painter, captionRect);
    }
    if (hasFocus() && (!m_Hover.m_Flat || m_DrawFlatFocus)) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // hence 4 against 3. On a button 100 wide the line runs from column 3 to 96, three pixels
        // clear on either side.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void CIconButton::DrawFace(QPainter& painter, QRect& rect) {
    if (!m_Hover.m_Flat && (hasFocus() || m_IsDefault)) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    int index = BTNST_COLOR_BK_OUT;
    // Hover and press win over focus; DrawCaption chooses in the same order, so text and
    // background come from the same pair of slots.
    if (m_Hover.m_MouseOver || IsPressed()) {
        index = BTNST_COLOR_BK_IN;
    } else if (hasFocus()) {
        index = BTNST_COLOR_BK_FOCUS;
    }
    painter.fillRect(rect, m_Colors[index]);
}

void CIconButton::DrawFrame(QPainter& painter, const QRect& rect) {
    const QColor light = palette().color(QPalette::Light);
    const QColor midlight = palette().color(QPalette::Midlight);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor darkShadow = palette().color(QPalette::Shadow);
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    // A 3D rectangle: `topLeft` along the left and top edge, `bottomRight` along the others.
    const auto frame3d = [&](const QColor& topLeft, const QColor& bottomRight) {
        // The first two lines stop a pixel short, leaving the top-right and bottom-left corners to
        // the second colour. At 100 by 30 the top line covers columns 0 to 98 and the right one
        // fills column 99 over the full height.
        painter.setPen(topLeft);
        painter.drawLine(left, top, right - 1, top);
        painter.drawLine(left, top, left, bottom - 1);
        painter.setPen(bottomRight);
        painter.drawLine(right, top, right, bottom);
        painter.drawLine(left, bottom, right, bottom);
    };
    // m_DrawBorder matters only on flat buttons. A flat button at rest gets no frame, and a
    // checked check box is drawn here as pressed.
    if (IsPressed()) {
        if (!m_Hover.m_Flat) {
            painter.setPen(shadow);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        } else if (m_DrawBorder) {
            frame3d(shadow, light);
        }
    } else if (m_Hover.m_Flat) {
        if (m_Hover.m_MouseOver && m_DrawBorder) {
            frame3d(light, shadow);
        }
    } else {
        frame3d(light, darkShadow);
        painter.setPen(midlight);
        painter.drawLine(left + 1, top + 1, right - 2, top + 1);
        painter.drawLine(left + 1, top + 1, left + 1, bottom - 2);
        painter.setPen(shadow);
        painter.drawLine(right - 1, top + 1, right - 1, bottom - 1);
        painter.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    }
}

QPoint CIconButton::ImageOffset() const {
    // A check box stays pressed while checked, so its image is not shifted.
    return IsPressed() && !m_CheckBoxMode ? m_PressedOffset : QPoint(0, 0);
}

// Returns where the image goes and cuts its room from captionRect. Without a caption the image is
// centred, except for overlap, which puts it at the top-left corner and leaves the caption the
// whole rectangle.
QRect CIconButton::PlaceImage(const QSize& image, QRect& captionRect) const {
    const QRect item = rect();
    const bool hasCaption = !text().isEmpty();
    const int w = image.width();
    const int h = image.height();
    const int centreX = item.left() + (item.width() - w) / 2;
    const int centreY = item.top() + (item.height() - h) / 2;
    QPoint place(centreX, centreY);
    switch (m_Alignment) {
        case ST_ALIGN_HORIZ:
            if (hasCaption) {
                // A 16 by 16 image on a 100 by 30 button with margin 3 lands at (3, 7), and the
                // caption starts at 19.
                place.setX(item.left() + m_ImageMargin.x());
                captionRect.setLeft(captionRect.left() + w + m_ImageMargin.x());
            }
            break;
        case ST_ALIGN_VERT:
            if (hasCaption) {
                place.setY(item.top() + m_ImageMargin.y());
                captionRect.setTop(captionRect.top() + h);
            }
            break;
        case ST_ALIGN_HORIZ_RIGHT:
            if (hasCaption) {
                // Read before setLeft, which narrows the rectangle. With width 100, image 16 and
                // margin 3 the caption spans 3 to 80 and the image starts at 81.
                const int captionWidth = captionRect.width();
                // The caption ends where the image's margin begins.
                captionRect.setLeft(m_ImageMargin.x());
                captionRect.setRight(captionWidth - w - m_ImageMargin.x() - 1);
                place.setX(item.right() + 1 - w - m_ImageMargin.x());
            }
            break;
        default:
            place = item.topLeft();
            break;
    }
    // The press offset moves only the image; DrawCaption shifts the caption itself.
    return QRect(place + ImageOffset(), image);
}

QSize CIconButton::ImageSize() const {
    if (!m_Icons[0].isNull()) {
        return IconNaturalSize(m_Icons[0]);
    }
    return m_Bitmaps[0] ? m_Bitmaps[0]->pixmap.size() : QSize();
}

QRect CIconButton::CaptionRect() const {
    QRect captionRect = rect();
    if (!m_Icons[0].isNull() || m_Bitmaps[0]) {
        // Called for its cut of captionRect alone. The "in" image is measured whichever is drawn,
        // so the caption's font size does not change on hover.
        PlaceImage(ImageSize(), captionRect);
    }
    return captionRect;
}

QFont CIconButton::CaptionFont() const {
    const QRect room = CaptionRect();
    const auto fits = [&](const QFont& font) {
        // The height is as good as unlimited, so wrapping depends on the width; a single word too
        // wide still shows in needed.width().
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text());
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    QFont caption = font();
    // A font set in pixels reports a point size of -1.
    const bool inPoints = caption.pointSizeF() > 0;
    const qreal full = inPoints ? caption.pointSizeF() : caption.pixelSize();
    // From 10 points the sizes tried are 9.5, 9, 8.5, 8 and 7.5; the last is returned even if the
    // caption still does not fit.
    for (qreal size = full; !fits(caption) && size - 0.5 >= full * 0.75;) {
        size -= 0.5;
        if (inPoints) {
            caption.setPointSizeF(size);
        } else {
            // Pixel sizes are whole: from 12, the halves are cut off and 11, 10 and 9 are each
            // tried twice.
            caption.setPixelSize(static_cast<int>(size));
        }
    }
    return caption;
}

void CIconButton::DrawIconImage(QPainter& painter, QRect& captionRect) {
    const bool useOut = !m_Icons[1].isNull() && IsOutState();
    const QIcon& icon = m_Icons[useOut ? 1 : 0];
    const QRect place = PlaceImage(IconNaturalSize(icon), captionRect);
    icon.paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void CIconButton::DrawBitmapImage(QPainter& painter, QRect& captionRect) {
    const bool useOut = m_Bitmaps[1].has_value() && IsOutState();
    const QPixmap& bitmap = m_Bitmaps[useOut ? 1 : 0]->pixmap;
    const QRect place = PlaceImage(bitmap.size(), captionRect);
    // QIcon can grey itself for a disabled button; a plain pixmap needs the style to do it.
    if (!isEnabled() && m_ShowDisabledBitmap) {
        QStyleOption option;
        option.initFrom(this);
        painter.drawPixmap(place.topLeft(),
                           style()->generatedIconPixmap(QIcon::Disabled, bitmap, &option));
        return;
    }
    painter.drawPixmap(place.topLeft(), bitmap);
}

void CIconButton::DrawCaption(QPainter& painter, const QRect& captionRect) {
    QRect place = captionRect;
    if (IsPressed() && !m_CheckBoxMode) {
        place.translate(m_PressedOffset);
    }
    painter.setFont(CaptionFont());
    // A caption taller than its room starts at the room's top rather than rising over the image.
    const QRect needed = painter.fontMetrics().boundingRect(place, Qt::TextWordWrap, text());
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap |
                      (needed.height() > place.height() ? Qt::AlignTop : Qt::AlignVCenter);
    if (!isEnabled()) {
        DrawEmbossedText(painter, place, flags, text(), palette());
        return;
    }
    int index = BTNST_COLOR_FG_OUT;
    if (m_Hover.m_MouseOver || IsPressed()) {
        index = BTNST_COLOR_FG_IN;
    } else if (hasFocus()) {
        index = BTNST_COLOR_FG_FOCUS;
    }
    painter.setPen(m_Colors[index]);
    painter.drawText(place, flags, text());
}
