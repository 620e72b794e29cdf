// The station's modal dialogs. OnInitDialog runs once, when the dialog first shows, so the
// controls have their sizes, as a Windows dialog's initialisation sees them.
#pragma once

#include <QDialog>

class QHBoxLayout;

class CStationDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    virtual void OnInitDialog() = 0;
    void showEvent(QShowEvent* event) override;

private:
    bool m_Initialised = false;
};

// A row with the dialog's "Cancel" button (IDCANCEL, rejects the dialog) at its right end.
QHBoxLayout* CancelButtonRow(QDialog* dialog);
