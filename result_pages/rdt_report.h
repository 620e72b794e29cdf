// The RDT report parser: a text file with RDT results (the slot report the RDT log read-out
// writes, with its per-CE totals and per-plane counts, or the read-out's bad-block log with its
// failure lines) turned into the lists and fields of the "RDT Result" page. Textual, as the
// page always read it: keys found by case-sensitive substring search, values cut out with scan
// formats and shown as the file spells them.
#pragma once

#include <string>
#include <string_view>

#include "result_pages/result_view.h"

namespace rdt_result {

enum Field : int {
    kEraseFail = 1850,
    kProgramFail = 1851,
    kReadFail = 1852,
    kTotalTime = 1860,
    kECC = 1879,
    kRDTFWVersion = 1912,
    kTemperature = 1913,
};

struct View {
    ResultList perPlane{7};   // 1803: item, CH, CE, Plane0-3
    ResultList channel0{9};   // 1827: Channel 0, CE0-CE7
    ResultList channel1{9};   // 1829: Channel 1, CE8-CE15
    ResultList factory{10};   // 1828: Fail Type, CH, CE, Plane, address, page, loops, cycle, time
    ResultList failures{10};  // 1830
    ResultFields fields;
    std::string status;
};

// Empties the lists, the status line and the count fields, puts the rows "All Bad", "OBB" and
// "RBB" with "0" for every CE into both totals lists and empties the ECC field; with
// `rdtSummary` (the read-out worker's reset) also the RDT firmware version and temperature.
void ResetView(View& view, bool rdtSummary);

// Parses text into `view` (not reset first).
void ParseReportText(std::string_view text, View& view);
// The worker form: parses the file into the view as it stands. False when it cannot be read.
bool ParseRDTReport(const std::string& path, View& view);

}  // namespace rdt_result
