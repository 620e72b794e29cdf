// CPropertyPage_RDTResult, the "RDT Result" page: the outcome of a drive's built-in reliability
// test (bad-block totals per CE of both channels, per-plane counts of the early, later and
// A2-later sections, factory bad blocks and RDT failures with their kinds, fail counts, time,
// temperature, firmware version and ECC), read from the drive by the RDT log read-out or from a
// file the operator picks.
#pragma once

#include "result_pages/rdt_report.h"
#include "result_pages/readout_page.h"

class CPropertyPage_RDTResult : public CReadoutPage {
public:
    static constexpr int IDD = 324;

    explicit CPropertyPage_RDTResult(QWidget* parent = nullptr);

    void ShowView(const rdt_result::View& view);

protected:
    void LayoutControls(const QRect& client) override;
    void RunReadout(const ReadoutInput& input) override;
    void LoadData(const std::string& text) override;
};
