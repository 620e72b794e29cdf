/*
 * Checks the table that turns an error code such as "I_x24" into the number text shown for it. The
 * table is shared state that InitErrorCodeMap fills and ClearErrorCodeMap empties together with
 * the added codes, so the fixture does both around its tests, while the lifecycle test does them
 * by hand. The first tests pin single lookups and the fallback to the generic "x" form. The later
 * ones go through the whole table for unique numbers and compare it with the shipped list file.
 */
#include "slot_engine/error_code_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/source_tree_helpers.h"

namespace {

class ErrorCodeMapTest : public ::testing::Test {
protected:
    void SetUp() override { InitErrorCodeMap(); }
    void TearDown() override { ClearErrorCodeMap(); }
};

struct LookupRow {
    std::string code;
    std::string expected;
};

// The high digit is the category and the low byte is the zero-based place within it, so an
// inserted or moved entry renumbers those behind it. "I_x24" is 0x400 + 23 = 0x417, while "I_T52"
// gets 0x42A because it stands right after "I_x42" at 0x429.
TEST_F(ErrorCodeMapTest, NumbersFollowPositionNotDigits) {
    const std::vector<LookupRow> rows = {
        // First and last entry of every category.
        {"S_x01", "0x000"},
        {"S_x27", "0x01A"},
        {"M_x01", "0x100"},
        {"M_T59", "0x13A"},
        {"P_x01", "0x200"},
        {"P_x19", "0x212"},
        {"F_x01", "0x300"},
        {"F_T27", "0x332"},
        {"I_x01", "0x400"},
        {"I_H10", "0x471"},
        {"D_S01", "0x500"},
        {"D_D01", "0x512"},
        {"T_01", "0x600"},
        {"T_x19", "0x612"},
        {"A_x01", "0x700"},
        {"A_L09", "0x708"},
        {"Z_x01", "0x800"},
        {"R_x01", "0xA00"},
        {"R_x08", "0xA07"},
        {"H_x01", "0xB00"},
        {"H_x10", "0xB09"},
        // Rows where the number departs from the code's digits.
        {"I_x24", "0x417"},
        {"I_x42", "0x429"},
        {"I_T52", "0x42A"},
        {"I_V01", "0x42B"},
        {"I_x45", "0x42C"},
        {"I_S52", "0x433"},
        {"I_x72", "0x447"},
        {"I_x74", "0x448"},
        {"I_U73", "0x449"},
        {"I_U77", "0x44D"},
        {"I_T100", "0x464"},
        {"I_x101", "0x465"},
        {"I_xA1", "0x466"},
        {"I_xA9", "0x46E"},
        {"I_T53", "0x46F"},
        {"I_T54", "0x470"},
        {"F_x49", "0x330"},
        {"F_T10", "0x331"},
        {"T_x06", "0x605"},
    };
    for (const LookupRow& row : rows) {
        EXPECT_EQ(LookupErrorCodeNumber(row.code), row.expected) << row.code;
    }
}

// The code is looked up as given first; if that misses, its third character is replaced by "x" and
// it is looked up again. "I_QA3" becomes "I_xA3", two places after "I_xA1" at 0x466, hence 0x468.
TEST_F(ErrorCodeMapTest, StepLetterFallsBackOnGenericForm) {
    const std::vector<LookupRow> rows = {
        {"I_B24", "0x417"},   // through "I_x24"
        {"T_A06", "0x605"},   // through "T_x06"
        {"I_QA3", "0x468"},   // through "I_xA3"
        {"M_D14", "0x10D"},   // held as given
        {"P_B13", "0xFFF"},   // the map holds only "P_U13"
        {"X_Y", "0xFFF"},     // three characters, in neither form
        {"S_", "0xFFF"},      // nothing to specialise
        {"i_x24", "0xFFF"},   // letter case matters
        {"I_x24 ", "0xFFF"},  // no trimming
        {"0_00", "0xFFF"},    // the pass result text is no code
    };
    for (const LookupRow& row : rows) {
        EXPECT_EQ(LookupErrorCodeNumber(row.code), row.expected) << row.code;
    }
}

// Added codes continue where the map's category ends: "S_C02" takes 0x01B after "S_x27" at 0x01A,
// and "P_A12" takes 0x213 after "P_x19" at 0x212.
TEST_F(ErrorCodeMapTest, CodesTheStationAddsHaveNumbersOfTheirOwn) {
    const std::vector<LookupRow> rows = {
        {"S_C02", "0x01B"}, {"S_K28", "0x01C"},  {"S_W01", "0x01D"},  // not S_x01's 0x000
        {"S_xMC", "0x020"}, {"S_Q29", "0x021"},  {"M_F55", "0x13B"},  // S_Q29 through S_x29
        {"P_A12", "0x213"}, {"P_A14", "0x215"},  {"I_C0A", "0x472"},
        {"I_B10", "0x476"}, {"I_x102", "0x479"}, {"I_Q10", "0x409"},  // the map's own I_Q10
    };
    for (const LookupRow& row : rows) {
        EXPECT_EQ(LookupErrorCodeNumber(row.code), row.expected) << row.code;
    }
}

TEST_F(ErrorCodeMapTest, AddedCodesFollowTheirCategoryWithoutTouchingTheMap) {
    ASSERT_EQ(ErrorCodeMap.size(), 342u);
    std::map<char, std::int32_t> lastOfCategory;
    std::set<std::int32_t> numbers;
    for (const auto& [code, number] : ErrorCodeMap) {
        numbers.insert(number);
        // A category seen for the first time starts from 0 here, which suits S too, as its numbers
        // begin at 0x000.
        lastOfCategory[code[0]] = std::max(lastOfCategory[code[0]], number);
    }
    ASSERT_FALSE(AddedErrorCodes().empty());
    for (const auto& [code, number] : AddedErrorCodes()) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ErrorCodeMap.count(code), 0u);
        // The set grows with each added code, so this catches a clash between two added codes as
        // well as one with the map.
        EXPECT_TRUE(numbers.insert(number).second) << "number taken";
        // Must stop the test before the lookups below, because operator[] would create a missing
        // category with 0 and compare against that.
        ASSERT_EQ(lastOfCategory.count(code[0]), 1u);
        EXPECT_GT(number, lastOfCategory[code[0]]);
        // Masking off the low byte leaves the category: 0x213 and 0x212 both give 0x200. A
        // category that overflowed past 0xFF would spill into the next one.
        EXPECT_EQ(number & ~0xFF, lastOfCategory[code[0]] & ~0xFF);  // within its category
    }
    ClearErrorCodeMap();
    EXPECT_TRUE(AddedErrorCodes().empty());
    EXPECT_EQ(LookupErrorCodeNumber("S_W01"), "0xFFF");
}

// "UID_A" is in the map as 0x900, yet the lookup hands the text back, because the second character
// is checked before the map is consulted.
TEST_F(ErrorCodeMapTest, TextsWithoutUnderscoreSecondAreReturnedUnchanged) {
    for (const std::string code : {"UID_A", "UID_F", "Pass", "", "I", "IxB24"}) {
        EXPECT_EQ(LookupErrorCodeNumber(code), code);
    }
}

// SetUp has already filled the map, so this second fill must leave the same 342 entries with the
// same unique numbers.
TEST_F(ErrorCodeMapTest, HoldsEveryCodeOnceWithUniqueNumbersAlsoAfterRefill) {
    InitErrorCodeMap();
    ASSERT_EQ(ErrorCodeMap.size(), 342u);
    std::set<std::int32_t> numbers;
    for (const auto& [code, number] : ErrorCodeMap) {
        numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), 342u);
    EXPECT_EQ(ErrorCodeMap.at("UID_A"), 0x900);
    EXPECT_EQ(ErrorCodeMap.at("UID_F"), 0x905);
}

TEST(ErrorCodeMapLifecycle, EmptyMapGivesUnknownNumber) {
    ClearErrorCodeMap();
    EXPECT_EQ(LookupErrorCodeNumber("I_x24"), "0xFFF");
    InitErrorCodeMap();
    EXPECT_EQ(LookupErrorCodeNumber("I_x24"), "0x417");
    ClearErrorCodeMap();
    EXPECT_TRUE(ErrorCodeMap.empty());
    EXPECT_EQ(LookupErrorCodeNumber("I_x24"), "0xFFF");
}

}  // namespace

namespace {
// Binary mode keeps the "\r\n" line ends, which the comparisons depend on. A file that cannot be
// opened fails the check here and gives an empty text.
std::string ShippedErrorCodeList() {
    std::ifstream in(oxbend_test::SourceFolder() / "station/Configuration/System/ErrorCodeList.txt",
                     std::ios::binary);
    EXPECT_TRUE(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The list the sample station ships for the Error List dialog agrees with the map and the codes
// the station adds: every code once, under the number the tile shows for it, with what to do
// about it, and last the row of 0xFFF (regenerate it with build/tools/error_code_list).
TEST_F(ErrorCodeMapTest, TheSampleStationsErrorCodeListIsTheMaps) {
    const std::string shipped = ShippedErrorCodeList();
    EXPECT_EQ(shipped, ErrorCodeListText());
    std::size_t rows = 0;
    using CodeNumbers = std::map<std::string, std::int32_t>;
    // The cast gives both pointers one type, which the braced list needs.
    for (const CodeNumbers* codes :
         {static_cast<const CodeNumbers*>(&ErrorCodeMap), &AddedErrorCodes()}) {
        for (const auto& [code, number] : *codes) {
            char shown[8];
            // Formatted from the held number instead of through LookupErrorCodeNumber, which would
            // return "UID_A" itself; its row starts with 0x900.
            std::snprintf(shown, sizeof shown, "0x%03X", static_cast<unsigned>(number));
            const std::string line =
                shown + ("\t" + ErrorCodeDescription(code) + "\t" + code) + "\r\n";
            EXPECT_NE(shipped.find(line), std::string::npos) << code;
            ++rows;
        }
    }
    EXPECT_EQ(rows, 342u + AddedErrorCodes().size());
    EXPECT_TRUE(shipped.ends_with("0xFFF\t" + ErrorCodeDescription("") + "\t\r\n"));
    // The searches above would not notice surplus rows, so the line count is checked too: one per
    // code plus the closing 0xFFF row.
    EXPECT_EQ(static_cast<std::size_t>(std::count(shipped.begin(), shipped.end(), '\n')),
              rows + 1);
}

}  // namespace
