// Dialog sizes are given in dialog units, as the station's dialogs always were: a horizontal
// unit is a quarter of the dialog font's average character width, a vertical one an eighth of
// its height.
#pragma once

#include <QSize>
#include <QWidget>

QSize DialogUnitsToPixels(const QWidget& dialog, int widthUnits, int heightUnits);

// Places `child` of `dialog` at a rectangle given in dialog units.
void PlaceInDialogUnits(const QWidget& dialog, QWidget& child, int x, int y, int width, int height);
