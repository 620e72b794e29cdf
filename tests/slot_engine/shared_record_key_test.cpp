#include "slot_engine/shared_record_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/error_list_entry.h"
#include "support/forked_programs.h"
#include "support/station_state_fixture.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

const RecordKey kSlot3Key{"[2018/05/03_10:05:07~10:09:12,03", "]"};

// An entry is the writing drive's when it names the serial number "SN7".
bool NamesSN7(std::string_view, std::string_view value) {
    return value == "SN7";
}

TEST(SharedRecordKey, ChoosesThePlainKeyUnlessAnotherDrivesEntryHoldsIt) {
    struct Case {
        const char* name;
        Entries entries;
        const char* chosen;
    };
    const std::vector<Case> cases = {
        {"free",
         {{"[2018/05/03_10:05:07~10:09:12,04]", "SN1"}},
         "[2018/05/03_10:05:07~10:09:12,03]"},
        {"same drive again",
         {{"[2018/05/03_10:05:07~10:09:12,03]", "SN7"}},
         "[2018/05/03_10:05:07~10:09:12,03]"},
        {"other drive",
         {{"[2018/05/03_10:05:07~10:09:12,03]", "SN1"}},
         "[2018/05/03_10:05:07~10:09:12,03#2]"},
        {"suffix taken",
         {{"[2018/05/03_10:05:07~10:09:12,03]", "SN1"},
          {"[2018/05/03_10:05:07~10:09:12,03#2]", "SN2"}},
         "[2018/05/03_10:05:07~10:09:12,03#3]"},
        {"own suffixed entry",
         {{"[2018/05/03_10:05:07~10:09:12,03]", "SN1"},
          {"[2018/05/03_10:05:07~10:09:12,03#2]", "SN7"},
          {"[2018/05/03_10:05:07~10:09:12,03#3]", "SN2"}},
         "[2018/05/03_10:05:07~10:09:12,03#2]"},
        {"gap after taken suffixes",
         {{"[2018/05/03_10:05:07~10:09:12,03]", "SN1"},
          {"[2018/05/03_10:05:07~10:09:12,03#3]", "SN3"},
          {"[2018/05/03_10:05:07~10:09:12,03#2]", "SN2"}},
         "[2018/05/03_10:05:07~10:09:12,03#4]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseRecordKey(c.entries, kSlot3Key, NamesSN7), c.chosen) << c.name;
    }
    // Keys match as the profile functions match them: without regard to letter case.
    const RecordKey errorKey{"[2018-05-03 10:09:12]   SlotNo:03", "   SN:ab"};
    EXPECT_EQ(
        ChooseRecordKey({{"[2018-05-03 10:09:12]   slotno:03   sn:AB", "x"}}, errorKey, NamesSN7),
        "[2018-05-03 10:09:12]   SlotNo:03#2   SN:ab");
}

class RecordKeyBookTest : public oxbend_test::StationStateTest {
protected:
    static constexpr const char* kFile = "C:\\Log\\records.ini";
    const RecordKey m_Key{"[2018-05-03 10:09:12", "]"};

    void SetUp() override {
        StationStateTest::SetUp();
        MakeLogRoot();
    }

    static Entries Section() { return platform::GetProfileSection(kFile, "Port-3 Error"); }

    // An entry without a serial number names no drive.
    static bool NoDrive(std::string_view, std::string_view) { return false; }
};

// Two drives without a serial number fail in slot 3 in the same second: each keeps its entry,
// and each drive's second failure report replaces its own entry only.
TEST_F(RecordKeyBookTest, EachDriveReplacesOnlyItsOwnEntry) {
    CRecordKeyBook first;
    CRecordKeyBook second;
    ASSERT_TRUE(first.Write(kFile, "Port-3 Error", m_Key, "", NoDrive));
    ASSERT_TRUE(second.Write(kFile, "Port-3 Error", m_Key, "", NoDrive));
    EXPECT_EQ(Section(), (Entries{{"[2018-05-03 10:09:12]", ""}, {"[2018-05-03 10:09:12#2]", ""}}));

    ASSERT_TRUE(first.Write(kFile, "Port-3 Error", m_Key, "again", NoDrive));
    ASSERT_TRUE(second.Write(kFile, "Port-3 Error", m_Key, "again too", NoDrive));
    EXPECT_EQ(Section(), (Entries{{"[2018-05-03 10:09:12]", "again"},
                                  {"[2018-05-03 10:09:12#2]", "again too"}}));

    // A new card's report empties the book: its entry no longer counts as the drive's own.
    first.Clear();
    ASSERT_TRUE(first.Write(kFile, "Port-3 Error", m_Key, "next card", NoDrive));
    EXPECT_EQ(Section().size(), 3u);
    EXPECT_EQ(Section().back(),
              (std::pair<std::string, std::string>{"[2018-05-03 10:09:12#3]", "next card"}));
}

// Two station programs log failures without a serial number of their slot 3, all in one second,
// into one Error_ log: every failure keeps its entry.
TEST_F(RecordKeyBookTest, TwoProgramsFailingInOneSecondKeepEveryErrorEntry) {
    constexpr int kFailuresEach = 40;
    const std::string errorLog = "C:\\Log\\Error_Init.log";
    const platform::CalendarTime t{2018, 5, 3, 10, 9, 12};

    ASSERT_TRUE(oxbend_test::RunForkedPrograms(2, [&](int program) {
        for (int card = 0; card < kFailuresEach; ++card) {
            CRecordKeyBook book;  // each failure another card's
            if (!WriteErrorListEntry(
                    book, errorLog, t, 3, "",
                    platform::Format(" 0x405:program %d card %d", program, card))) {
                return 1;
            }
        }
        return 0;
    }));

    const Entries entries = platform::GetProfileSection(errorLog, "Error List");
    ASSERT_EQ(entries.size(), 2u * kFailuresEach);
    std::set<std::string> keys;
    std::set<std::string> values;
    for (const auto& [key, value] : entries) {
        keys.insert(key);
        values.insert(value);
    }
    EXPECT_EQ(values.size(), 2u * kFailuresEach);
    EXPECT_TRUE(keys.count("[2018-05-03 10:09:12]   SlotNo:03   SN:"));
    EXPECT_TRUE(keys.count(
        platform::Format("[2018-05-03 10:09:12]   SlotNo:03#%d   SN:", 2 * kFailuresEach)));
}

}  // namespace
