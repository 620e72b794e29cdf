/*
 * Runs the profile functions, which read and change INI settings files, on files in the fixture's
 * station folder. The tests lay down raw bytes, call the functions with Windows-style paths and
 * mostly compare the bytes on disk, so line endings, comments and line order are held as firmly as
 * values. Names match without regard to case, reads use the first of several sections with one
 * name, and a change goes out as a new file renamed over the old one. Refused or failed writes
 * leave the file as it was and give their reason through GetLastOsError.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/profile_edit.h"
#include "platform/write_fault.h"
#include "platform/text.h"
#include "support/station_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

using oxbend_test::ReadBytes;
using oxbend_test::WriteBytes;
using ProfileTest = oxbend_test::StationFolderTest;

// LF and CR LF endings mixed, blanks around names and values, a duplicate section.
const char kSettings[] =
    "; station settings\n"
    "[General Info]\n"
    "  TestStation = RDTResult  \n"
    "BuildVersion=V2.4\r\n"
    "Count=  42abc\n"
    "Neg=-17\n"
    "Empty=\n"
    "Bare line\n"
    "Text=hello world\n"
    "Big=99999999999\n"
    "Small=-99999999999\n"
    "[general info]\n"
    "TestStation=Other\n"
    " [ Options ] \n"
    "VL_U2A=0\n";

struct StringCase {
    const char* section;
    const char* key;
    const char* def;
    // The longest result allowed, with 0 for no limit. A plain 3 cuts RDTResult to RDT, while
    // RoomFor(5) gives RDTR, as a Windows buffer of five keeps one place for the terminator.
    std::size_t maxChars;
    const char* expected;
};

// The default stands in only for a missing key or section: a key with nothing after the equals
// sign, or a line with no equals sign, reads as an empty string. The default is cut to the limit
// too, so "default" with 3 gives "def". TestStation gives RDTResult and not Other, because the
// later [general info] is not consulted.
TEST_F(ProfileTest, ReadsStringsAsWindowsDoes) {
    WriteBytes(Root() / "MPToolSetting.ini", kSettings);
    const StringCase cases[] = {
        {"General Info", "TestStation", "x", 0, "RDTResult"},
        {"GENERAL INFO", "teststation", "x", platform::RoomFor(10), "RDTResult"},
        {"General Info", "TestStation", "x", platform::RoomFor(5), "RDTR"},
        {"General Info", "TestStation", "x", 3, "RDT"},
        {" General Info ", " Text ", "", 0, "hello world"},
        {"General Info", "Empty", "dflt", 0, ""},
        {"General Info", "Bare line", "dflt", 0, ""},
        {"General Info", "Missing", "default", 0, "default"},
        {"General Info", "Missing", "default", 3, "def"},
        {"No Such Section", "TestStation", "d", 0, "d"},
        {"options", "vl_u2a", "1", 0, "0"},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(
            platform::GetProfileString(".\\mptoolsetting.INI", c.section, c.key, c.def, c.maxChars),
            c.expected)
            << c.section << "/" << c.key << "/" << c.maxChars;
    }
    EXPECT_EQ(platform::GetProfileString(".\\missing.ini", "General Info", "TestStation", "d"),
              "d");
}

// The default 5 is for missing keys only; a key that is there but has no leading digits gives 0.
// Reading stops at the first character that is not a digit, so 42abc is 42, and numbers beyond the
// range of int stop at INT_MAX or INT_MIN.
TEST_F(ProfileTest, ReadsTheLeadingNumber) {
    WriteBytes(Root() / "s.ini", kSettings);
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"Count", 42},       {"Neg", -17},   {"Empty", 0},     {"Text", 0},
        {"BuildVersion", 0}, {"Missing", 5}, {"Big", INT_MAX}, {"Small", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::GetProfileInt("s.ini", "General Info", c.key, 5), c.expected) << c.key;
    }
    EXPECT_EQ(platform::GetProfileInt("s.ini", "Options", "VL_U2A", 1), 0);
    EXPECT_EQ(platform::GetProfileInt("nofile.ini", "Options", "VL_U2A", 1), 1);
    // A leading plus sign is read as the Windows reader reads it.
    WriteBytes(Root() / "sign.ini", "[Options]\nPlus=+5\nPlusText=+x\n");
    EXPECT_EQ(platform::GetProfileInt("sign.ini", "Options", "Plus", 9), 5);
    EXPECT_EQ(platform::GetProfileInt("sign.ini", "Options", "PlusText", 9), 0);
}

TEST_F(ProfileTest, ReadsSectionsAndSectionNames) {
    WriteBytes(Root() / "s.ini", kSettings);
    using Entries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(platform::GetProfileSection("s.ini", "OPTIONS"), (Entries{{"VL_U2A", "0"}}));
    const Entries general = platform::GetProfileSection("s.ini", "General Info");
    // Nine entries run from TestStation to Small; the TestStation=Other of the second section is
    // not merged in.
    ASSERT_EQ(general.size(), 9u);
    EXPECT_EQ(general[0], (std::pair<std::string, std::string>{"TestStation", "RDTResult"}));
    EXPECT_EQ(general[5], (std::pair<std::string, std::string>{"Bare line", ""}));
    EXPECT_TRUE(platform::GetProfileSection("s.ini", "Nothing").empty());
    // The name list gives both spellings of the repeated section, in file order, although lookups
    // by that name reach only the first.
    EXPECT_EQ(platform::GetProfileSectionNames("s.ini"),
              (std::vector<std::string>{"General Info", "general info", "Options"}));
    EXPECT_TRUE(platform::GetProfileSectionNames("none.ini").empty());
}

TEST_F(ProfileTest, FirstWriteCreatesFileAndSectionsWithCrLf) {
    ASSERT_TRUE(platform::WriteProfileString(".\\New.ini", "A", "k", "1"));
    ASSERT_TRUE(platform::WriteProfileString(".\\new.INI", "B", "x", "2"));
    // Finds the existing section and key despite the case, so the value changes to 3 while [A] and
    // k keep the spelling of the first write.
    ASSERT_TRUE(platform::WriteProfileString("NEW.ini", "a", "K", "3"));
    // The new key goes at the end of [A], ahead of [B]. Its blanks are written as given and are
    // trimmed only when the value is read.
    ASSERT_TRUE(platform::WriteProfileString("New.ini", "A", "second", " spaced "));
    EXPECT_EQ(ReadBytes(Root() / "New.ini"), "[A]\r\nk=3\r\nsecond= spaced \r\n[B]\r\nx=2\r\n");
    EXPECT_EQ(platform::GetProfileString("New.ini", "A", "second", ""), "spaced");
    // One entry in the folder shows that the four spellings reached one file and that no temporary
    // file stayed.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()), 1);
}

// A write puts the whole file out again with CR LF endings, even on lines it did not change. The
// changed line loses the blanks around its equals sign but keeps the file's spelling, so "One = 1"
// becomes "One=11".
TEST_F(ProfileTest, WritesKeepCommentsAndUnknownLines) {
    WriteBytes(Root() / "p.ini",
               "; header comment\n"
               "junk before sections\n"
               "[Alpha]\n"
               "One = 1\n"
               "; inside\n"
               "Two=2\n"
               "\n"
               "; about Beta\n"
               "[Beta]\n"
               "Three=3\n");
    ASSERT_TRUE(platform::WriteProfileString("p.ini", "ALPHA", "one", "11"));
    // Four belongs after the last key of Alpha, before the blank line and the comment that lead up
    // to Beta; added right before the [Beta] header it would split that comment from its section.
    ASSERT_TRUE(platform::WriteProfileString("p.ini", "Alpha", "Four", "4"));
    EXPECT_EQ(ReadBytes(Root() / "p.ini"),
              "; header comment\r\n"
              "junk before sections\r\n"
              "[Alpha]\r\n"
              "One=11\r\n"
              "; inside\r\n"
              "Two=2\r\n"
              "Four=4\r\n"
              "\r\n"
              "; about Beta\r\n"
              "[Beta]\r\n"
              "Three=3\r\n");
}

TEST_F(ProfileTest, DeletesKeysAndSections) {
    WriteBytes(Root() / "d.ini",
               "[A]\r\nk=1\r\nK=dup\r\nm=2\r\n[B]\r\nx=1\r\n[a]\r\nk=again\r\n[C]\r\ny=1\r\n");
    // Removes both k=1 and K=dup from the first [A], but leaves the k of the later [a] alone.
    ASSERT_TRUE(platform::DeleteProfileKey("d.ini", "a", "K"));
    EXPECT_EQ(platform::GetProfileString("d.ini", "A", "k", "gone"), "gone");
    EXPECT_EQ(ReadBytes(Root() / "d.ini"),
              "[A]\r\nm=2\r\n[B]\r\nx=1\r\n[a]\r\nk=again\r\n[C]\r\ny=1\r\n");
    // Unlike the key deletion, this takes out every section of that name, the later [a] included.
    ASSERT_TRUE(platform::DeleteProfileSection("d.ini", "A"));
    EXPECT_EQ(ReadBytes(Root() / "d.ini"), "[B]\r\nx=1\r\n[C]\r\ny=1\r\n");
    // Deleting what is not there counts as success and changes nothing; for a missing file it does
    // not create one either.
    EXPECT_TRUE(platform::DeleteProfileKey("d.ini", "B", "nothing"));
    EXPECT_TRUE(platform::DeleteProfileSection("d.ini", "nothing"));
    EXPECT_EQ(ReadBytes(Root() / "d.ini"), "[B]\r\nx=1\r\n[C]\r\ny=1\r\n");
    EXPECT_TRUE(platform::DeleteProfileKey("absent.ini", "B", "x"));
    EXPECT_FALSE(fs::exists(Root() / "absent.ini"));
}

// Each case would read back as something else: a line break starts a new line, a bracket ends or
// opens a section header, an equals sign cuts the key short and a semicolon makes a comment. A key
// of blanks is as good as empty.
TEST_F(ProfileTest, RefusesWritesThatWouldBreakTheFile) {
    WriteBytes(Root() / "v.ini", "[A]\r\nk=1\r\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "k", "v"},
        {"A", "", "v"},
        {"A", "  ", "v"},
        {"A", "k", "a\r\n[B]"},
        {"A", "k", "line\nbreak"},
        {"A\nB", "k", "v"},
        {"A]", "k", "v"},
        {"A", "k=x", "v"},
        {"A", ";k", "v"},
        {"A", "[k", "v"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a code left by the case before cannot satisfy the check.
        platform::SetLastOsError(0);
        EXPECT_FALSE(platform::WriteProfileString("v.ini", c.section, c.key, c.value))
            << c.section << "/" << c.key;
        EXPECT_EQ(platform::GetLastOsError(), platform::kErrorInvalidParameter);
    }
    EXPECT_EQ(ReadBytes(Root() / "v.ini"), "[A]\r\nk=1\r\n");
}

// A write makes a missing file but not a missing folder, and an unknown drive gets the same error
// code.
TEST_F(ProfileTest, MissingFolderFailsWithPathNotFound) {
    EXPECT_FALSE(platform::WriteProfileString(".\\NoFolder\\x.ini", "A", "k", "1"));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorPathNotFound);
    EXPECT_FALSE(platform::WriteProfileString("Q:\\x.ini", "A", "k", "1"));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorPathNotFound);
    EXPECT_FALSE(fs::exists(Root() / "NoFolder"));
}

TEST_F(ProfileTest, WriteReplacesTheFileAtomically) {
    WriteBytes(Root() / "a.ini", "[A]\r\nk=old\r\n");
    std::ifstream before(Root() / "a.ini", std::ios::binary);  // holds the old file open
    ASSERT_TRUE(platform::WriteProfileString("a.ini", "A", "k", "new"));
    // A rewrite in place would show the reader the new bytes; a rename leaves it the old file.
    const std::string seen{std::istreambuf_iterator<char>(before),
                           std::istreambuf_iterator<char>()};
    EXPECT_EQ(seen, "[A]\r\nk=old\r\n");
    EXPECT_EQ(ReadBytes(Root() / "a.ini"), "[A]\r\nk=new\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
    constexpr int kSlots = 24;
    constexpr int kKeys = 50;
    // Needed first, because profile writes do not create folders.
    fs::create_directories(Root() / "Logs");
    std::vector<std::thread> workers;
    for (int slot = 1; slot <= kSlots; ++slot) {
        workers.emplace_back([slot] {
            // Each worker spells the file name its own way, as different callers do.
            const std::string file = slot % 2 ? ".\\Logs\\Total.ini" : "LOGS\\TOTAL.INI";
            for (int k = 0; k < kKeys; ++k) {
                // Odd keys of all workers crowd into one shared section, even ones go to the
                // worker's own. A rewrite based on stale content would drop another worker's line
                // in either place.
                const std::string section = k % 2 ? "Results" : platform::Format("Slot%d", slot);
                platform::WriteProfileString(file, section, platform::Format("S%d_K%d", slot, k),
                                             platform::Format("%d", slot * 1000 + k));
                platform::GetProfileInt(file, "Results", "S1_K1", -1);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Root() / "Logs"), fs::directory_iterator()), 1);
    int found = 0;
    for (int slot = 1; slot <= kSlots; ++slot) {
        for (int k = 0; k < kKeys; ++k) {
            const std::string section = k % 2 ? "Results" : platform::Format("Slot%d", slot);
            // Slot 3 with key 5 must read 3005 from Results. Each pair has its own number, as k
            // stays below 1000, and the default -1 matches none.
            found += platform::GetProfileInt("Logs\\Total.ini", section,
                                             platform::Format("S%d_K%d", slot, k),
                                             -1) == slot * 1000 + k;
        }
    }
    EXPECT_EQ(found, kSlots * kKeys);
    // 24 slots with 25 odd keys each make 600 lines; a key added twice would push the count over
    // that.
    EXPECT_EQ(platform::GetProfileSection("Logs\\Total.ini", "Results").size(),
              static_cast<std::size_t>(kSlots * kKeys / 2));
}

// Several keys in one rewrite: read as the profile functions read them, set as they set them
// (a refused name changes nothing), and on a disk that cannot take the new file, none of them.
TEST_F(ProfileTest, EditProfileChangesSeveralKeysInOneRewriteOrNone) {
    const std::string before =
        "; counts\r\n[Total Results]\r\nTotal=24\r\nGood=20x\r\nBad=4\r\n";
    WriteBytes(Root() / "Total.log", before);
    const auto addOne = [](platform::ProfileEdit& edit) {
        for (const char* key : {"Total", "Good", "Bad", "New"}) {
            // Good=20x reads as 20 and becomes 21; New is missing, so it starts from the default
            // 100 and becomes 101.
            const int count = edit.GetInt(" total results ", key, 100);
            EXPECT_TRUE(edit.Set("Total Results", key, std::to_string(count + 1)));
        }
        // A refused Set reports false and drops only itself; the other changes of the same edit
        // still go out.
        EXPECT_FALSE(edit.Set("Total Results", "a=b", "1"));
        EXPECT_FALSE(edit.Set("Total Results", "Bad", "1\r\n[X]"));
        EXPECT_TRUE(edit.Set("Time", "End Time", "now"));
    };
    const std::string after =
        "; counts\r\n[Total Results]\r\nTotal=25\r\nGood=21\r\nBad=5\r\nNew=101\r\n"
        "[Time]\r\nEnd Time=now\r\n";
    // The first limit fails at once, the second one byte short of the complete new file. Neither
    // may leave part of the edit behind.
    for (const std::uint64_t allowed : {std::uint64_t{0}, after.size() - 1}) {
        SCOPED_TRACE(allowed);
        const platform::ScopedWriteFault full(platform::WriteFault::DiskFull, allowed, Root());
        EXPECT_FALSE(platform::EditProfile(".\\Total.log", addOne));
        EXPECT_EQ(platform::GetLastOsError(), platform::kErrorDiskFull);
        EXPECT_EQ(ReadBytes(Root() / "Total.log"), before);
    }
    // The fault ended with its loop pass, so this write goes through. Total becomes 25, not 27, as
    // the two failed edits left nothing to count on from.
    EXPECT_TRUE(platform::EditProfile(".\\Total.log", addOne));
    EXPECT_EQ(ReadBytes(Root() / "Total.log"), after);
    EXPECT_EQ(platform::GetProfileInt(".\\Total.log", "Total Results", "New", 0), 101);
}

}  // namespace
