// The report list's cell tips: a block column of the block map tips the block number its cell
// stands for, any other cell its own text.
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "ui/widgets/block_map_layout.h"
#include "ui/widgets/sortable_list_ctrl.h"

QString CSortableListCtrl::CellTipText(int row, int column) const {
    if (row < 0 || column == 0 || column == 1) {
        return QString();
    }
    const int block = BlockMapBlockNumber(row, column);
    if (block >= 0) {
        return QString::number(block);
    }
    return GetItemText(row, column);
}

void CSortableListCtrl::UpdateTip(const QPoint& point) {
    const QModelIndex index = indexAt(point);
    const int row = index.isValid() ? index.row() : -1;
    const int column = index.isValid() ? index.column() : columnAt(point.x());
    if (row == m_nTipRow && column == m_nTipColumn) {
        return;
    }
    m_nTipRow = row;
    m_nTipColumn = column;
    m_TipText = CellTipText(row, column);
    // The next tip shows the new text.
    QToolTip::hideText();
}

void CSortableListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_bShowCellTips) {
        UpdateTip(event->position().toPoint());
    }
    QTableWidget::mouseMoveEvent(event);
}

bool CSortableListCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_bShowCellTips) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_TipText.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), m_TipText, viewport());
        }
        return true;
    }
    return QTableWidget::viewportEvent(event);
}
