/*
 * Turns dialog units into pixels by way of the dialog font's base units, and builds the fonts
 * those units are measured from. The base is measured anew at each call, so a dialog needs its
 * final font before its children are placed; later font changes do not move them.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <cstring>

namespace {

// Rounds units × base / 4 (or / 8) to the nearest pixel, as the templates' platform does.
int ScaleUnits(int units, int base, int divisor) {
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    // Integer division drops the fraction toward zero, so negative products are rounded as their
    // mirror image: 7 units at base 6 over 4 give 44 / 4 = 11, and -7 units give -11.
    return static_cast<int>(product >= 0 ? (product + half) / divisor
                                         : -((-product + half) / divisor));
}

}  // namespace

QSize DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of the 52 letters, rounded half up: (sum / 26 + 1) / 2.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QSize DialogUnitsToPixels(const QWidget& dialog, int widthUnits, int heightUnits) {
    const QSize base = DialogBaseUnits(dialog.font());
    return {ScaleUnits(widthUnits, base.width(), 4), ScaleUnits(heightUnits, base.height(), 8)};
}

void PlaceInDialogUnits(const QWidget& dialog, QWidget& child, int x, int y, int width,
                        int height) {
    const QSize origin = DialogUnitsToPixels(dialog, x, y);
    const QSize size = DialogUnitsToPixels(dialog, width, height);
    child.setGeometry(origin.width(), origin.height(), size.width(), size.height());
}

QFont TemplateFont(const char* face, int points) {
    QFont font;
    if (std::strcmp(face, "System") == 0) {
        // No family is set here, so Qt picks the face from the hint.
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(QString::fromLatin1(face));
        if (std::strcmp(face, "Times New Roman") == 0) {
            font.setStyleHint(QFont::Serif);
        }
    }
    font.setPointSize(points);
    return font;
}
