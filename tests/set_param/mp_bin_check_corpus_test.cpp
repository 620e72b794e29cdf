// The seed corpus of the image-check fuzz target (fuzz/corpus/mp_bin_check), replayed in every
// build: the same entry the fuzzer calls, on each committed input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/mp_bin_check_fuzz_entry.h"
#include "support/source_tree_helpers.h"

namespace {

TEST(MpBinCheckCorpus, EveryInputIsCheckedWithinItsBounds) {
    const auto folder = oxbend_test::SourceFolder() / "fuzz" / "corpus" / "mp_bin_check";
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        EXPECT_TRUE(mpbin_check_fuzz::FuzzImageChecks(bytes.data(), bytes.size()))
            << entry.path().filename();
        ++inputs;
    }
    EXPECT_GE(inputs, 8u);
}

}  // namespace
