// Files over the 64 KB pieces a replacement is written in and over the 1 MB the settings cache
// keeps: profile keys and whole-file writes change exactly the bytes they should, the reads give
// the bytes back, and every rewrite keeps the file's owner and mode.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/large_record_file.h"
#include "support/station_folder_fixture.h"

namespace {

using oxbend_test::ExpectSameBytes;
using oxbend_test::kLargeRecordFileBytes;
using oxbend_test::NumberedLines;

class LargeFileTest : public oxbend_test::StationFolderTest {};

std::string Section(const char* name, std::size_t bytes) {
    return platform::Format("[%s]\r\n", name) +
           NumberedLines(bytes, [](int n) { return platform::Format("Key%06d=Value %d", n, n); });
}

TEST_F(LargeFileTest, ProfileKeysGoIntoLargeFilesAndNothingElseChanges) {
    for (const std::size_t bytes : kLargeRecordFileBytes) {
        SCOPED_TRACE(bytes);
        const std::string first = Section("Flash Info", bytes / 2);
        const std::string second = Section("Device Info", bytes / 2);
        WriteFile("big.ini", first + second);
        const struct stat owner = oxbend_test::GiveToStationAccount(Root() / "big.ini");
        // Read once before the writes, so a kept copy of the file would show.
        EXPECT_EQ(platform::GetProfileString("C:\\big.ini", "Flash Info", "Key000010", ""),
                  "Value 10");

        ASSERT_TRUE(platform::WriteProfileString("C:\\big.ini", "Flash Info", "Key000010", "ten"));
        ASSERT_TRUE(platform::WriteProfileString("C:\\big.ini", "Flash Info", "Added", "new"));
        ASSERT_TRUE(platform::WriteProfileString("C:\\big.ini", "Station", "Last", "1"));

        std::string changed = first;
        changed.replace(changed.find("Key000010=Value 10"), 18, "Key000010=ten");
        const std::string expected = changed + "Added=new\r\n" + second + "[Station]\r\nLast=1\r\n";
        ExpectSameBytes(ReadFile("big.ini"), expected);
        oxbend_test::ExpectSameOwnerAndMode(Root() / "big.ini", owner);
        EXPECT_EQ(platform::GetProfileString("C:\\big.ini", "Flash Info", "Key000010", ""), "ten");
        EXPECT_EQ(platform::GetProfileString("C:\\big.ini", "Station", "Last", ""), "1");
        const auto keys = platform::GetProfileSection("C:\\big.ini", "Device Info");
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.back().second,
                  platform::Format("Value %d", static_cast<int>(keys.size()) - 1));
    }
}

// Whole-file writes of megabytes and then of kilobytes over one file: each read gives exactly the
// bytes last written (nothing of the longer content or of an earlier read left over), and the
// file keeps its owner and mode.
TEST_F(LargeFileTest, WholeFilesOfMegabytesAreWrittenAndReadByteForByte) {
    WriteFile("records.bin", "x");
    const struct stat owner = oxbend_test::GiveToStationAccount(Root() / "records.bin");
    platform::FileBytes held;  // one holder for every read: nothing of a read stays for the next
    for (const std::size_t bytes : {kLargeRecordFileBytes[1], kLargeRecordFileBytes[0]}) {
        SCOPED_TRACE(bytes);
        // Lines that differ from their neighbours, so a piece written twice or lost shows.
        std::string content = NumberedLines(bytes, [](int n) {
            return platform::Format("%08u", static_cast<unsigned>(n) * 7919u % 100000000u);
        });
        content[content.size() / 3] = '\0';
        ASSERT_TRUE(platform::WriteWholeFile("C:\\records.bin", content));
        ExpectSameBytes(ReadFile("records.bin"), content);
        std::string read;
        ASSERT_TRUE(platform::ReadWholeFile("C:\\records.bin", read));
        ExpectSameBytes(read, content);
        ASSERT_TRUE(platform::ReadWholeFile("C:\\records.bin", held));
        ExpectSameBytes(std::string(held.View()), content);
        oxbend_test::ExpectSameOwnerAndMode(Root() / "records.bin", owner);
    }
}

}  // namespace
