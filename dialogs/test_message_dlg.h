// CTestMessageDlg, "Test Message": a slot's result as its tile holds it, the slot's report file
// followed live while the slot runs, and the per-CE bad-block counts of the slot's last run in
// three views (RDT, first scan, second scan). A worker thread of the dialog re-reads the report;
// it ends before the dialog does.
#pragma once

#include <string>

#include "ui/report_tail_thread.h"
#include "ui/station_dialog.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
struct BlockInfoTable;

class CTestMessageDlg : public CStationDialog {
public:
    static constexpr int IDD = 319;
    static constexpr int IDC_BTN_OPEN_FILE = 3;
    static constexpr int IDC_BTN_OPEN_FOLDER = 4;
    static constexpr int IDC_STATIC_STATE = 1787;
    static constexpr int IDC_STATIC_ERR_CODE = 1788;
    static constexpr int IDC_STATIC_ERR_MSG = 1789;
    static constexpr int IDC_STATE_TEXT = 1790;
    static constexpr int IDC_ERROR_CODE_TEXT = 1791;
    static constexpr int IDC_ERROR_MESSAGE_1 = 1792;
    static constexpr int IDC_ERROR_MESSAGE_2 = 1793;
    static constexpr int IDC_STATIC_RDT_LOG = 1794;
    static constexpr int IDC_LIST_CHANNEL0 = 1784;
    static constexpr int IDC_LIST_CHANNEL1 = 1785;
    static constexpr int IDC_STATIC_VIEW_NAME = 1795;
    static constexpr int IDC_STATIC_OVER_LIMIT = 1797;
    static constexpr int IDC_BTN_BAD = 1272;
    static constexpr int IDC_LIST_REPORT = 1803;

    explicit CTestMessageDlg(QWidget* parent = nullptr);
    ~CTestMessageDlg() override;

    // Set by the opener before the dialog runs.
    int m_SlotNumber = 0;
    // Empty when the tile shows no run's result: no report, no bad-block counts.
    std::string m_ReportFile;
    std::string m_ReportFolder;
    std::string m_StateText;
    std::string m_ErrorCodeText;
    std::string m_ErrorMessageText;
    bool m_RDTStation = false;  // the main page's station is RDTResult
    // Read by the opener: the dialog was closed by Space (the next run starts from it).
    int m_ClosedBySpace = 0;

protected:
    void done(int result) override;

private:
    void CreateControls();
    void OnInitDialog() override;
    void SetUpList(QTableWidget* list, int firstCE);
    // Shows the view the Bad button names and moves the button on to the next one.
    void OnBad();
    void ShowBlockInfo(const BlockInfoTable& table);
    void OnOpenFile();
    void OnOpenFolder();
    void OnSpace();

    QLabel* m_StateLabel;
    QLabel* m_ErrorCodeLabel;
    QLabel* m_ErrorMessage1;
    QLabel* m_ErrorMessage2;
    QLabel* m_ViewName;
    QLabel* m_OverLimit;
    QPushButton* m_BadButton;
    QTableWidget* m_Channel0;
    QTableWidget* m_Channel1;
    QListWidget* m_ReportList;
    CReportTailThread m_ReportTail;
};
