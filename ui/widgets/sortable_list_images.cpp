// The report list's images: a small image list for the cells, a header image list, and the
// image index each cell and header item shows.
#include <QHeaderView>

#include "ui/button_images.h"
#include "ui/resource_images.h"
#include "ui/widgets/list_header_view.h"
#include "ui/widgets/sortable_list_ctrl.h"

namespace {

constexpr int kImageWidth = 16;

// The 16-pixel-wide images of a bitmap, its `mask` colour transparent; none when it does not load.
QList<QPixmap> SplitImages(int bitmapId, const QColor& mask) {
    QList<QPixmap> images;
    const QPixmap bitmap = LoadBitmapResource(bitmapId);
    if (bitmap.isNull()) {
        return images;
    }
    const QPixmap masked = MaskedBitmap(bitmap, mask).value_or(bitmap);
    for (int x = 0; x + kImageWidth <= masked.width(); x += kImageWidth) {
        images.append(masked.copy(x, 0, kImageWidth, masked.height()));
    }
    return images;
}

}  // namespace

bool CSortableListCtrl::SetItemImage(int row, int column, int image) {
    if (!IsValidCell(row, column)) {
        return false;
    }
    EnsureCells(row);
    item(row, column)->setData(kImageRole, image);
    return true;
}

int CSortableListCtrl::GetItemImage(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell == nullptr ? -1 : cell->data(kImageRole).toInt();
}

void CSortableListCtrl::SetImageList(const QList<QPixmap>& images) {
    m_ImageList = images;
    viewport()->update();
}

bool CSortableListCtrl::LoadImageList(int bitmapId, const QColor& mask) {
    SetImageList(SplitImages(bitmapId, mask));
    return !m_ImageList.isEmpty();
}

void CSortableListCtrl::SetHeaderImageList(const QList<QPixmap>& images) {
    m_HeaderImageList = images;
    for (int column = 0; column < columnCount(); ++column) {
        const QTableWidgetItem* header = horizontalHeaderItem(column);
        SetColumnImage(column, GetColumnImage(column),
                       header != nullptr &&
                           header->data(CListHeaderView::kImageOnLeftRole).toBool());
    }
}

bool CSortableListCtrl::LoadHeaderImageList(int bitmapId, const QColor& mask) {
    SetHeaderImageList(SplitImages(bitmapId, mask));
    return !m_HeaderImageList.isEmpty();
}

bool CSortableListCtrl::SetColumnImage(int column, int image, bool left) {
    QTableWidgetItem* header = horizontalHeaderItem(column);
    if (header == nullptr) {
        return false;
    }
    // The header takes the list's small images when it has none of its own.
    if (m_HeaderImageList.isEmpty()) {
        m_HeaderImageList = m_ImageList;
    }
    m_ColumnImages[static_cast<std::size_t>(column)] = image;
    header->setData(CListHeaderView::kImageOnLeftRole, left);
    header->setIcon(image >= 0 && image < m_HeaderImageList.size() ? QIcon(m_HeaderImageList[image])
                                                                   : QIcon());
    horizontalHeader()->viewport()->update();
    return true;
}

int CSortableListCtrl::GetColumnImage(int column) const {
    return column >= 0 && column < static_cast<int>(m_ColumnImages.size())
               ? m_ColumnImages[static_cast<std::size_t>(column)]
               : -1;
}
