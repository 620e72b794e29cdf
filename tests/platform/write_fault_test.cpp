// The write-fault seam: the file functions fail as a full or a read-only disk makes them fail,
// after the bytes allowed, only under the folder chosen, and an atomic replacement that fails
// keeps the old content whole and leaves no temporary file; an armed delay slows the writes under
// its folder only.
#include "platform/write_fault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/station_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

class WriteFaultTest : public oxbend_test::StationFolderTest {
protected:
    // Names in the folder beside "name" that a replacement of it left.
    int TempFilesOf(const std::string& name) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(Root())) {
            count += entry.path().filename().string().rfind(name + ".~", 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(WriteFaultTest, AFullDiskKeepsWhatFitsAndTheOldContentOfAReplacement) {
    WriteFile("counter.ini", "[General Info]\r\nSerialNum=0001\r\n");
    const platform::ScopedWriteFault full(platform::WriteFault::DiskFull, 10, Root());

    // An append crosses the allowance: the bytes that fit are written.
    EXPECT_FALSE(platform::AppendToFile("C:\\report.txt", "0123456789ABCDEF"));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorDiskFull);
    EXPECT_EQ(ReadFile("report.txt"), "0123456789");

    // A replacement does not fit: the old file stays whole, no temporary file stays.
    EXPECT_FALSE(
        platform::WriteProfileString("C:\\counter.ini", "General Info", "SerialNum", "0002"));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorDiskFull);
    EXPECT_EQ(ReadFile("counter.ini"), "[General Info]\r\nSerialNum=0001\r\n");
    EXPECT_EQ(TempFilesOf("counter.ini"), 0);

    // Names still change on a full disk; data does not fit.
    EXPECT_TRUE(platform::CreateFolder("C:\\Log"));
    EXPECT_TRUE(platform::DeleteFileAt("C:\\report.txt"));
    EXPECT_FALSE(platform::CopyFileTo("C:\\counter.ini", "C:\\copy.ini", false));
    EXPECT_FALSE(Exists("copy.ini"));
}

TEST_F(WriteFaultTest, AReadOnlyFolderRefusesEveryChangeOnceTheAllowanceIsUsed) {
    WriteFile("Log/Total_Init.log", "[Total Results]\r\nTotal=3\r\n");
    const platform::ScopedWriteFault readOnly(platform::WriteFault::ReadOnly, 64, Root());
    // Within the allowance writes go through.
    EXPECT_TRUE(platform::WriteWholeFile("C:\\first.txt", "within the allowance"));

    const struct {
        const char* what;
        bool (*call)();
    } changes[] = {
        {"replace", [] { return platform::WriteWholeFile("C:\\first.txt", std::string(64, 'x')); }},
        {"append", [] { return platform::AppendToFile("C:\\first.txt", "x"); }},
        {"profile",
         [] {
             return platform::WriteProfileString("C:\\Log\\Total_Init.log", "Total Results",
                                                 "Total", "4");
         }},
        {"create", [] { return platform::CreateNewFile("C:\\new.txt", ""); }},
        {"delete", [] { return platform::DeleteFileAt("C:\\first.txt"); }},
        {"folder", [] { return platform::CreateFolders("C:\\Log\\D_Reports"); }},
        {"move", [] { return platform::MoveFileTo("C:\\first.txt", "C:\\moved.txt"); }},
        {"copy", [] { return platform::CopyFileTo("C:\\first.txt", "C:\\copy.txt", false); }},
    };
    for (const auto& change : changes) {
        EXPECT_FALSE(change.call()) << change.what;
        EXPECT_EQ(platform::GetLastOsError(), platform::kErrorAccessDenied) << change.what;
    }
    EXPECT_EQ(ReadFile("first.txt"), "within the allowance");
    EXPECT_EQ(ReadFile("Log/Total_Init.log"), "[Total Results]\r\nTotal=3\r\n");
    EXPECT_FALSE(Exists("new.txt") || Exists("moved.txt") || Exists("copy.txt") ||
                 Exists("Log/D_Reports"));
    EXPECT_EQ(TempFilesOf("first.txt"), 0);
}

TEST_F(WriteFaultTest, OnlyTheChosenFolderFailsAndDisarmingEndsTheFault) {
    fs::create_directories(Root() / "full");
    // The folder as a host path, with or without a trailing separator.
    for (const fs::path& folder : {Root() / "full", Root() / "full" / ""}) {
        SCOPED_TRACE(folder.string());
        {
            const platform::ScopedWriteFault full(platform::WriteFault::DiskFull, 0, folder);
            EXPECT_FALSE(platform::WriteWholeFile("C:\\full\\a.txt", "a"));
            EXPECT_FALSE(platform::WriteWholeFile(".\\full\\a.txt", "a"));
            EXPECT_TRUE(platform::WriteWholeFile("C:\\fullness.txt", "b"));
            EXPECT_TRUE(platform::WriteWholeFile("C:\\b.txt", "b"));
        }
        EXPECT_TRUE(platform::WriteWholeFile("C:\\full\\a.txt", "a"));
        EXPECT_EQ(ReadFile("full/a.txt"), "a");
    }
}

TEST_F(WriteFaultTest, ADelaySlowsTheWritesUnderItsFolderOnlyWhileItIsArmed) {
    using std::chrono::milliseconds;
    fs::create_directories(Root() / "slow");
    const auto timedWrite = [](const char* path) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(platform::WriteProfileString(path, "General Info", "Key", "1")) << path;
        return std::chrono::steady_clock::now() - start;
    };
    {
        const platform::ScopedWriteDelay slow(milliseconds(30), Root() / "slow");
        EXPECT_GE(timedWrite("C:\\slow\\a.ini"), milliseconds(30));
    }
    // A delay far longer than any write: a write it does not cover does not wait for it.
    constexpr milliseconds kLong(5000);
    {
        const platform::ScopedWriteDelay slow(kLong, Root() / "slow");
        EXPECT_LT(timedWrite("C:\\slowness.ini"), kLong);
        EXPECT_LT(timedWrite("C:\\b.ini"), kLong);
    }
    EXPECT_LT(timedWrite("C:\\slow\\a.ini"), kLong);
    EXPECT_EQ(platform::GetProfileString("C:\\slow\\a.ini", "General Info", "Key", ""), "1");
}

// A fault on files of some names strikes them in any folder, whatever the letter case, and
// nothing else: the other files of their folder take every write.
TEST_F(WriteFaultTest, AFaultOnFileNamesStrikesOnlyThoseFiles) {
    WriteFile("Log/SATA_RecordSN.ini", "[Tester-1 PASS]\r\n");
    const platform::ScopedWriteFault readOnly(
        platform::WriteFault::ReadOnly, 0,
        platform::WriteFaultFiles{{"sata_recordsn.ini", "a.txt"}});
    EXPECT_FALSE(platform::WriteProfileString("C:\\Log\\SATA_RecordSN.ini", "Tester-1 PASS",
                                              "[2026-01-01 00:00:00]", "SN0001"));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorAccessDenied);
    EXPECT_FALSE(platform::WriteWholeFile("C:\\a.txt", "a"));
    EXPECT_FALSE(platform::AppendToFile("C:\\Log\\a.txt", "a"));
    EXPECT_TRUE(
        platform::WriteProfileString("C:\\Log\\Total_Init.log", "Total Results", "Total", "1"));
    EXPECT_TRUE(platform::WriteWholeFile("C:\\Log\\b.txt", "b"));
    EXPECT_TRUE(platform::WriteWholeFile("C:\\a.txt.old", "c"));
    // The refused replacement keeps the old content and leaves no temporary file.
    EXPECT_EQ(ReadFile("Log/SATA_RecordSN.ini"), "[Tester-1 PASS]\r\n");
    EXPECT_FALSE(Exists("a.txt") || Exists("Log/a.txt"));
    EXPECT_EQ(ReadFile("Log/b.txt"), "b");
    for (const auto& entry : fs::directory_iterator(Root() / "Log")) {
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
    }
}

}  // namespace
