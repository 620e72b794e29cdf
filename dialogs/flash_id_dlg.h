// CFlashIdDlg, "Flash ID": the identity and the flash IDs of the drive in one slot, read while
// the dialog opens, with the CEs whose flash differs from the first one named.
#pragma once

#include <cstdint>
#include <string>
#include "ui/station_dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
struct FlashIdReadout;

class CFlashIdDlg : public CStationDialog {
public:
    static constexpr int IDD = 318;
    static constexpr int IDC_STATIC_FLASH_ID = 1781;
    static constexpr int IDC_STATIC_ERROR = 1782;
    static constexpr int IDC_LIST_CHANNEL0 = 1784;
    static constexpr int IDC_LIST_CHANNEL1 = 1785;
    static constexpr int IDC_EDIT_MODEL_NAME = 1215;
    static constexpr int IDC_EDIT_FW_NAME = 1216;
    static constexpr int IDC_EDIT_SN = 1806;

    explicit CFlashIdDlg(QWidget* parent = nullptr);

    // Set by the opener: the product configuration's MP firmware name (trimmed), the slot and
    // its drive number.
    std::string m_FirmwareCodeName;
    int m_SlotNumber = 0;
    std::uint32_t m_DriveNumber = 0;

protected:
private:
    void OnInitDialog() override;
    void ShowReadout(const FlashIdReadout& readout);

    QLineEdit* m_SerialNumber;
    QLineEdit* m_ModelName;
    QLineEdit* m_FirmwareName;
    QLabel* m_FlashId;
    QLabel* m_Error;
    QListWidget* m_Channel1;
    QListWidget* m_Channel0;
};
