// The seed corpus of the Base64 fuzz target (fuzz/corpus/base64), replayed in every build: the
// same entry the fuzzer calls, on each committed input.
#include <gtest/gtest.h>

#include "fuzz/base64_fuzz_entry.h"
#include "support/fuzz_corpus.h"

namespace {

TEST(Base64Corpus, EveryInputDecodesWithinItsBufferOrIsRefused) {
    const auto inputs = oxbend_test::FuzzCorpus("base64");
    for (const auto& [name, bytes] : inputs) {
        EXPECT_TRUE(base64_fuzz::FuzzBase64(bytes.data(), bytes.size())) << name;
    }
    EXPECT_GE(inputs.size(), 10u);
}

}  // namespace
