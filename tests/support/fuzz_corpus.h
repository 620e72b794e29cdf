// The committed seed corpus of a fuzz target (fuzz/corpus/<name>), for the tests that replay it
// through the entry the fuzzer calls: each input's file name and bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/source_tree_helpers.h"

namespace oxbend_test {

inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FuzzCorpus(
    const std::string& name) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> inputs;
    for (const auto& entry :
         std::filesystem::directory_iterator(SourceFolder() / "fuzz" / "corpus" / name)) {
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(entry.path().filename().string(),
                            std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>()});
    }
    return inputs;
}

}  // namespace oxbend_test
