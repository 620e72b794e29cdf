// CPasswordDlg, "PassWord": asks for the four-character code of the edit lock and checks it
// against the code file. The opener runs it modally and reads m_Result.
#pragma once

#include <QDialog>
#include <string>

#include "dialogs/password_check.h"

class QLineEdit;

class CPasswordDlg : public QDialog {
public:
    static constexpr int IDD = 279;
    static constexpr int IDC_EDIT_PASSWORD = 1215;

    // What the dialog ended with.
    static constexpr int kAccepted = 0;
    static constexpr int kRejected = 1;
    static constexpr int kClosed = 2;

    explicit CPasswordDlg(QWidget* parent = nullptr, std::string passwordFile = kPasswordFilePath);

    int m_Result = kClosed;

    QLineEdit* Edit() const { return m_Edit; }

protected:
    void accept() override;
    void reject() override;

private:
    QLineEdit* m_Edit;
    std::string m_PasswordFile;
};
