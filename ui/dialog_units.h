// Dialog sizes are given in dialog units, as the station's dialogs always were. The base units
// come from the dialog's font as the templates' platform computes them: horizontally the average
// advance of the 52 letters A-Z a-z, rounded to whole pixels; vertically the font's height. A
// horizontal dialog unit is a quarter of the first, a vertical one an eighth of the second.
#pragma once

#include <QFont>
#include <QSize>
#include <QWidget>

// The base units (average letter advance, height) of `font`, in pixels.
QSize DialogBaseUnits(const QFont& font);

QSize DialogUnitsToPixels(const QWidget& dialog, int widthUnits, int heightUnits);

// Places `child` of `dialog` at a rectangle given in dialog units.
void PlaceInDialogUnits(const QWidget& dialog, QWidget& child, int x, int y, int width, int height);

// The nearest font here to a template's font face and point size: the templates' bitmap
// "System" face becomes the ordinary sans-serif face, which gives it its base units of 8 × 16
// pixels at 10 points.
QFont TemplateFont(const char* face, int points);
