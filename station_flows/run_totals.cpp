#include "station_flows/run_totals.h"

#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "station_flows/station_log_files.h"

namespace {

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

// Adds `amount` to an integer key (unreadable counts from 0) and returns the new text. The caller
// holds the file's FileLock: another station program may count in the same file.
std::string AddToCounter(const std::string& file, const char* section, const std::string& key,
                         int amount) {
    const int value = platform::GetProfileInt(file, section, key, 0) + amount;
    const std::string text = platform::Format("%d", value);
    platform::WriteProfileString(file, section, key, text);
    return text;
}

}  // namespace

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
                count.errorCodes.push_back(text);
                break;
            case RunResultKind::NotCounted:
                break;
        }
    }
    return count;
}

namespace {

// The run's counts and end time into the Total_ log (its header first when it is new).
void AddToTotalLog(const RunTotalsTarget& target, const RunResultCount& count,
                   const std::string& now) {
    const std::string& totalLog = target.totalLogPath;
    if (!platform::FileExists(totalLog) && target.writeTotalLogHeader) {
        target.writeTotalLogHeader(totalLog);
    }
    const std::pair<const char*, int> totals[] = {
        {"Total", count.good + count.bad}, {"Good", count.good}, {"Bad", count.bad}};
    const RunCounterBox boxes[] = {RunCounterBox::Total, RunCounterBox::Pass, RunCounterBox::Fail};
    for (int i = 0; i < 3; ++i) {
        const std::string text =
            AddToCounter(totalLog, "Total Results", totals[i].first, totals[i].second);
        if (target.showCounter) {
            target.showCounter(boxes[i], text);
        }
    }
    platform::WriteProfileString(totalLog, "Time", "End Time", now);
}

}  // namespace

void UpdateRunTotals(const RunTotalsTarget& target, std::span<const std::string> resultTexts) {
    const std::string& totalLog = target.totalLogPath;
    const RunResultCount count = CountRunResults(resultTexts);
    const std::string now = StationLogTimeStamp();
    {
        const platform::FileLock totalLock(totalLog);
        AddToTotalLog(target, count, now);
    }
    const std::string summary = target.logRoot + "\\_Summary.log";
    const platform::FileLock summaryLock(summary);
    platform::WriteProfileString(summary, "Time", "End Time", now);
    AddToCounter(summary, "Results", "Pass", count.good);
    AddToCounter(summary, "Results", "TotalErrorCount", count.bad);
    for (const std::string& code : count.errorCodes) {
        AddToCounter(summary, "ErrorList", code, 1);
    }
}
