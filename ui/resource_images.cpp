/*
 * Builds the Qt resource path of an image id and loads the icon, bitmap or cursor from it,
 * checking first that the resource exists.
 */
#include "ui/resource_images.h"

#include <QFile>

QString ResourcePath(int id) {
    return QStringLiteral(":/res/%1").arg(id);
}

QIcon LoadIconResource(int id) {
    return QFile::exists(ResourcePath(id)) ? QIcon(ResourcePath(id)) : QIcon();
}

QPixmap LoadBitmapResource(int id) {
    return QFile::exists(ResourcePath(id)) ? QPixmap(ResourcePath(id)) : QPixmap();
}

std::optional<QCursor> LoadCursorResource(int id) {
    const QPixmap image = LoadBitmapResource(id);
    // Null for an id without an image and also for an image that does not decode.
    if (image.isNull()) {
        return std::nullopt;
    }
    return QCursor(image);
}

QSize IconNaturalSize(const QIcon& icon) {
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.front();
}
