// Every error code the station's steps and flows can report, found in their sources, prints a
// number: none falls to 0xFFF, and two codes share a number only when one is the other with a
// step's own letter in place of the generic "x"; the sample Error List says what to do about each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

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

// Every error code the station's link, slot engine, steps and flows can set is listed under the
// number its tile shows (0xFFF for a code the map lacks) with a description an operator can act
// on: a sentence, not the code again, short enough for the dialog to show whole.
TEST(ErrorCodeCoverage, EveryCodeTheStationReportsHasARowThatSaysWhatToDo) {
    InitErrorCodeMap();
    std::map<std::string, std::string> descriptionByNumber;
    std::ifstream in(oxbend_test::SourceFolder() / "station/Configuration/System/ErrorCodeList.txt",
                     std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::size_t start = 0; start < shipped.size();) {
        const std::size_t end = shipped.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = shipped.substr(start, end - start);
        EXPECT_LE(line.size() + 2, 254u) << line;
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        descriptionByNumber[line.substr(0, tab)] = line.substr(tab + 1, tab2 - tab - 1);
        start = end + 2;
    }
    const std::set<std::string> codes = CodesInSources();
    for (const std::string& code : codes) {
        const std::string number = LookupErrorCodeNumber(code);
        ASSERT_EQ(descriptionByNumber.count(number), 1u) << code << " " << number;
        const std::string& description = descriptionByNumber[number];
        EXPECT_NE(description, code);
        EXPECT_GT(std::count(description.begin(), description.end(), ' '), 5) << code;
        EXPECT_TRUE(description.ends_with('.')) << code;
        // The dialog's Description column shows two lines of it.
        EXPECT_LE(description.size(), 128u) << code;
    }
    // What the sample benches' drives fail with (the line on both benches, the RDTResult bench,
    // drives that cannot be opened), as the tile shows it, says what to do about that failure,
    // not only its class.
    struct Seen {
        const char* code;
        const char* says;
    };
    const std::vector<Seen> seen = {
        {"P_A01", "No drive in the slot"},     {"F_T31", "went bad in the drive's RDT"},
        {"D_T07", "own DRAM test"},            {"F_J10", "Too many bad blocks"},
        {"I_V01", "Device Not Opened"},        {"T_x07", "Device Not Opened"},
        {"A_x08", "was not saved"},            {"I_x24", "did not become ready"},
        {"F_T34", "bad-block table"},          {"T_W10", "device sleep"},
        {"T_A13", "Device Not Opened"},        {"F_T36", "special test"},
        {"F_T37", "bit errors"},               {"I_T52", "did not finish"},
        {"M_T24", "has not finished"},         {"M_T18", "has not run its RDT"},
    };
    for (const Seen& row : seen) {
        EXPECT_NE(descriptionByNumber[LookupErrorCodeNumber(row.code)].find(row.says),
                  std::string::npos)
            << row.code;
    }
    ClearErrorCodeMap();
}

}  // namespace
