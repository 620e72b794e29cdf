#include "ui/dialog_units.h"

#include <QFontMetrics>

QSize DialogUnitsToPixels(const QWidget& dialog, int widthUnits, int heightUnits) {
    const QFontMetrics metrics(dialog.font());
    return {widthUnits * metrics.averageCharWidth() / 4, heightUnits * metrics.height() / 8};
}
