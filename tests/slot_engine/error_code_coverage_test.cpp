// Every error code the station's steps and flows can report, found in their sources, prints a
// number: none falls to 0xFFF, and two codes share a number only when one is the other with a
// step's own letter in place of the generic "x".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "slot_engine/error_code_map.h"
#include "support/source_tree_helpers.h"

namespace {

// The slot result texts for "no result" and "no drive" are states of a slot, not failures.
const std::set<std::string> kSlotStateTexts = {"H_F8", "H_AF"};

std::set<std::string> CodesInSources() {
    const std::regex code("\"([A-Z]_[A-Za-z][0-9A-Z]{1,3})\"");
    std::set<std::string> codes;
    for (const char* folder :
         {"slot_engine", "tester_link", "steps", "flash_media", "station_flows"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(oxbend_test::SourceFolder() / folder)) {
            const auto extension = entry.path().extension();
            if (entry.path().stem() == "error_code_map" ||
                (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
            for (auto it = std::sregex_iterator(text.begin(), text.end(), code);
                 it != std::sregex_iterator(); ++it) {
                if (kSlotStateTexts.count((*it)[1]) == 0) {
                    codes.insert((*it)[1]);
                }
            }
        }
    }
    return codes;
}

std::string Generic(std::string code) {
    code[2] = 'x';
    return code;
}

TEST(ErrorCodeCoverage, EveryCodeTheStationReportsHasANumberOfItsOwn) {
    InitErrorCodeMap();
    const std::set<std::string> codes = CodesInSources();
    ASSERT_GT(codes.size(), 150u);
    std::map<std::string, std::string> ownerOfNumber;  // number text -> generic form
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        const std::string number = LookupErrorCodeNumber(code);
        EXPECT_NE(number, "0xFFF");
        const auto [owner, added] = ownerOfNumber.emplace(number, Generic(code));
        if (!added) {
            EXPECT_EQ(owner->second, Generic(code)) << "shares " << number;
        }
    }
    ClearErrorCodeMap();
}

}  // namespace
