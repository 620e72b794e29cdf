// The seed corpus of the spreadsheet fuzz target (fuzz/corpus/spread_sheet), replayed in every
// build: the same entry the fuzzer calls, on each committed input.
#include <gtest/gtest.h>

#include "fuzz/spread_sheet_fuzz_entry.h"
#include "support/fuzz_corpus.h"
#include "support/station_folder_fixture.h"

namespace {

class SpreadSheetCorpus : public oxbend_test::StationFolderTest {};

TEST_F(SpreadSheetCorpus, EveryInputLoadsAndTakesARow) {
    const auto inputs = oxbend_test::FuzzCorpus("spread_sheet");
    for (const auto& [name, bytes] : inputs) {
        EXPECT_TRUE(
            spread_sheet_fuzz::FuzzSpreadSheetText(bytes.data(), bytes.size(), "C:\\sheet.csv"))
            << name;
    }
    EXPECT_GE(inputs.size(), 10u);
}

}  // namespace
