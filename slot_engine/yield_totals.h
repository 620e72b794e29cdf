// The yield counters of a station folder, as a run or a card adds to them: the Total_ log's
// [Total Results] and the folder's _Summary.log. Each file takes one run's (or one card's) change
// in one atomic rewrite, so a write that fails (a full or read-only disk) leaves the file with its
// earlier counts, never with Total counted and Good or Bad not.
//
// The callers hold each file's FileLock around its call: other station programs may count in the
// same folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What one run or one card adds.
struct YieldAddition {
    int good = 0;
    int bad = 0;
    std::vector<std::string> errorCodes;  // the code of each bad card, in slot order
    std::string endTime;                  // [Time] End Time of both files
    // [Serial Number] Last Serial Number of the Total_ log, when it is to be set.
    std::optional<std::string> lastSerialNumber;
};

// [Total Results] of a Total_ log.
struct YieldTotals {
    int total = 0;
    int good = 0;
    int bad = 0;
};

struct TotalLogWrite {
    bool written = false;
    std::uint32_t osError = 0;  // why it was not
    // What the file holds afterwards: the new counts, or the counts it kept when the write failed
    // after reading them; none when the file could not be read.
    std::optional<YieldTotals> held;
};

// Total += good + bad, Good += good, Bad += bad (unreadable counts from 0), End Time and the last
// serial number, in one rewrite of the Total_ log.
TotalLogWrite AddToTotalLog(const std::string& totalLogPath, const YieldAddition& addition);

// A yield file that kept its earlier counts because a write failed, and why.
struct YieldFileFailure {
    std::string path;
    std::uint32_t osError = 0;
};

// End Time, [Results] Pass += good and TotalErrorCount += bad, and [ErrorList] <code> + 1 for each
// code, in one rewrite of _Summary.log. False (the reason in GetLastOsError) when it failed.
bool AddToSummaryLog(const std::string& summaryPath, const YieldAddition& addition);
