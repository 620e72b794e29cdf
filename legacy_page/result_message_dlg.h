// CResultMessageDlg, "Result Message": one slot's report followed live while a run writes it,
// its blank lines left out, and a button that opens the reports' folder. The legacy station
// page opens it from a slot's "..." button; at the RDTResult station Space closes it too.
#pragma once

#include <QString>
#include <string>

#include "ui/report_tail_thread.h"
#include "ui/station_dialog.h"

class QEvent;
class QKeyEvent;
class QListWidget;

class CResultMessageDlg : public CStationDialog {
public:
    static constexpr int IDD = 302;
    static constexpr int IDC_BUTTON_OPEN = 1272;
    static constexpr int IDC_LIST_RESULT = 1660;

    explicit CResultMessageDlg(QWidget* parent = nullptr);
    ~CResultMessageDlg() override;

    int DoModal() { return exec(); }

    // Set by the opener before the dialog runs.
    int m_nSlot = 0;
    std::string m_strFile;    // the report to follow
    std::string m_strFolder;  // the folder "Open the File folder" opens

    // The caption of control `id` in the operator's language, set as its text.
    QString LoadCaption(int id);

    // Space, the dialog's accelerator, is taken before any control sees it: true when the event
    // was consumed.
    bool PreTranslateMessage(QObject* watched, QEvent* event);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog() override;
    void OnButtonOpen();
    void OnCloseKey();

    QListWidget* m_listResult;
    CReportTailThread m_ReportTail;
};
