// CSNBarCodeDlg, "SN Setting(Bar Code)": one serial number per port, usually scanned from its
// label by a bar-code reader that ends each label with Enter, which moves on to the next port.
// Save stores them in the serial-number settings file; the dialog never closes on Enter.
#pragma once

#include <array>
#include "ui/station_dialog.h"

#include "dialogs/sn_barcode_ports.h"

class QLineEdit;

class CSNBarCodeDlg : public CStationDialog {
public:
    static constexpr int IDD = 328;
    static constexpr int IDC_BTN_RESET_SN = 1272;
    static constexpr int IDC_BTN_SAVE = 1307;
    static constexpr int IDC_STATIC_SN1_8 = 1875;
    static constexpr int IDC_STATIC_SN9_16 = 1876;
    static constexpr int IDC_STATIC_SN17_24 = 1877;
    // The field of each port, index port - 1.
    static constexpr std::array<int, kBarcodePortCount> kPortFieldIds = {
        1215, 1842, 1846, 1847, 1848, 1849, 1850, 1851, 1852, 1853, 1854, 1855,
        1856, 1857, 1858, 1859, 1860, 1861, 1862, 1863, 1864, 1865, 1866, 1867};

    explicit CSNBarCodeDlg(QWidget* parent = nullptr);

    // The port whose field has the focus, 1 to 24.
    int m_CurPort = 1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog() override;
    // Enter: on to the next port's field; nothing at port 24.
    void OnOK();
    void OnResetSN();
    void OnSave();

    std::array<QLineEdit*, kBarcodePortCount> m_Ports{};
};
