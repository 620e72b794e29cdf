// The report list's column header: a column's image sits on the right of its heading unless
// the column asks for it on the left (the header item's data under kImageOnLeftRole).
#pragma once

#include <QHeaderView>
#include <QStyleOptionHeader>

class CListHeaderView final : public QHeaderView {
public:
    static constexpr int kImageOnLeftRole = Qt::UserRole + 1;

    explicit CListHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (!model()->headerData(logicalIndex, orientation(), kImageOnLeftRole).toBool()) {
            option->iconAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
};
