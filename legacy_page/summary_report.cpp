/*
 * Finds a station's summary log and turns its numbers into display texts. The path comes first;
 * the counts and the per-code rows are then read from that file separately, and the caller hands
 * the fail count to the row reader as the base of its percentages. No state is kept between calls,
 * so each read shows the file as it is at that moment.
 */
#include "legacy_page/summary_report.h"

#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "platform/name_case.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "station_flows/station_log_files.h"

namespace {

constexpr std::size_t kSettingChars = 250;
constexpr std::int32_t kQCStation = 6;
constexpr char kResults[] = "Results";
constexpr char kErrorList[] = "ErrorList";
// The first entry of [ErrorList], the legend of the ones that follow.
constexpr char kLegendKey[] = "ErrorCode";

// Trimming makes a setting of nothing but blanks count as empty, which is what selects the default
// folder in LegacySummaryLogPath.
std::string ParamText(const IniSetting& setting) {
    return platform::Trim(ReadIniText(kDefaultParamIniPath, setting, kSettingChars));
}

// The part of a whole as a percentage; 0 when either is 0.
double Percent(std::int64_t part, std::int64_t whole) {
    if (part == 0 || whole == 0) {
        return 0.0;
    }
    return static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

}  // namespace

std::string LegacySummaryLogPath(std::int32_t station) {
    std::string folder = ParamText(param_ini::kSetLogFolderPath);
    if (folder.empty()) {
        // The station's own rule for the default tree, so the page reads where the jobs wrote.
        StationLogNames names;
        names.workOrder = ParamText(param_ini::kWorkingNo);
        names.computerName = platform::ComputerName();
        folder = StationLogFolderPath(names, station == kQCStation ? "QC" : "MP");
    }
    // A configured folder may come with or without its closing backslash: "D:\Log" and "D:\Log\"
    // both give "D:\Log\_Summary.log".
    if (folder.back() != '\\') {
        folder += '\\';
    }
    return folder + "_Summary.log";
}

SummaryCounts ReadSummaryCounts(const std::string& summaryLog) {
    SummaryCounts counts;
    counts.pass = platform::GetProfileInt(summaryLog, kResults, "Pass", 0);
    counts.fail = platform::GetProfileInt(summaryLog, kResults, "TotalErrorCount", 0);
    return counts;
}

std::array<SummaryTotalRow, 3> SummaryTotalRows(const SummaryCounts& counts) {
    const std::int64_t total = counts.fail + counts.pass;
    const double failRate = Percent(counts.fail, total);
    // Taking the complement keeps the two rates adding up to 100: 1 fail and 2 passes give 33.33%
    // and 66.67%. The test for 0 matters when there are no cards, where the complement alone would
    // show 100%.
    const double passRate = counts.pass == 0 || total == 0 ? 0.0 : 100.0 - failRate;
    return {{
        {"Total Fail Card", std::to_string(counts.fail), platform::Format("%2.2f%%", failRate)},
        {"Total Pass Card", std::to_string(counts.pass), platform::Format("%2.2f%%", passRate)},
        {"Total Card", std::to_string(total), "100%"},
    }};
}

std::optional<std::vector<SummaryCodeRow>> ReadSummaryCodeRows(const std::string& summaryLog,
                                                               std::int64_t failCount) {
    std::string bytes;
    // An unreadable log gives nullopt, while a readable one without error codes gives an empty
    // list, so the caller can tell the two apart.
    if (!platform::ReadWholeFile(summaryLog, bytes)) {
        return std::nullopt;
    }
    const platform::CIniDocument log(bytes);
    std::vector<SummaryCodeRow> rows;
    for (const auto& [key, value] : log.Section(kErrorList)) {
        // The limit counts accepted rows; skipped entries do not use it up.
        if (rows.size() == kMaxSummaryCodes) {
            break;
        }
        // The legend is no code; a later entry of a name already listed is one the profile
        // reader never sees.
        bool skipped = key.empty() || platform::EqualsNoCase(key, kLegendKey);
        // The comparison ignores case, as profile key lookups do, so the first spelling in the
        // file is the one listed.
        for (const SummaryCodeRow& row : rows) {
            skipped = skipped || platform::EqualsNoCase(row.code, key);
        }
        if (skipped) {
            continue;
        }
        SummaryCodeRow row;
        row.code = key;
        row.count = static_cast<std::uint32_t>(platform::TextToInt(value));
        // The base is the caller's fail count, not the sum of the rows: 3 of 12 gives "25.00%",
        // and a fail count of 0 gives "0.00%".
        row.rate = platform::Format("%3.2f%%", Percent(row.count, failCount));
        rows.push_back(std::move(row));
    }
    return rows;
}
