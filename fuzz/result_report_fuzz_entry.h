// One fuzz input through both result-page report parsers (the later-bad and the RDT report):
// the libFuzzer target (result_report_fuzzer.cpp) and the corpus test
// (tests/result_pages/result_report_corpus_test.cpp) share it. The input is the report text.
// False when a parser shows more rows than the text has lines or a row of the wrong width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "result_pages/later_bad_report.h"
#include "result_pages/rdt_report.h"

namespace result_report_fuzz {

inline bool RowsFit(const ResultList& list, std::size_t lines, std::size_t fixedRows = 0) {
    if (list.RowCount() > lines + fixedRows) {
        return false;
    }
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        if (list.Row(row).size() != list.Columns()) {
            return false;
        }
    }
    return true;
}

inline bool FuzzResultReportParsers(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Every line, even one cut into pieces, makes at most one row of a list.
    const std::size_t lines = size;

    later_bad::View laterBad;
    later_bad::ResetView(laterBad, true);
    later_bad::ParseReportText(text, laterBad, (size & 1) != 0);
    bool ok = true;
    for (const ResultList* list : {&laterBad.earlyPerDie, &laterBad.laterPerDie, &laterBad.allBad,
                                   &laterBad.earlyBlocks, &laterBad.laterBlocks}) {
        ok = ok && RowsFit(*list, lines);
    }

    rdt_result::View rdt;
    rdt_result::ResetView(rdt, true);
    rdt_result::ParseReportText(text, rdt);
    ok = ok && RowsFit(rdt.perPlane, lines) && RowsFit(rdt.factory, lines) &&
         RowsFit(rdt.failures, lines);
    // The totals lists keep their three rows and their labels.
    for (const ResultList* list : {&rdt.channel0, &rdt.channel1}) {
        ok = ok && list->RowCount() == 3 && RowsFit(*list, 0, 3) && list->Row(0)[0] == "All Bad" &&
             list->Row(1)[0] == "OBB" && list->Row(2)[0] == "RBB";
    }
    return ok;
}

}  // namespace result_report_fuzz
