#include "ui/dialog_units.h"

#include <QFontMetrics>

QSize DialogUnitsToPixels(const QWidget& dialog, int widthUnits, int heightUnits) {
    const QFontMetrics metrics(dialog.font());
    return {widthUnits * metrics.averageCharWidth() / 4, heightUnits * metrics.height() / 8};
}

void PlaceInDialogUnits(const QWidget& dialog, QWidget& child, int x, int y, int width,
                        int height) {
    const QSize origin = DialogUnitsToPixels(dialog, x, y);
    const QSize size = DialogUnitsToPixels(dialog, width, height);
    child.setGeometry(origin.width(), origin.height(), size.width(), size.height());
}
