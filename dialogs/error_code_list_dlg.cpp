/*
 * Shows the rows of the error-code list file in a read-only, three-column table. The constructor
 * builds the widgets, OnInitDialog lays out the columns and loads the rows, and done empties the
 * table again as the dialog closes.
 */
#include "dialogs/error_code_list_dlg.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/error_code_list.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/station_text.h"

CErrorCodeListDlg::CErrorCodeListDlg(QWidget* parent)
    : CStationDialog(parent), m_List(WithControlId(new QTableWidget(this), IDC_LIST_ERROR_CODE)) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("Error Code List"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_List);
    layout->addLayout(CancelButtonRow(this));
    resize(DialogUnitsToPixels(*this, 425, 203));
}

void CErrorCodeListDlg::OnInitDialog() {
    // The layout must run first, or the viewport would not yet have the width that the columns are
    // shared out from.
    layout()->activate();
    // The columns take 1, 6 and 3 tenths: a width of 607 gives 60, 360 and 180, with 7 pixels left
    // over.
    const int unit = m_List->viewport()->width() / 10;
    m_List->setUpdatesEnabled(false);
    m_List->clear();
    m_List->setRowCount(0);
    m_List->setColumnCount(3);
    m_List->setHorizontalHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Other")});
    for (int column = 0; column < 3; ++column) {
        // The header items exist only once the labels above are set.
        m_List->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_List->setColumnWidth(0, unit);
    m_List->setColumnWidth(1, 6 * unit);
    m_List->setColumnWidth(2, 3 * unit);
    m_List->verticalHeader()->hide();
    m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_List->setShowGrid(true);
    m_List->setUpdatesEnabled(true);

    const std::vector<ErrorCodeRow> rows = ReadErrorCodeList();
    m_List->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        for (int column = 0; column < 3; ++column) {
            // The table takes ownership of each item and deletes it when cleared.
            m_List->setItem(row, column, new QTableWidgetItem(StationText(rows[row][column])));
        }
    }
}

void CErrorCodeListDlg::done(int result) {
    m_List->clear();
    m_List->setRowCount(0);
    m_List->setColumnCount(0);
    QDialog::done(result);
}
