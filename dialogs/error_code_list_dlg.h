// CErrorCodeListDlg, "Error Code List": the error-code list file as a table of code,
// description and other, opened modally from the main page.
#pragma once

#include "ui/station_dialog.h"

class QTableWidget;

class CErrorCodeListDlg : public CStationDialog {
public:
    static constexpr int IDD = 323;
    static constexpr int IDC_LIST_ERROR_CODE = 1811;

    explicit CErrorCodeListDlg(QWidget* parent = nullptr);

    QTableWidget* List() const { return m_List; }

protected:
    void done(int result) override;

private:
    // Sets up the three columns and fills the rows from the file.
    void OnInitDialog() override;

    QTableWidget* m_List;
};
