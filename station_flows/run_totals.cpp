/*
 * Sorts the result texts of a run into good, bad and not counted, adds the counts to the total log
 * and then to the summary log, and shows the totals in the counter boxes. Write failures are
 * collected and returned, so a failed total log does not keep the summary from being tried;
 * ShowRunTotalsFailures puts them into one message.
 */
#include "station_flows/run_totals.h"

#include "platform/device_io.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "station_flows/station_log_files.h"

namespace {

// Compared as whole, case-sensitive texts; a longer text that merely starts with one of these
// counts as bad.
constexpr const char* kNotCountedTexts[] = {"H_F8", "H_AF", "T_01", "P_A01", "P_x01"};
constexpr char kPassText[] = "0_00";

const char* LogKindName(int logKind) {
    switch (logKind) {
        case 1:
            return "Init";
        case 4:
            return "QC";
        default:
            return "Debug";
    }
}

}  // namespace

// With root "D:\Log", kind 4 gives "D:\Log\Total_QC.log" and "D:\Log\Error_QC.log"; kinds other
// than 1 and 4 share the Debug pair.
RunTotalsLogPair RunTotalsLogPaths(const std::string& logRoot, int logKind) {
    const char* kind = LogKindName(logKind);
    return {platform::Format("%s\\Total_%s.log", logRoot.c_str(), kind),
            platform::Format("%s\\Error_%s.log", logRoot.c_str(), kind)};
}

RunResultKind ClassifyRunResult(const std::string& resultText) {
    for (const char* text : kNotCountedTexts) {
        if (resultText == text) {
            return RunResultKind::NotCounted;
        }
    }
    // Whatever is neither listed nor the pass text is bad, an empty text included.
    return resultText == kPassText ? RunResultKind::Good : RunResultKind::Bad;
}

RunResultCount CountRunResults(std::span<const std::string> resultTexts) {
    RunResultCount count;
    for (const std::string& text : resultTexts) {
        switch (ClassifyRunResult(text)) {
            case RunResultKind::Good:
                ++count.good;
                break;
            case RunResultKind::Bad:
                ++count.bad;
                // Every bad result adds its text, duplicates too, so the list is as long as the
                // bad count.
                count.errorCodes.push_back(text);
                break;
            case RunResultKind::NotCounted:
                break;
        }
    }
    return count;
}

std::vector<YieldFileFailure> UpdateRunTotals(const RunTotalsTarget& target,
                                              std::span<const std::string> resultTexts) {
    const std::string& totalLog = target.totalLogPath;
    const RunResultCount count = CountRunResults(resultTexts);
    YieldAddition addition;
    addition.good = count.good;
    addition.bad = count.bad;
    addition.errorCodes = count.errorCodes;
    addition.endTime = StationLogTimeStamp();

    std::vector<YieldFileFailure> failures;
    TotalLogWrite total;
    {
        // One lock spans the existence test, the header and the addition, so another process using
        // the same lock cannot slip in between. It is released before the summary lock is taken;
        // the two are never held together.
        const platform::FileLock totalLock(totalLog);
        if (!platform::FileExists(totalLog) && target.writeTotalLogHeader) {
            target.writeTotalLogHeader(totalLog);
        }
        total = AddToTotalLog(totalLog, addition);
    }
    if (!total.written) {
        // Uses the error kept in the result, as releasing the lock comes between the write and
        // this line.
        failures.push_back({totalLog, total.osError});
    }
    // The boxes show what the file holds: the new counts, or after a failed write the kept ones.
    if (total.held && target.showCounter) {
        target.showCounter(RunCounterBox::Total, platform::Format("%d", total.held->total));
        target.showCounter(RunCounterBox::Pass, platform::Format("%d", total.held->good));
        target.showCounter(RunCounterBox::Fail, platform::Format("%d", total.held->bad));
    }

    const std::string summary = target.logRoot + "\\_Summary.log";
    const platform::FileLock summaryLock(summary);
    if (!AddToSummaryLog(summary, addition)) {
        // The OS error is read right after the failed call, before another call can replace it.
        failures.push_back({summary, platform::GetLastOsError()});
    }
    return failures;
}

// An empty list shows no box, so a run without write failures passes silently.
void ShowRunTotalsFailures(const std::vector<YieldFileFailure>& failures) {
    if (failures.empty()) {
        return;
    }
    std::string text = "The yield totals of this run cannot be written (disk full or read-only?):";
    for (const YieldFileFailure& failure : failures) {
        text += platform::Format("\r\n%s (OS error %u)", failure.path.c_str(),
                                 static_cast<unsigned>(failure.osError));
    }
    platform::ShowMessageBox(text + "\r\nEach such file keeps its earlier counts.", {},
                             platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
}
