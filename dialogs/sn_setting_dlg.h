// CSNSettingDlg, "SN Setting": how serial numbers are made (length, range, mask, date code,
// model and firmware name), or that they come from bar-code labels per port. The opener fills
// the members, runs the dialog and reads them back after OK; the dialog itself only writes the
// bar-code switch of the serial-number settings file.
#pragma once

#include <string>
#include "ui/station_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CSNSettingDlg : public CStationDialog {
public:
    static constexpr int IDD = 320;
    static constexpr int IDC_CHECK_USING_BARCODE = 1878;
    static constexpr int IDC_BTN_BARCODE_SET = 1272;
    static constexpr int IDC_STATIC_SN_LEN = 1795;
    static constexpr int IDC_COMBO_SN_LEN = 1519;
    static constexpr int IDC_STATIC_SN_START = 1796;
    static constexpr int IDC_EDIT_SN_START = 1215;
    static constexpr int IDC_STATIC_SN_START_LEN = 1799;
    static constexpr int IDC_STATIC_SN_END = 1797;
    static constexpr int IDC_EDIT_SN_END = 1216;
    static constexpr int IDC_STATIC_SN_END_LEN = 1800;
    static constexpr int IDC_STATIC_SN_MASK = 1798;
    static constexpr int IDC_EDIT_SN_MASK = 1217;
    static constexpr int IDC_STATIC_SN_MASK_LEN = 1801;
    static constexpr int IDC_CHECK_DATE = 1802;
    static constexpr int IDC_COMBO_DATE = 1520;
    static constexpr int IDC_STATIC_DATE_TODAY = 1803;
    static constexpr int IDC_STATIC_SN_DATE_POS = 1806;
    static constexpr int IDC_EDIT_DATE_POS = 1218;
    static constexpr int IDC_STATIC_SN_MODELNAME = 1807;
    static constexpr int IDC_EDIT_MODELNAME = 1219;
    static constexpr int IDC_STATIC_MODELNAME_LEN = 1808;
    static constexpr int IDC_STATIC_SN_FWNAME = 1809;
    static constexpr int IDC_EDIT_FWNAME = 1220;
    static constexpr int IDC_BTN_SN_OK = 1804;
    static constexpr int IDC_BTN_SN_CANCEL = 1805;

    explicit CSNSettingDlg(QWidget* parent = nullptr);

    int m_SerialNumLength = 0;
    std::string m_SerialNum;
    std::string m_SerialNumEnd;
    std::string m_SerialNumMask;
    std::string m_ModelName;
    bool m_SerialNumAddDate = false;
    int m_SerialNumDateType = 0;
    int m_SerialNumDatePos = 0;
    bool m_ShowFWName = false;
    std::string m_FWName;

protected:
private:
    void CreateControls();
    void OnInitDialog() override;
    // Reactions to the controls.
    void OnSelchangeLength();
    void OnChangeMask();
    void OnSelchangeDate();
    void OnUsingBarCode();
    void OnBarCodeSet();
    void OnOK();
    // The bar-code switch decides which of the two groups of controls is usable.
    void EnableForBarCode(bool usingBarCode);
    int SelectedLength() const;

    QCheckBox* m_UsingBarCode;
    QPushButton* m_BarCodeSet;
    QComboBox* m_LengthList;
    QLineEdit* m_Begin;
    QLineEdit* m_End;
    QLineEdit* m_Mask;
    QCheckBox* m_AddDate;
    QComboBox* m_DateList;
    QLabel* m_DateToday;
    QLineEdit* m_DatePos;
    QLineEdit* m_ModelNameEdit;
    QLineEdit* m_FWNameEdit;
    QLabel* m_FWNameLabel;
    bool m_ListsLive = false;  // list reactions wait for the initialisation's own run of them
};
