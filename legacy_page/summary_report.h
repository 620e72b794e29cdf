// What the summary report page shows of a station's _Summary.log: the counts and rates of the
// failed, passed and all cards, and the count and share of every error code, as the texts of
// the page's two lists. The slot jobs write the log: [Results] Pass and TotalErrorCount, and in
// [ErrorList] a first entry "ErrorCode=count" followed by one entry per error code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The summary log of the legacy page's station: in [Log Path] SetLogFolderPath of .\param.ini
// when that is set, else in ".\<WorkingNo>_<computer name>\QC\" (station 6) or "...\MP\".
std::string LegacySummaryLogPath(std::int32_t station);

struct SummaryCounts {
    std::int64_t pass = 0;
    std::int64_t fail = 0;  // [Results] TotalErrorCount
};
// [Results] of the log; a missing key reads as 0.
SummaryCounts ReadSummaryCounts(const std::string& summaryLog);

struct SummaryTotalRow {
    std::string item;
    std::string counter;
    std::string rate;
};
// The three totals rows in the order the page makes them: "Total Fail Card", "Total Pass Card",
// "Total Card" (each goes in as the list's first row, so the list shows them reversed).
std::array<SummaryTotalRow, 3> SummaryTotalRows(const SummaryCounts& counts);

struct SummaryCodeRow {
    std::string code;
    std::uint32_t count = 0;
    std::string rate;  // the share of the failed cards
};
inline constexpr std::size_t kMaxSummaryCodes = 100;
// One row per error code of [ErrorList] in file order, at most kMaxSummaryCodes; nothing when
// the log cannot be read.
std::optional<std::vector<SummaryCodeRow>> ReadSummaryCodeRows(const std::string& summaryLog,
                                                               std::int64_t failCount);
