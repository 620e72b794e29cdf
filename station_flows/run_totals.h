// The end-of-run totals: when every slot of a run has ended, the page adds the run's results to
// the yield counters of its station folder (the Total_ log and _Summary.log) and shows them.
// The live main page and the legacy station page both run it, each with its own log folder, log
// kind, header writer and counter boxes.
//
// UI thread only, after every worker of the run has ended; no lock is taken.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "slot_engine/yield_totals.h"

// The Total_ and Error_ log of a log kind in a log folder: 1 the Init pair, 4 the QC pair, any
// other kind the Debug pair.
struct RunTotalsLogPair {
    std::string totalLogPath;
    std::string errorLogPath;
};
RunTotalsLogPair RunTotalsLogPaths(const std::string& logRoot, int logKind);

// How a slot's result text counts: not at all (not run, no drive, tester error, no card), as a
// good card ("0_00") or as a bad card listed by its error code.
enum class RunResultKind { NotCounted, Good, Bad };
RunResultKind ClassifyRunResult(const std::string& resultText);

// The run's count: good and bad cards and the error code of every bad card in slot order.
struct RunResultCount {
    int good = 0;
    int bad = 0;
    std::vector<std::string> errorCodes;
};
RunResultCount CountRunResults(std::span<const std::string> resultTexts);

// The counter boxes a page shows the new values in.
enum class RunCounterBox { Total, Pass, Fail };

// What the page lends the totals.
struct RunTotalsTarget {
    std::string logRoot;
    std::string totalLogPath;
    // Writes the start values of a Total_ log that does not exist yet.
    std::function<void(const std::string& totalLogPath)> writeTotalLogHeader;
    // Shows a counter's text (Total, Pass, Fail, after the write); may be empty.
    std::function<void(RunCounterBox box, const std::string& text)> showCounter;
};

// Adds the run's results (entry 0 for slot 1, as many entries as the page's slot limit) to
// [Total Results] of the Total_ log and to [Results] and [ErrorList] of _Summary.log, and writes
// the End Time of both: each file takes the whole run in one rewrite, or keeps what it held. The
// counter boxes are shown what the Total_ log holds afterwards. Returns the files that could not
// be written (none when both were).
std::vector<YieldFileFailure> UpdateRunTotals(const RunTotalsTarget& target,
                                              std::span<const std::string> resultTexts);

// Tells the operator which files kept their earlier counts (an error box, as for the other
// station logs that cannot be written); nothing when there are none.
void ShowRunTotalsFailures(const std::vector<YieldFileFailure>& failures);
