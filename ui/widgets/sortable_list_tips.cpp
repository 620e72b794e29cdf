// The report list's cell tips: a block column of the block map tips the block number its cell
// stands for, any other cell its own text. A tip shows once the mouse has rested on a cell for
// half a second.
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
    m_TipPoint = viewport()->mapToGlobal(point);
    const QModelIndex index = indexAt(point);
    const int row = index.isValid() ? index.row() : -1;
    const int column = index.isValid() ? index.column() : columnAt(point.x());
    if (row == m_nTipRow && column == m_nTipColumn) {
        return;
    }
    m_nTipRow = row;
    m_nTipColumn = column;
    m_TipText = CellTipText(row, column);
    // The next tip shows the new text, after the mouse rested on the cell.
    QToolTip::hideText();
    if (m_TipTimer == nullptr) {
        m_TipTimer = new QTimer(this);
        m_TipTimer->setSingleShot(true);
        // A coarse timer may fire 5 % early: the tip waits the whole rest.
        m_TipTimer->setTimerType(Qt::PreciseTimer);
        m_TipTimer->setInterval(kTipDelayMs);
        connect(m_TipTimer, &QTimer::timeout, this, [this] { ShowTip(); });
    }
    m_TipTimer->start();
}

void CSortableListCtrl::ShowTip() {
    if (m_bShowCellTips && !m_TipText.isEmpty() && isVisible()) {
        QToolTip::showText(m_TipPoint, m_TipText, viewport());
    }
}

void CSortableListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (m_bShowCellTips) {
        UpdateTip(event->position().toPoint());
    }
    QTableWidget::mouseMoveEvent(event);
}

bool CSortableListCtrl::viewportEvent(QEvent* event) {
    // The cell tips keep their own delay instead of the desktop's.
    if (event->type() == QEvent::ToolTip && m_bShowCellTips) {
        return true;
    }
    if (event->type() == QEvent::Leave && m_TipTimer != nullptr) {
        m_TipTimer->stop();
    }
    return QTableWidget::viewportEvent(event);
}
