/*
 * Gives dialogs a one-time initialisation at their first show, and a shared Cancel row.
 */
#include "ui/station_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "ui/control_ids.h"

void CStationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_Initialised) {
        // Set before the call, so a show event that OnInitDialog itself causes does not start it
        // again.
        m_Initialised = true;
        OnInitDialog();
    }
}

QHBoxLayout* CancelButtonRow(QDialog* dialog) {
    auto* cancel = WithControlId(new QPushButton(QStringLiteral("Cancel"), dialog), IDCANCEL);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    return row;
}
