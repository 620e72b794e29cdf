// The seed corpus of the BBT.txt fuzz target (fuzz/corpus/bbt_text), replayed in every build: the
// same entry the fuzzer calls, on each committed input.
#include <gtest/gtest.h>

#include "fuzz/bbt_text_fuzz_entry.h"
#include "support/fuzz_corpus.h"
#include "support/station_state_fixture.h"

namespace {

class BbtTextCorpus : public oxbend_test::StationStateTest {};

TEST_F(BbtTextCorpus, EveryInputIsReadWithinItsTable) {
    const auto inputs = oxbend_test::FuzzCorpus("bbt_text");
    CSlotDevice device(0, LinkMode::kSataTester, 1, 1, bbt_text_fuzz::PrepareLogRoot("C:"), nullptr,
                       nullptr);
    for (const auto& [name, bytes] : inputs) {
        EXPECT_TRUE(bbt_text_fuzz::FuzzBbtTextReaders(device, bytes.data(), bytes.size(), "C:"))
            << name;
    }
    EXPECT_GE(inputs.size(), 10u);
}

}  // namespace
