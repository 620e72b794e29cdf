/*
 * Builds a small dialog with one masked edit and an OK button, and on OK passes the typed text and
 * the code file's path to CheckEditLockCode. A refused code closes the dialog just as a correct
 * one does, so m_Result, not the return value of exec(), tells the two apart.
 */
#include "dialogs/password_dlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/control_ids.h"
#include "ui/dialog_units.h"

namespace {

// The edit takes one character more than the code; the check ignores the fifth.
constexpr int kEditLimit = 5;

}  // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent, std::string passwordFile)
    : QDialog(parent),
      m_Edit(WithControlId(new QLineEdit(this), IDC_EDIT_PASSWORD)),
      m_PasswordFile(std::move(passwordFile)) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("PassWord"));
    m_Edit->setEchoMode(QLineEdit::Password);
    m_Edit->setMaxLength(kEditLimit);
    auto* ok = WithControlId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPasswordDlg::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_Edit, 1);
    layout->addWidget(ok);
    resize(DialogUnitsToPixels(*this, 124, 27));
}

void CPasswordDlg::accept() {
    const std::string typed = m_Edit->text().toStdString();
    m_Result = CheckEditLockCode(typed, m_PasswordFile) ? kAccepted : kRejected;
    QDialog::accept();
}

// Escape and the close box.
void CPasswordDlg::reject() {
    // Set again although kClosed is also the start value: an object run twice would otherwise keep
    // the first run's result.
    m_Result = kClosed;
    QDialog::reject();
}
