/*
 * Turns the text of an RDT report into a View of result lists and display fields. ResetView has to
 * come first, as it empties the lists and creates the channel rows that totals lines later write
 * into. ParseReportText then takes the text line by line; ParseLine picks a handler by the key
 * words found, and the handlers share one Counters object for the next free rows and the fail
 * counts. ParseRDTReport does the same for a file and does not reset the view itself.
 */
#include "result_pages/rdt_report.h"

#include "platform/file_system.h"
#include "platform/text.h"
#include "result_pages/report_text_scan.h"

namespace rdt_result {
namespace {

constexpr std::size_t kLineChars = 254;
constexpr std::size_t kCEsPerChannel = 8;

// Matches anywhere in the line and is case-sensitive, so the key texts must be spelled as the
// report writes them.
bool Has(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// The opening bracket belongs to the key: it keeps "[Later Bad]" from matching a line with
// "[A2Later Bad]".
constexpr const char* kSectionKeys[] = {"[Early Bad]", "[Later Bad]", "[A2Later Bad]"};
constexpr const char* kReadFailKeys[] = {"Read uncorrectable fail",
                                         "Read correctable bit over threshold",
                                         "Read data compare fail", "Trigger command time out"};

// State of a single parse. The row numbers start at 0 because ResetView has emptied the lists they
// index.
struct Counters {
    std::size_t planeRow = 0;
    std::size_t factoryRow = 0;
    std::size_t failureRow = 0;
    int erase = 0;
    int program = 0;
    int read = 0;
};

bool HasSectionKey(std::string_view line) {
    for (const char* key : kSectionKeys) {
        if (Has(line, key)) {
            return true;
        }
    }
    return false;
}

bool HasReadFailKey(std::string_view line) {
    for (const char* key : kReadFailKeys) {
        if (Has(line, key)) {
            return true;
        }
    }
    return false;
}

// "[total] CE_%d, CH_%d: All Bad= %d, Manufacture Bad= %d, RDT Bad= %d"
void TotalsLine(const std::string& copy, View& view) {
    // Blanks are listed first since the later words are spelled without them. "[total] CE_9, CH_1:
    // All Bad= 12, Manufacture Bad= 10, RDT Bad= 2" becomes "9,1:12,10,2".
    const std::string values =
        RemoveWords(copy, {" ", "[total]", "CE_", "CH_", "AllBad=", "ManufactureBad=", "RDTBad="});
    const auto f = ScanFields(values, "%[^,],%[^:]:%[^,],%[^,],%[^,]", 5);
    int ce = -1;
    // Compares text, so an empty or malformed CE leaves ce at -1 and is dropped below.
    for (int c = 0; c < 16; ++c) {
        if (f[0] == std::to_string(c)) {
            ce = c;
        }
    }
    ResultList* list = f[1] == "0" ? &view.channel0 : f[1] == "1" ? &view.channel1 : nullptr;
    // Column 0 holds the row labels. CE 9 of channel 1 goes to column 2, while CE 9 of channel 0
    // gives 10 and CE 3 of channel 1 gives -4, both out of range.
    const int column = f[1] == "0" ? ce + 1 : ce - 7;
    // A CE outside the channel's eight columns changes nothing (the row labels stay).
    if (list == nullptr || ce < 0 || column < 1 || column > static_cast<int>(kCEsPerChannel)) {
        return;
    }
    // The three values follow the order of the labels set by ResetView: all, manufacture, then
    // RDT.
    for (std::size_t row = 0; row < 3; ++row) {
        list->SetCell(row, static_cast<std::size_t>(column), f[2 + row]);
    }
}

// The section header and its per-plane counts:
// "[Early Bad]   CE: %d, CH: %d, Plane0=%d, Plane1=%d, Plane2=%d, Plane3=%d".
void SectionLine(const std::string& line, View& view, Counters& n) {
    std::string copy = line;
    if (HasSectionKey(line)) {
        // With blanks and the opening bracket gone, the text up to "]" is the row's label, for
        // example "EarlyBad".
        copy = RemoveWords(copy, {" ", "["});
        view.perPlane.InsertRow(n.planeRow);
        view.perPlane.SetCell(n.planeRow, 0, ScanFields(copy, "%[^]],%s", 1)[0]);
    }
    if (Has(line, "[total]") && Has(line, "CE_") && Has(line, "CH_")) {
        TotalsLine(copy, view);
        return;
    }
    // "A2LaterBad]" has to be removed before "LaterBad]", which would otherwise leave "A2" in
    // front of the CE number.
    copy = RemoveWords(copy, {" ", "EarlyBad]", "A2LaterBad]", "LaterBad]",
                              "CH:", "CE:", "Plane0=", "Plane1=", "Plane2=", "Plane3="});
    const auto f = ScanFields(copy, "%[^,],%[^,],%[^,],%[^,],%[^,],%[^,]", 6);
    // The line gives CE before CH, the list shows CH first, hence the crossed indexes.
    view.perPlane.SetCell(n.planeRow, 1, f[1]);
    view.perPlane.SetCell(n.planeRow, 2, f[0]);
    for (std::size_t plane = 0; plane < 4; ++plane) {
        view.perPlane.SetCell(n.planeRow, 3 + plane, f[2 + plane]);
    }
    ++n.planeRow;
}

// "%s,%d,%d,%d,0x%x,%d,%d,%d,%d,%s,%s,%s,%d": fail type, CE, channel, plane, address, page, total
// loop, run loop, run cycle, step, stage, bits over threshold, time stamp.
void FailureLine(const std::string& line, View& view, Counters& n) {
    const auto f = ScanFields(platform::TrimLeft(line),
                              "%[^,],%[^,],%[^,],%[^,],%[^,],%[^,],%[^,],%[^,],%[^,],%[^,],%[^,],"
                              "%[^,],%[^,]",
                              13);
    const bool factory = Has(line, "Factory bad block");
    ResultList& list = factory ? view.factory : view.failures;
    // A reference, so the increment below advances the row counter of the list that was chosen.
    std::size_t& row = factory ? n.factoryRow : n.failureRow;
    list.InsertRow(row);
    // Source field for each column: channel (2) goes before CE (1), and fields 9 to 11, step,
    // stage and bits over threshold, are not shown.
    const std::size_t order[] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 12};
    for (std::size_t column = 0; column < 10; ++column) {
        list.SetCell(row, column, f[order[column]]);
    }
    ++row;
    // Factory blocks are listed but kept out of the fail counts, which cover failures found by the
    // test.
    if (factory) {
        return;
    }
    if (Has(line, "Erase fail")) {
        ++n.erase;
    } else if (Has(line, "Program fail")) {
        ++n.program;
    } else {
        // ParseLine lets through just erase, program and the read keys besides factory blocks, so
        // what remains here is a read failure.
        ++n.read;
    }
    // Written on each failure, so a report without failures keeps the blank fields from ResetView
    // instead of showing 0.
    view.fields[kEraseFail] = platform::Format("%d", n.erase);
    view.fields[kProgramFail] = platform::Format("%d", n.program);
    view.fields[kReadFail] = platform::Format("%d", n.read);
}

// The RDT firmware version: the read-out writes the key, blanks and the version without "=".
std::string RDTFirmwareVersion(const std::string& line) {
    if (Has(line, "=")) {
        return WordAfterEquals(line);
    }
    const std::string_view key = "RDT_FWVersion";
    // The key must be in the line, which ParseLine has checked. "RDT_FWVersion   12" gives "12".
    return platform::Trim(std::string_view(line).substr(line.find(key) + key.size()));
}

// The first matching test decides, so a line is handled once; a line with none of the keys is
// ignored.
void ParseLine(const std::string& line, View& view, Counters& n) {
    if ((Has(line, "[total]") && Has(line, "CE_")) || HasSectionKey(line)) {
        SectionLine(line, view, n);
    } else if (Has(line, "RDT Total testing time")) {
        // Takes what lies between "=" and the first dot, which drops the fraction: "=3600.25"
        // gives "3600".
        view.fields[kTotalTime] = ScanFields(platform::TrimLeft(line), "%[^=]=%[^.].", 2)[1];
    } else if (Has(line, "RDT_Temperature")) {
        view.fields[kTemperature] = RestAfterEquals(line);
    } else if (Has(line, "RDT_FWVersion")) {
        view.fields[kRDTFWVersion] = RDTFirmwareVersion(line);
    } else if (Has(line, "Factory bad block") || Has(line, "Erase fail") ||
               Has(line, "Program fail") || HasReadFailKey(line)) {
        FailureLine(line, view, n);
    }
}

}  // namespace

// Pass false to keep the firmware version and temperature already in the view, as the page does
// when it loads a file.
void ResetView(View& view, bool rdtSummary) {
    for (ResultList* list :
         {&view.perPlane, &view.factory, &view.channel0, &view.channel1, &view.failures}) {
        list->Clear();
    }
    view.status.clear();
    for (int field : {kEraseFail, kProgramFail, kReadFail, kTotalTime}) {
        view.fields[field] = "";
    }
    // Needs the lists cleared first, or the label rows would add to old ones. A CE without a
    // totals line keeps its "0".
    for (ResultList* list : {&view.channel0, &view.channel1}) {
        const char* labels[] = {"All Bad", "OBB", "RBB"};
        for (std::size_t row = 0; row < 3; ++row) {
            list->InsertRow(row);
            list->SetCell(row, 0, labels[row]);
            for (std::size_t column = 1; column <= kCEsPerChannel; ++column) {
                list->SetCell(row, column, "0");
            }
        }
    }
    view.fields[kECC] = "";
    if (rdtSummary) {
        view.fields[kRDTFWVersion] = "";
        view.fields[kTemperature] = "";
    }
}

void ParseReportText(std::string_view text, View& view) {
    // New counters for each call, so numbering restarts at row 0 and the view should be reset
    // before a second parse.
    Counters n;
    for (const std::string& line : SplitReportLines(text, kLineChars)) {
        ParseLine(line, view, n);
    }
}

bool ParseRDTReport(const std::string& path, View& view) {
    std::string text;
    if (!platform::ReadWholeFile(path, text)) {
        // An unreadable file leaves the view as the caller passed it.
        return false;
    }
    ParseReportText(text, view);
    return true;
}

}  // namespace rdt_result
