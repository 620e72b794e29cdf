// CSecondPropertyPage, the summary report page of the legacy station page's generation: the
// totals of a station run from its _Summary.log (failed, passed and all cards; every error code
// with its count and share) and, under "ISP Firmware - Header Info.", the header of the MP BIN
// firmware file the product configuration names. The logic lives in summary_report.h and
// firmware_header.h; the application never adds the page to its sheet.
#pragma once

#include <QFont>
#include <string>

#include "ui/property_page.h"

class CSortableListCtrl;
class QComboBox;
class QCheckBox;
class QPlainTextEdit;

class CSecondPropertyPage : public CPropertyPage {
public:
    static constexpr int IDD = 258;
    static constexpr int IDC_LIST_CODES = 1509;
    static constexpr int IDC_LIST_TOTALS = 1510;
    static constexpr int IDC_COMBO_XLS = 1511;
    static constexpr int IDC_CHECK_ANOTHER_XLS = 1512;
    static constexpr int IDC_STATIC_SELECT_XLS = 1513;
    static constexpr int IDC_EDIT_HEADER = 1521;
    static constexpr int IDC_GROUP_XLS = 1529;
    static constexpr int IDC_BTN_GENERATE = 1272;
    static constexpr int IDC_BTN_SAVE_TEXT = 1273;

    explicit CSecondPropertyPage(QWidget* parent = nullptr);
    ~CSecondPropertyPage() override;

    // Reads the summary log into both lists.
    void OnGenerate();
    void OnAnotherXls();
    void OnSaveText();
    // Appends the header lines of the configured MP BIN file to the header box.
    void ShowBinHeader();
    // With `clear` empties the box; otherwise appends the line (its carriage return ends it).
    void AppendHeaderLine(QPlainTextEdit* edit, const std::string& line, bool clear);
    // Appends `text` to the existing file: 0 when it was appended, 1 otherwise.
    static int AppendTextToFile(const std::string& path, const std::string& text);

    CSortableListCtrl* m_listCodes;
    CSortableListCtrl* m_listTotals;
    std::string m_strReportFolder;  // no part of the station sets the three texts
    std::string m_strSummaryLog;
    QPlainTextEdit* m_editHeader;
    std::string m_strSummaryText;
    std::string m_strReportPrefix;
    QComboBox* m_comboXls;
    int m_bAnotherXls = 0;
    bool m_bIsBR6120 = false;
    int m_nStation = 0;

protected:
    // Runs once, when the page first shows.
    void OnInitDialog();
    void showEvent(QShowEvent* event) override;
    // Escape is swallowed, so it never closes the sheet; other keys reach their control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void ShowControl(int id, bool shown);

    QCheckBox* m_checkAnotherXls;
    QFont m_HeaderFont;
    bool m_Initialised = false;
};
