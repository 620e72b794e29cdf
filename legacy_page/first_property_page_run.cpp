// The legacy station page's share of the main page's run operations: the per-tester checks of the
// detection and the end-of-sweep totals, run on this page's members.
#include <QLineEdit>

#include "legacy_page/first_property_page.h"
#include "legacy_page/legacy_station_logs.h"
#include "station_flows/run_totals.h"
#include "ui/tester_checks.h"

// The struct is built afresh for each check, so it carries the page's values of that moment. The
// firmware text goes in as the address of the page's member, so the page must outlive the check;
// both callers use the struct only within their own call.
TesterCheckPage CFirstPropertyPage::TesterChecks() {
    TesterCheckPage page;
    page.logRoot = m_LogFolder;
    page.statusTile = m_SlotTile[0];  // slot 1's tile, whatever the slot
    page.testerKinds = m_TesterKind;
    page.usbModes = m_UsbMode;
    page.testerFwText = &m_TesterFwVersion;
    return page;
}

bool CFirstPropertyPage::CheckTesterFirmware(std::uint32_t driveNumber, int slot) {
    TesterCheckPage page = TesterChecks();
    // The leading :: is needed: plain lookup would stop at this member of the same name, which
    // takes two arguments.
    return ::CheckTesterFirmware(page, driveNumber, slot);
}

bool CFirstPropertyPage::CheckTesterUsbMode(std::uint32_t driveNumber, int slot) {
    TesterCheckPage page = TesterChecks();
    return ::CheckTesterUsbMode(page, driveNumber, slot);
}

void CFirstPropertyPage::UpdateRunTotals(std::span<const std::string> resultTexts) {
    const RunTotalsLogPair logs = RunTotalsLogPaths(m_LogFolder, m_StationKind);
    // The paths stay in the page because OnClearRecord later resets the yield counters by
    // m_TotalLogPath.
    m_TotalLogPath = logs.totalLogPath;
    m_ErrorLogPath = logs.errorLogPath;
    RunTotalsTarget target;
    target.logRoot = m_LogFolder;
    target.totalLogPath = m_TotalLogPath;
    target.writeTotalLogHeader = [this](const std::string& path) { WriteTotalLogHeader(path); };
    target.showCounter = [this](RunCounterBox box, const std::string& text) {
        ShowCounter(box == RunCounterBox::Total ? 0 : box == RunCounterBox::Pass ? 1 : 2, text);
    };
    // The text at index 0 belongs to slot 1. With 10 texts and a slot count of 4 the first four
    // are totalled. A negative count becomes 0 before the cast, which would otherwise turn it into
    // a huge number.
    const std::size_t count =
        std::min(resultTexts.size(), static_cast<std::size_t>(std::max(m_SlotCount, 0)));
    ShowRunTotalsFailures(::UpdateRunTotals(target, resultTexts.first(count)));
}
