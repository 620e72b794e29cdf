/*
 * Turns the text of a slot report into the list rows and field texts of a View, one line at a
 * time. ParseLaterBadReport reads the file and hands the text to ParseReportText, which offers
 * each line to every group of keys in turn. A Counters object lives for one parse and remembers
 * the next row of each list, so lines that belong to the same die meet in the same row by their
 * order alone. The parse does not empty the view; ResetView does that and has to be called before
 * it.
 */
#include "result_pages/later_bad_report.h"

#include "platform/file_system.h"
#include "platform/text.h"
#include "result_pages/report_text_scan.h"

namespace later_bad {
namespace {

// The longest piece SplitReportLines gives; the rest of a longer line goes on as the next entry.
constexpr std::size_t kLineChars = 254;

bool Has(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// Removes the report's padding, so the words cut out afterwards must be spelled without blanks,
// such as "AllBadBlockCount=".
std::string NoBlanks(std::string text) {
    return RemoveWords(std::move(text), {" "});
}

// `dieRow` leads: DieLine inserts the rows that `laterPlaneRow` and `allBadRow` later walk through
// to fill in the remaining cells. The block counts start at 0 with each parse, whatever the view
// showed before.
struct Counters {
    std::size_t dieRow = 0;
    std::size_t laterPlaneRow = 0;
    std::size_t allBadRow = 0;
    std::size_t earlyRow = 0;
    int earlyCount = 0;
    std::size_t laterRow = 0;
    int laterCount = 0;
    int erase = 0;
    int program = 0;
    int read = 0;
};

void FillRow(ResultList& list, std::size_t row, const std::vector<std::string>& cells,
             std::size_t firstColumn = 0) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        list.SetCell(row, firstColumn + i, cells[i]);
    }
}

// Group A: "     CENo_%d/Die_%d-> Channel:%d,EarlyBad:Plane0=%d,..."
void DieLine(const std::string& line, View& view, Counters& n) {
    // All three lists get the row now, since the later-bad and all-bad lines only set cells and
    // insert nothing.
    for (ResultList* list : {&view.earlyPerDie, &view.laterPerDie, &view.allBad}) {
        list->InsertRow(n.dieRow);
    }
    // "CENo_0/Die_1->Channel:2,EarlyBad:Plane0=3,Plane1=4,..." shrinks to "0/1->2,3,4,...". The
    // scan order is thus CE, die, channel, planes, while the lists show the channel first, hence
    // f[2] ahead of f[0] and f[1].
    const std::string copy =
        RemoveWords(NoBlanks(line), {"Die_", "CENo_", "Plane:", "EarlyBad:", "Channel:", "Plane0=",
                                     "Plane1=", "Plane2=", "Plane3="});
    const auto f = ScanFields(copy, "%[^/]/%[^-]%->%[^,],%[^,],%[^,],%[^,],%[^,]", 7);
    FillRow(view.earlyPerDie, n.dieRow, {f[2], f[0], f[1], f[3], f[4], f[5], f[6]});
    FillRow(view.laterPerDie, n.dieRow, {f[2], f[0], f[1]});
    FillRow(view.allBad, n.dieRow, {f[2], f[0], f[1]});
    ++n.dieRow;
}

// Group B: "                      Channel:%d,LaterBad:Plane0=%d,..."
void LaterPlaneLine(const std::string& line, View& view, Counters& n) {
    const std::string copy = RemoveWords(
        NoBlanks(line), {"Channel:", "LaterBad:", "Plane0=", "Plane1=", "Plane2=", "Plane3="});
    const auto f = ScanFields(copy, "%[^,],%[^,],%[^,],%[^,],%[^,]", 5);
    // The nth later-bad line goes to the nth die row; its channel, f[0], is not compared with the
    // one there. The plane counts start at column 3, after the three cells DieLine filled.
    FillRow(view.laterPerDie, n.laterPlaneRow, {f[1], f[2], f[3], f[4]}, 3);
    ++n.laterPlaneRow;
}

// Matches the whole word. Any other kind adds to no total, though the block still counts as a
// later bad one, so the three totals may sum to less than the later count.
void CountFailKind(const std::string& kind, Counters& n) {
    if (kind == "EraseBad" || kind == "EraseBad-Run") {
        ++n.erase;
    } else if (kind == "ProgramBad" || kind == "ProgramBad-Run") {
        ++n.program;
    } else if (kind == "ReadBad" || kind == "ReadBad-Run") {
        ++n.read;
    }
}

// Group C: the all-bad count and the early and later bad blocks.
void BlockLine(const std::string& line, View& view, Counters& n) {
    // The tests search the raw line, so their keys keep the blanks that the removed words lack.
    if (Has(line, "All Bad Block Count")) {
        const std::string copy = RemoveWords(NoBlanks(line), {"AllBadBlockCount="});
        // "AllBadBlockCount=12(...)" gives "12": only the part before the bracket is shown, in the
        // number column of the next die row.
        view.allBad.SetCell(n.allBadRow, 3, ScanFields(copy, "%[^(](%[^)]", 2)[0]);
        ++n.allBadRow;
    } else if (Has(line, "Early Bad Block_")) {
        view.earlyBlocks.InsertRow(n.earlyRow);
        const std::string copy =
            RemoveWords(NoBlanks(line), {"Channel:", "CE:", "Die:", "Plane:", "EarlyBadBlock_"});
        FillRow(view.earlyBlocks, n.earlyRow,
                ScanFields(copy, "%[^,],%[^,],%[^,],%[^,],%[^(](%[^)])%s", 7));
        ++n.earlyRow;
        ++n.earlyCount;
        // Written anew with each block, so a report without such blocks leaves the field as it
        // was.
        view.fields[kEarlyCount] = platform::Format("%d", n.earlyCount);
    } else if (Has(line, "Later Bad Block_")) {
        view.laterBlocks.InsertRow(n.laterRow);
        const std::string copy =
            RemoveWords(NoBlanks(line), {"Channel:", "CE:", "Die:", "Plane:", "LaterBadBlock_"});
        // Here a ";" follows the plane, where early lines have a ",". "0,1,0,2;25(0x19)EraseBad"
        // gives channel 0, CE 1, die 0, plane 2, block 25, address 0x19 and the kind EraseBad,
        // which is f[6].
        const auto f = ScanFields(copy, "%[^,],%[^,],%[^,],%[^;];%[^(](%[^)])%s", 7);
        FillRow(view.laterBlocks, n.laterRow, f);
        CountFailKind(f[6], n);
        ++n.laterRow;
        ++n.laterCount;
        view.fields[kLaterCount] = platform::Format("%d", n.laterCount);
        // All three totals are set with every later block, so a kind that did not occur reads "0".
        view.fields[kEraseFail] = platform::Format("%d", n.erase);
        view.fields[kProgramFail] = platform::Format("%d", n.program);
        view.fields[kReadFail] = platform::Format("%d", n.read);
    }
}

// A key is searched in the raw line, so its inner blanks count: "RDT      Bad Count" matches only
// with all six.
struct KeyedField {
    const char* key;
    int field;
};

// Groups D and E: the first key found gives its field the first word after "=".
constexpr KeyedField kCountKeys[] = {
    {"Original Bad Count", kOriginalBad},
    {"RDT      Bad Count", kRDTBad},
    {"Run      Bad Count", kRunBad},
    {"All Good Blk Count", kGoodBlocks},
};
constexpr KeyedField kRDTInfoKeys[] = {
    {"RDT Info_RDT Loop", kRDTLoop},     {"RDT Info_SLC ECC", kSLCECC},
    {"RDT Info_XLC ECC", kXLCECC},       {"RDT Info_CE Map", kCEMap},
    {"RDT Info_Erase Mode", kEraseMode}, {"RDT Info_Program Mode", kProgramMode},
    {"RDT Info_Read Mode", kReadMode},   {"RDT Info_Read Retry", kReadRetry},
    {"Identify_FW Version", kFWVersion},
};

// A line feeds at most one field per table. When several lines carry the same key, the last one
// stays.
template <std::size_t N>
void FirstKeyedValue(const std::string& line, const KeyedField (&keys)[N], View& view) {
    for (const KeyedField& entry : keys) {
        if (Has(line, entry.key)) {
            view.fields[entry.field] = ValueAfterEquals(line);
            return;
        }
    }
}

// The RDT firmware version: the read-out writes the key, blanks and the version without "=".
std::string RDTFirmwareVersion(const std::string& line) {
    if (Has(line, "=")) {
        return WordAfterEquals(line);
    }
    const std::string_view key = "RDT_FWVersion";
    // The caller must have found the key in the line already, as SummaryLine does; the position is
    // used unchecked.
    return platform::Trim(std::string_view(line).substr(line.find(key) + key.size()));
}

// Group F: info block, SMART and the RDT summary.
void SummaryLine(const std::string& line, View& view) {
    if (Has(line, "Info Block_Max Bad Percent")) {
        view.fields[kMaxBadPercent] = ValueAfterEquals(line);
    } else if (Has(line, "SMART_Spare Block")) {
        view.fields[kSpareBlocks] = ValueAfterEquals(line);
    } else if (Has(line, "RDT_Temperature")) {
        view.fields[kRDTTemperature] = RestAfterEquals(line);
    } else if (Has(line, "RDT_TotalTime")) {
        view.fields[kRDTTotalTime] = RestAfterEquals(line);
    } else if (Has(line, "RDT_FWVersion")) {
        view.fields[kRDTFWVersion] = RDTFirmwareVersion(line);
    }
}

}  // namespace

// The spare-block and max-bad-percent fields are not touched in either form; they keep their text
// until a parse sets them.
void ResetView(View& view, bool rdtSummary) {
    for (ResultList* list : {&view.allBad, &view.earlyBlocks, &view.laterPerDie, &view.laterBlocks,
                             &view.earlyPerDie}) {
        list->Clear();
    }
    view.status.clear();
    for (int field : {kEarlyCount, kLaterCount, kEraseFail, kProgramFail, kReadFail, kGoodBlocks,
                      kOriginalBad, kRDTBad, kRunBad, kCEMap, kXLCECC, kSLCECC, kRDTLoop}) {
        view.fields[field] = "0";
    }
    // The modes start as "Enable" and keep it when the report has no line for them.
    for (int field : {kReadRetry, kReadMode, kProgramMode, kEraseMode}) {
        view.fields[field] = "Enable";
    }
    view.fields[kFWVersion] = " ";
    if (rdtSummary) {
        for (int field : {kRDTTemperature, kRDTTotalTime, kRDTFWVersion}) {
            view.fields[field] = "0";
        }
    }
}

void ParseReportText(std::string_view text, View& view, bool flashCodeFound) {
    Counters n;
    for (const std::string& line : SplitReportLines(text, kLineChars)) {
        // The steps are not exclusive, and a die's own line has to come before its later-bad and
        // all-bad lines, because it creates the row they fill.
        if (Has(line, "/Die_")) {
            DieLine(line, view, n);
        }
        if (Has(line, "LaterBad:")) {
            LaterPlaneLine(line, view, n);
        }
        BlockLine(line, view, n);
        FirstKeyedValue(line, kCountKeys, view);
        FirstKeyedValue(line, kRDTInfoKeys, view);
        SummaryLine(line, view);
    }
    // Done after the loop to override what the report gave. The lists and the early, original and
    // RDT bad counts stay, so the later-block list may have rows while its count shows "0".
    if (!flashCodeFound) {
        for (int field : {kSpareBlocks, kMaxBadPercent, kFWVersion, kCEMap, kGoodBlocks, kRunBad,
                          kLaterCount, kEraseFail, kProgramFail, kReadFail}) {
            view.fields[field] = "0";
        }
    }
}

bool ParseLaterBadReport(const std::string& path, View& view, bool flashCodeFound) {
    std::string text;
    // A failed read leaves the view as it was.
    if (!platform::ReadWholeFile(path, text)) {
        return false;
    }
    ParseReportText(text, view, flashCodeFound);
    return true;
}

}  // namespace later_bad
