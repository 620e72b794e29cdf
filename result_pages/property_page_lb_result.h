// CPropertyPage_LBResult, the "Later Bad Result" page: the bad-block picture of one drive (early
// and later bad blocks per channel, CE, die and plane, every bad block with its fail kind, the
// fail counts and the RDT, info-block and SMART values of the slot report), read from the drive
// by the bad-block scan or from a report the operator picks.
#pragma once

#include "result_pages/later_bad_report.h"
#include "result_pages/readout_page.h"

class CPropertyPage_LBResult : public CReadoutPage {
public:
    static constexpr int IDD = 326;

    explicit CPropertyPage_LBResult(QWidget* parent = nullptr);

    // Shows a parsed view: lists, fields and (when it has one) the status text.
    void ShowView(const later_bad::View& view);

protected:
    void LayoutControls(const QRect& client) override;
    void RunReadout(const ReadoutInput& input) override;
    void LoadData(const std::string& text) override;
    void PrepareBlockMap(CBlockMapDlg& dialog) override;
};
