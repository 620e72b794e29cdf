// The later-bad report parser: a slot report as the bad-block scan writes it (its per-die
// counts, its early and later bad blocks with their fail kinds, its counts and its RDT,
// identity, info-block and SMART lines) turned into the lists and fields of the "Later Bad
// Result" page. Textual, as the page always read it: keys found by case-sensitive substring
// search, values cut out with scan formats and shown as the report spells them.
#pragma once

#include <string>
#include <string_view>

#include "result_pages/result_view.h"

namespace later_bad {

// The page's lists and the value fields the parse fills (control ids).
enum Field : int {
    kEarlyCount = 1216,
    kLaterCount = 1215,
    kEraseFail = 1850,
    kProgramFail = 1851,
    kReadFail = 1852,
    kGoodBlocks = 1860,
    kOriginalBad = 1856,
    kRDTBad = 1857,
    kRunBad = 1858,
    kRDTLoop = 1864,
    kSLCECC = 1865,
    kXLCECC = 1866,
    kCEMap = 1868,
    kFWVersion = 1870,
    kEraseMode = 1874,
    kProgramMode = 1875,
    kReadMode = 1876,
    kReadRetry = 1878,
    kSpareBlocks = 1879,
    kMaxBadPercent = 1880,
    kRDTFWVersion = 1914,
    kRDTTemperature = 1915,
    kRDTTotalTime = 1916,
};

struct View {
    ResultList earlyPerDie{7};  // 1803: CH, CE, Die, Plane0-3
    ResultList laterPerDie{7};  // 1832
    ResultList allBad{4};       // 1833: CH, CE, Die, number
    ResultList earlyBlocks{7};  // 1834: CH, CE, Die, Plane, BadBlock, Address, FailType
    ResultList laterBlocks{7};  // 1827
    ResultFields fields;
    std::string status;
};

// Empties the lists and the status line and resets the count and RDT fields; with `rdtSummary`
// (the read-out worker's reset) also the RDT temperature, time and firmware version.
void ResetView(View& view, bool rdtSummary);

// Parses report text into `view` (not reset first). `flashCodeFound`: false for the worker form
// on a drive that did not run flash code, whose counts of the firmware in RAM are not the drive's
// own: the firmware, map, count and spare fields then end as "0".
void ParseReportText(std::string_view text, View& view, bool flashCodeFound = true);

// The worker form: parses the file into the view as it stands. False when it cannot be read.
bool ParseLaterBadReport(const std::string& path, View& view, bool flashCodeFound);

}  // namespace later_bad
