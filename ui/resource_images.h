// Icons, bitmaps and cursors by resource id. The program's images are Qt resources named by
// their id (":/res/<id>"); an id without an image gives a null image, as a resource that does
// not load.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <optional>

// The resource path of an image id.
QString ResourcePath(int id);

QIcon LoadIconResource(int id);
QPixmap LoadBitmapResource(int id);
std::optional<QCursor> LoadCursorResource(int id);

// The natural size of an icon (its first size); empty for a null icon.
QSize IconNaturalSize(const QIcon& icon);
