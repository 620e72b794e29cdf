// The seed corpus of the param.ini reader's fuzz target (fuzz/corpus/param_ini), replayed in
// every build: the same entry the fuzzer calls, on each committed input.
#include <gtest/gtest.h>

#include "fuzz/param_ini_fuzz_entry.h"
#include "support/fuzz_corpus.h"
#include "support/station_state_fixture.h"

namespace {

class ParamIniCorpus : public oxbend_test::StationStateTest {};

TEST_F(ParamIniCorpus, EveryInputLoadsIntoThePage) {
    const auto inputs = oxbend_test::FuzzCorpus("param_ini");
    for (const auto& [name, bytes] : inputs) {
        EXPECT_TRUE(param_ini_fuzz::FuzzParamIniReader(bytes.data(), bytes.size(), "C:\\fuzz.ini"))
            << name;
    }
    EXPECT_GE(inputs.size(), 6u);
}

}  // namespace
