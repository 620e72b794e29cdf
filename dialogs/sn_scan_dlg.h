// CSNScanDlg, "Please Scan Serial Number": asks for the label of the card in one slot during a
// bar-code scan run. Enter takes a scanned serial number that passes its check; Escape and the
// window's close command are ignored, so only a scan, Cancel or a stop request ends it.
#pragma once

#include <string>
#include "ui/station_dialog.h"

class QLabel;
class QLineEdit;
class QTimer;

class CSNScanDlg : public CStationDialog {
public:
    static constexpr int IDD = 280;
    static constexpr int IDC_STATIC_TESTER = 1551;
    static constexpr int IDC_EDIT_SN = 1215;
    static constexpr int IDC_EDIT_WWN = 1668;
    static constexpr int IDC_STATIC_WWN = 1669;
    static constexpr int kTimerPeriodMs = 200;

    explicit CSNScanDlg(QWidget* parent = nullptr);

    int m_Slot = 0;     // in: 1 to 48
    std::string m_SN;   // out: the scanned serial number
    std::string m_WWN;  // out: always empty

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void OnInitDialog() override;
    // The keys the dialog takes before its controls; true when the key was handled.
    bool PreTranslateKey(QObject* target, QKeyEvent* event);
    void OnEnterSerialNumber();
    void OnTimer();

    QLabel* m_TesterLabel;
    QLineEdit* m_SNEdit;
    QLineEdit* m_WWNEdit;
    QLabel* m_WWNLabel;
    QTimer* m_Timer;
};
