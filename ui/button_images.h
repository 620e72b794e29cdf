// The image work of the owner-drawn buttons: grey and darker copies of an icon or bitmap, and
// the mask that lets a bitmap's transparent colour show the background.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <optional>

// The integer part of 0.299 r + 0.587 g + 0.114 b.
int GreyValue(int red, int green, int blue);
// The integer part of c - 0.25 c.
int DarkerChannel(int channel);

// Copies with every pixel greyed or darkened, except pixels of `keep` (black for an icon, the
// transparent colour for a bitmap); transparency stays as it is.
QImage GreyCopy(const QImage& image, QRgb keep);
QImage DarkerCopy(const QImage& image, QRgb keep);

// The icon's copy at its natural size (keeping its mask).
QIcon GreyIcon(const QIcon& icon);
QIcon DarkerIcon(const QIcon& icon);

// The bitmap with its transparent colour masked out, so drawing it shows the background there.
// None when the mask cannot be made.
std::optional<QPixmap> MaskedBitmap(const QPixmap& bitmap, const QColor& transparent);

// The disabled look of a caption: the text in the highlight colour one pixel right and down,
// then in the shadow colour in place.
void DrawEmbossedText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                      const QPalette& palette);
