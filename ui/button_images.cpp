/*
 * Recolours images pixel by pixel and draws masked bitmaps and disabled captions. The grey and
 * darker copies share one pixel loop and differ in the function they pass to it; the icon versions
 * render the icon to an image and go through the same copies.
 */
#include "ui/button_images.h"

#include <QBitmap>
#include <functional>

#include "ui/resource_images.h"

namespace {

// Works on an ARGB32 copy, so the caller's image is unchanged and each pixel can be read as one
// QRgb.
QImage MapPixels(const QImage& image, QRgb keep, const std::function<QRgb(QRgb)>& change) {
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            // Alpha is left out of the comparison and carried over unchanged. With black kept,
            // 0x80FF0000 greys to 0x804C4C4C, as 0.299 * 255 cuts to 76.
            if ((line[x] & RGB_MASK) != (keep & RGB_MASK)) {
                line[x] = (line[x] & ~RGB_MASK) | (change(line[x]) & RGB_MASK);
            }
        }
    }
    return copy;
}

QIcon MapIcon(const QIcon& icon, QImage (*copy)(const QImage&, QRgb)) {
    const QSize size = IconNaturalSize(icon);
    if (size.isEmpty()) {
        return {};
    }
    return QIcon(QPixmap::fromImage(copy(icon.pixmap(size).toImage(), qRgb(0, 0, 0))));
}

}  // namespace

int GreyValue(int red, int green, int blue) {
    return static_cast<int>(0.299 * red + 0.587 * green + 0.114 * blue);
}

int DarkerChannel(int channel) {
    // The fraction is cut off, not rounded: 255 gives 191.25 and so 191.
    return static_cast<int>(channel - 0.25 * channel);
}

QImage GreyCopy(const QImage& image, QRgb keep) {
    return MapPixels(image, keep, [](QRgb pixel) {
        const int grey = GreyValue(qRed(pixel), qGreen(pixel), qBlue(pixel));
        return qRgb(grey, grey, grey);
    });
}

QImage DarkerCopy(const QImage& image, QRgb keep) {
    return MapPixels(image, keep, [](QRgb pixel) {
        return qRgb(DarkerChannel(qRed(pixel)), DarkerChannel(qGreen(pixel)),
                    DarkerChannel(qBlue(pixel)));
    });
}

QIcon GreyIcon(const QIcon& icon) {
    return MapIcon(icon, GreyCopy);
}

QIcon DarkerIcon(const QIcon& icon) {
    return MapIcon(icon, DarkerCopy);
}

std::optional<QPixmap> MaskedBitmap(const QPixmap& bitmap, const QColor& transparent) {
    if (bitmap.isNull()) {
        return std::nullopt;
    }
    QPixmap masked = bitmap;
    // MaskInColor makes the pixels of the given colour the transparent ones.
    const QBitmap mask = masked.createMaskFromColor(transparent, Qt::MaskInColor);
    if (mask.isNull()) {
        return std::nullopt;
    }
    masked.setMask(mask);
    return masked;
}

void DrawEmbossedText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                      const QPalette& palette) {
    // The light copy goes first so that the dark text covers it where they overlap.
    painter.setPen(palette.color(QPalette::Light));
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawText(rect, flags, text);
}
