/*
 * Checks the platform file calls, which take Windows-style paths and leave Windows error codes,
 * against the real files they produce. The tests work in the station folder that the fixture's
 * Root() names: a call gets a backslash path, often in another letter case, and std::filesystem or
 * ReadBytes then looks at the same file from the outside. Many results pass through Expect, which
 * compares the return value together with the last OS error. Steps within a test build on each
 * other, so their order matters. Some tests go beyond single calls and use threads, forked
 * children or planted temporary files to check appends and replacements under contention, missing
 * permission and sudden death.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "platform/text.h"
#include "support/station_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

using oxbend_test::ReadBytes;
using oxbend_test::WriteBytes;

// In these tests a relative path and a path on drive C: both lead into Root(), while drive Q:
// leads nowhere and gives path not found.
class FileSystemTest : public oxbend_test::StationFolderTest {
protected:
    // Runs a call and checks its result and the last OS error it left.
    static void Expect(bool result, bool expected, std::uint32_t error, const std::string& what) {
        EXPECT_EQ(result, expected) << what;
        // The call under test has already run by now, as an argument of Expect, so this reads the
        // error it left. Another platform call made in between could overwrite that error. Success
        // is compared as well: a call that works must leave kErrorSuccess even when the call
        // before it failed.
        EXPECT_EQ(platform::GetLastOsError(), error) << what;
    }
};

TEST_F(FileSystemTest, CreatesFoldersWithWindowsErrors) {
    // The rows run in order and depend on each other. The first makes Reports, so the next two
    // find it already there despite a changed case or a trailing backslash, and the fifth can make
    // Slot1 inside it. CreateFolder makes one level only, which is why Missing\Child fails.
    const struct {
        const char* path;
        bool ok;
        std::uint32_t error;
    } cases[] = {
        {".\\Reports", true, platform::kErrorSuccess},
        {".\\Reports", false, platform::kErrorAlreadyExists},
        {"REPORTS\\", false, platform::kErrorAlreadyExists},
        {"Missing\\Child", false, platform::kErrorPathNotFound},
        {"C:\\Reports\\Slot1", true, platform::kErrorSuccess},
        {"Q:\\Reports", false, platform::kErrorPathNotFound},
    };
    for (const auto& c : cases) {
        Expect(platform::CreateFolder(c.path), c.ok, c.error, c.path);
    }
    EXPECT_TRUE(fs::is_directory(Root() / "Reports/Slot1"));
    // A failed call must not leave the parent folder behind as a half-done result.
    EXPECT_FALSE(fs::exists(Root() / "Missing"));
}

TEST_F(FileSystemTest, CreatesWholeFolderPaths) {
    Expect(platform::CreateFolders("C:\\D_Reports\\01_EraseAll\\Fail_Log\\"), true,
           platform::kErrorSuccess, "new path");
    // The folders are looked up in a different case from the one they were made in, so this also
    // checks that each part of the path is matched without regard to case.
    EXPECT_TRUE(platform::FolderExists(".\\d_reports\\01_eraseall\\FAIL_LOG"));
    // Unlike CreateFolder, an existing folder counts as success here, and only the error code
    // tells a caller that nothing new was made.
    Expect(platform::CreateFolders("d_reports\\01_EraseAll"), true, platform::kErrorAlreadyExists,
           "existing path");
    WriteBytes(Root() / "file", "x");
    // A plain file in the middle of the path cannot hold a folder, and this is reported as path
    // not found rather than already exists.
    Expect(platform::CreateFolders("file\\sub"), false, platform::kErrorPathNotFound,
           "through a file");
}

TEST_F(FileSystemTest, RemovesOnlyEmptyFolders) {
    fs::create_directories(Root() / "Temp/Inner");
    // Temp still holds Inner, so the removal is refused. Once Inner is gone, a second removal
    // gives file not found and not path not found, because the parent Temp is still there.
    Expect(platform::RemoveFolder("temp"), false, platform::kErrorDirNotEmpty, "not empty");
    Expect(platform::RemoveFolder("Temp\\INNER"), true, platform::kErrorSuccess, "empty");
    Expect(platform::RemoveFolder("Temp\\Inner"), false, platform::kErrorFileNotFound, "gone");
    WriteBytes(Root() / "Temp/f", "x");
    Expect(platform::RemoveFolder("Temp\\f"), false, platform::kErrorDirectory, "a file");
}

TEST_F(FileSystemTest, ReadsAndWritesWholeFilesByteForByte) {
    // The length is given explicitly because the text holds a NUL, at which a plain C string would
    // end after 11 bytes. The 17 bytes mix CR LF, a bare LF, a NUL and 0xff, so any newline
    // translation or text handling would show up in the comparison.
    const std::string bytes("line\r\nbare\n\0\xff end", 17);
    Expect(platform::WriteWholeFile(".\\Data.bin", bytes), true, platform::kErrorSuccess, "write");
    std::string back;
    Expect(platform::ReadWholeFile("DATA.BIN", back), true, platform::kErrorSuccess, "read");
    EXPECT_EQ(back, bytes);
    // The second write is shorter than the first, so bytes of the old content left at the end
    // would be noticed.
    Expect(platform::WriteWholeFile("data.bin", "short"), true, platform::kErrorSuccess, "again");
    EXPECT_EQ(ReadBytes(Root() / "Data.bin"), "short");
    // One entry in the folder shows two things: the differently spelled name reached the existing
    // Data.bin instead of making a second file, and no temporary file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()), 1);

    Expect(platform::ReadWholeFile("none.bin", back), false, platform::kErrorFileNotFound, "file");
    // The buffer still held the 17 bytes of the earlier read, so a failed read has to empty it; a
    // caller cannot mistake old content for the file's.
    EXPECT_TRUE(back.empty());
    Expect(platform::ReadWholeFile("none\\a.bin", back), false, platform::kErrorPathNotFound,
           "folder");
    Expect(platform::WriteWholeFile("none\\a.bin", "x"), false, platform::kErrorPathNotFound,
           "write into missing folder");
    fs::create_directory(Root() / "Dir");
    Expect(platform::WriteWholeFile("Dir", "x"), false, platform::kErrorAccessDenied, "a folder");
}

// A file that a write in place could not change (no write permission) is not replaced by a
// rename either: a whole-file write, a profile write and a replacing move fail with access denied
// and leave it as it was. Root may write any file, so as root the writes are tried in a child
// process that has become the unprivileged "nobody".
TEST_F(FileSystemTest, AFileWithoutWritePermissionIsNotReplaced) {
    const std::string before = "[General Info]\r\nWorkingNo=WO1\r\n";
    WriteBytes(Root() / "param.ini", before);
    WriteBytes(Root() / "other.ini", "x");
    fs::permissions(Root(), fs::perms::all);  // anyone may make a file beside it
    // The source of the move is open to everyone, and so is the folder, so a refused move can only
    // be due to the read-only target.
    fs::permissions(Root() / "other.ini", fs::perms::all);
    fs::permissions(Root() / "param.ini",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The number of writes that were not refused as they should be.
    const auto unrefused = [] {
        const auto refused = [](bool written) {
            return !written && platform::GetLastOsError() == platform::kErrorAccessDenied;
        };
        // Each term is 1 for a call that was not refused, so the sum runs from 0 to 3. That keeps
        // it clear of 100, the exit code for a child that could not give up root.
        return !refused(platform::WriteWholeFile("param.ini", "changed")) +
               !refused(platform::WriteProfileString(".\\param.ini", "General Info", "WorkingNo",
                                                     "WO2")) +
               !refused(platform::MoveFileTo("other.ini", "PARAM.INI", true));
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(unrefused(), 0);
    } else {
        // The account is looked up before the fork, so that a machine without it skips the test in
        // the parent process, where the test framework can report it.
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            GTEST_SKIP() << "run as root, and there is no \"nobody\" account to try as";
        }
        const pid_t child = ::fork();
        if (child == 0) {
            // The group has to go first: once the user id is no longer root, the process may not
            // change its group any more. _exit ends the child without running the parent's exit
            // handlers or the rest of the test run a second time.
            const bool dropped = ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
            ::_exit(dropped ? unrefused() : 100);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "100: root could not be given up";
    }
    // Checked in both branches, since a call might report a refusal and still have changed a file.
    EXPECT_EQ(ReadBytes(Root() / "param.ini"), before);
    EXPECT_EQ(ReadBytes(Root() / "other.ini"), "x");
}

TEST_F(FileSystemTest, AppendsAndCreatesExclusively) {
    Expect(platform::AppendToFile("log.txt", "a\r\n"), true, platform::kErrorSuccess, "create");
    Expect(platform::AppendToFile("LOG.TXT", "b\r\n"), true, platform::kErrorSuccess, "append");
    EXPECT_EQ(ReadBytes(Root() / "log.txt"), "a\r\nb\r\n");
    // AppendToExistingFile differs from AppendToFile only in what happens to a missing file: it
    // must fail and create neither the file nor its folder, which the two checks of absence below
    // confirm.
    Expect(platform::AppendToExistingFile("Log.Txt", "c\r\n"), true, platform::kErrorSuccess,
           "append to an existing file");
    EXPECT_EQ(ReadBytes(Root() / "log.txt"), "a\r\nb\r\nc\r\n");
    fs::create_directories(Root() / "Folder");
    Expect(platform::AppendToExistingFile("none.txt", "x"), false, platform::kErrorFileNotFound,
           "append to a missing file");
    Expect(platform::AppendToExistingFile("NoFolder\\none.txt", "x"), false,
           platform::kErrorPathNotFound, "append in a missing folder");
    Expect(platform::AppendToExistingFile("folder", "x"), false, platform::kErrorAccessDenied,
           "append to a folder");
    EXPECT_FALSE(fs::exists(Root() / "none.txt"));
    EXPECT_FALSE(fs::exists(Root() / "NoFolder"));

    Expect(platform::CreateNewFile("lock.txt", "first"), true, platform::kErrorSuccess, "new");
    // The name differs only in case, yet it must count as taken, and the content of the first
    // creation must survive.
    Expect(platform::CreateNewFile("LOCK.txt", "second"), false, platform::kErrorFileExists,
           "exists");
    EXPECT_EQ(ReadBytes(Root() / "lock.txt"), "first");
}

TEST_F(FileSystemTest, ConcurrentAppendsKeepWholeLines) {
    constexpr int kSlots = 24;
    constexpr int kLines = 100;
    std::vector<std::thread> workers;
    for (int slot = 1; slot <= kSlots; ++slot) {
        workers.emplace_back([slot] {
            for (int n = 0; n < kLines; ++n) {
                // Each thread opens its appends by path and shares no lock with the others in this
                // test, so keeping lines whole is up to AppendToFile alone.
                platform::AppendToFile("Summary.log",
                                       platform::Format("slot %02d line %03d\r\n", slot, n));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::ifstream in(Root() / "Summary.log", std::ios::binary);
    // Slots count from 1, so there is one more element than slots and index 0 stays unused. Each
    // element holds the line number expected next from that slot: lines of different slots may
    // mix, but those of one slot must come in the order written.
    std::vector<int> next(kSlots + 1, 0);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        int slot = 0, n = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "slot %d line %d\r", &slot, &n), 2) << line;
        ASSERT_EQ(line.size(), 17u) << line;  // with its CR
        EXPECT_EQ(n, next[slot]++);
        ++count;
    }
    // 24 slots of 100 lines make 2400; a lost append would lower the count.
    EXPECT_EQ(count, kSlots * kLines);
}

TEST_F(FileSystemTest, CopiesMovesAndDeletes) {
    WriteBytes(Root() / "src.bin", "source");
    WriteBytes(Root() / "dst.bin", "old");
    // The source is dated 30 hours back so that a copy stamped with the current time could not
    // pass for one that keeps the source's write time.
    const auto past = fs::last_write_time(Root() / "src.bin") - std::chrono::hours(30);
    fs::last_write_time(Root() / "src.bin", past);

    Expect(platform::CopyFileTo("SRC.bin", "dst.bin", true), false, platform::kErrorFileExists,
           "copy onto existing");
    EXPECT_EQ(ReadBytes(Root() / "dst.bin"), "old");
    Expect(platform::CopyFileTo("SRC.bin", "DST.BIN", false), true, platform::kErrorSuccess,
           "copy replacing");
    EXPECT_EQ(ReadBytes(Root() / "dst.bin"), "source");
    EXPECT_EQ(fs::last_write_time(Root() / "dst.bin"), past);
    Expect(platform::CopyFileTo("none.bin", "x.bin", false), false, platform::kErrorFileNotFound,
           "copy missing");
    Expect(platform::CopyFileTo("src.bin", "none\\x.bin", false), false,
           platform::kErrorPathNotFound, "copy into missing folder");

    // The code for an occupied target differs between the two calls: a copy gives
    // kErrorFileExists, a move kErrorAlreadyExists.
    Expect(platform::MoveFileTo("src.bin", "dst.bin"), false, platform::kErrorAlreadyExists,
           "move onto existing");
    Expect(platform::MoveFileTo("src.bin", "moved.bin"), true, platform::kErrorSuccess, "move");
    EXPECT_FALSE(fs::exists(Root() / "src.bin"));
    WriteBytes(Root() / "new.bin", "newer");
    Expect(platform::MoveFileTo("new.bin", "MOVED.bin", true), true, platform::kErrorSuccess,
           "move replacing");
    EXPECT_EQ(ReadBytes(Root() / "moved.bin"), "newer");
    fs::create_directories(Root() / "Folder/Inner");
    // The same call moves a folder along with its contents, and the later checks use Renamed as a
    // folder that DeleteFileAt must refuse.
    Expect(platform::MoveFileTo("folder", "Renamed"), true, platform::kErrorSuccess, "folder");
    EXPECT_TRUE(fs::is_directory(Root() / "Renamed/Inner"));

    Expect(platform::DeleteFileAt("Moved.bin"), true, platform::kErrorSuccess, "delete");
    Expect(platform::DeleteFileAt("moved.bin"), false, platform::kErrorFileNotFound, "again");
    Expect(platform::DeleteFileAt("renamed"), false, platform::kErrorAccessDenied, "a folder");
    EXPECT_TRUE(platform::FileExists("DST.bin"));
    EXPECT_FALSE(platform::FileExists("renamed"));
    EXPECT_TRUE(platform::FolderExists("renamed"));
    EXPECT_FALSE(platform::FolderExists("dst.bin"));
}

TEST_F(FileSystemTest, GivesSizeAndLastWriteTime) {
    WriteBytes(Root() / "f.txt", "12345");
    // The limits lie one minute to either side of the present, which leaves room for a file clock
    // that is a little off while still catching a wrong epoch or time zone.
    const auto before = std::chrono::system_clock::now() - std::chrono::minutes(1);
    platform::FileEntry info;
    Expect(platform::GetFileInfo(".\\F.TXT", info), true, platform::kErrorSuccess, "file");
    // The name comes back as it is spelled on disk, not as the caller wrote it.
    EXPECT_EQ(info.name, "f.txt");
    EXPECT_FALSE(info.isFolder);
    EXPECT_EQ(info.size, 5u);
    EXPECT_GT(info.lastWrite, before);
    EXPECT_LT(info.lastWrite, before + std::chrono::minutes(2));
    Expect(platform::GetFileInfo("none.txt", info), false, platform::kErrorFileNotFound, "none");
}

TEST_F(FileSystemTest, ListsMatchesSortedByName) {
    fs::create_directories(Root() / "Cfg/Sub");
    for (const char* name : {"b.ini", "A.ini", "_x.ini", "c.txt", "readme", "a.inix"}) {
        // Each file's content is its own name, so its size is known from the name: b.ini holds 5
        // bytes, which is checked further down.
        WriteBytes(Root() / "Cfg" / name, name);
    }
    const auto names = [](const std::string& pattern) {
        std::vector<platform::FileEntry> found;
        EXPECT_TRUE(platform::FindFiles(pattern, found)) << pattern;
        std::string joined;
        for (const platform::FileEntry& entry : found) {
            // Folders get a slash, so one string covers the names, their order and their kind.
            joined += entry.name + (entry.isFolder ? "/ " : " ");
        }
        return joined;
    };
    // The order ignores case, and the underscore comes after the letters, as it does when names
    // are compared in upper case: '_' is 0x5F, above 'Z' at 0x5A but below 'a' at 0x61. The name
    // a.inix stays out because the pattern has to cover the whole name.
    EXPECT_EQ(names("cfg\\*.ini"), "A.ini b.ini _x.ini ");
    EXPECT_EQ(names(".\\CFG\\*.INI"), "A.ini b.ini _x.ini ");
    // The pattern *.* also takes names without a dot, such as readme and the folder Sub, and the
    // entries "." and ".." do not appear.
    EXPECT_EQ(names("C:\\Cfg\\*.*"), "A.ini a.inix b.ini c.txt readme Sub/ _x.ini ");
    EXPECT_EQ(names("Cfg\\?.ini"), "A.ini b.ini ");
    EXPECT_EQ(names("Cfg\\README"), "readme ");
    // Finding nothing in an existing folder is still a success, with an empty list and file not
    // found as the last error. A missing folder, by contrast, makes the call fail.
    EXPECT_EQ(names("Cfg\\*.bin"), "");
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorFileNotFound);

    std::vector<platform::FileEntry> found;
    ASSERT_TRUE(platform::FindFiles("cfg\\b.ini", found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size, 5u);
    Expect(platform::FindFiles("Nothing\\*.*", found), false, platform::kErrorPathNotFound,
           "missing folder");
}

TEST(Wildcard, MatchesAsWindowsDoes) {
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"param.ini", "*.ini", true},
        {"PARAM.INI", "*.ini", true},
        {"param.ini.bak", "*.ini", false},
        {"param.ini", "*.*", true},
        {"README", "*.*", true},
        {"README", "*", true},
        {"README", "READ*", true},
        {"a.b.c", "*.c", true},
        {"ab", "?b", true},
        {"b", "?b", false},
        {"Slot1_Report.txt", "*_Report.txt", true},
        {"x", "x.*", true},
        {"xy", "x.*", false},
        {"", "*", true},
        {"abc", "a*b*c", true},
        {"acb", "a*b*c", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.match)
            << c.name << " ~ " << c.pattern;
    }
}

TEST_F(FileSystemTest, ReadOnlyFileOpensExistingFilesOnlyAndReadsThemInParts) {
    WriteBytes(Root() / "Image.bin", "0123456789");
    fs::create_directories(Root() / "Folder");
    const struct {
        const char* path;
        bool ok;
        std::uint32_t error;
    } opens[] = {
        {".\\image.BIN", true, platform::kErrorSuccess},
        {".\\Missing.bin", false, platform::kErrorFileNotFound},
        {".\\Missing\\Image.bin", false, platform::kErrorPathNotFound},
        {".\\Folder", false, platform::kErrorAccessDenied},
        {"Q:\\Image.bin", false, platform::kErrorPathNotFound},
    };
    for (const auto& c : opens) {
        // A new object for each row keeps a file opened by one row from affecting IsOpen in the
        // next.
        platform::ReadOnlyFile file;
        Expect(file.Open(c.path), c.ok, c.error, c.path);
        EXPECT_EQ(file.IsOpen(), c.ok) << c.path;
    }

    platform::ReadOnlyFile file;
    ASSERT_TRUE(file.Open(".\\Image.bin"));
    std::uint64_t size = 0;
    Expect(file.Size(size), true, platform::kErrorSuccess, "size");
    EXPECT_EQ(size, 10u);
    char part[4] = {};
    std::size_t got = 0;
    std::string read;
    // The buffer is smaller than the file, so reading takes several calls, for example 4, 4 and 2
    // bytes. The end is a successful read of 0 bytes, not a failure, hence the loop that tests got
    // after each read.
    do {
        ASSERT_TRUE(file.Read(part, sizeof part, got));
        read.append(part, got);
    } while (got > 0);
    EXPECT_EQ(read, "0123456789");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    Expect(file.Read(part, sizeof part, got), false, platform::kErrorInvalidHandle, "closed");
    Expect(file.Size(size), false, platform::kErrorInvalidHandle, "closed size");
}

// A station program killed while it replaces a file leaves its temporary file beside it; the
// next replacement of that file removes it, while a live process's write in progress stays.
TEST_F(FileSystemTest, AKilledWritesTemporaryFileGoesWithTheNextWrite) {
    // Counts the names that start with the target's name and ".~", the form that temporary files
    // of a replacement have here; the target itself is not counted.
    const auto temps = [this] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(Root())) {
            count += entry.path().filename().string().rfind("killed.ini.~", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    // Four MiB make each write last long enough for the parent to see the temporary file and for
    // the kill to land before it is renamed.
    const std::string big(std::size_t{4} << 20, 'k');
    int left = 0;
    for (int attempt = 0; attempt < 20 && left == 0; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                platform::WriteWholeFile("C:\\killed.ini", big);
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // There is no pause in this loop because the temporary file exists only briefly. The kill
        // may still arrive after the rename, leaving nothing behind, so the outer loop tries up to
        // 20 times.
        while (temps() == 0 && std::chrono::steady_clock::now() < deadline) {
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Counted only after waitpid has reaped the child, so its process id no longer belongs to
        // any process when the next write judges the leftovers.
        left = temps();
    }
    ASSERT_GT(left, 0) << "no kill landed while a temporary file was there";
    // Process 1 lives: its temporary file is a write in progress.
    WriteBytes(Root() / "killed.ini.~1-0.tmp", "in progress");

    ASSERT_TRUE(platform::WriteWholeFile("C:\\killed.ini", "[a]\r\n"));
    // Only the file marked with process 1 may remain; the killed child's files must be gone.
    EXPECT_EQ(temps(), 1);
    EXPECT_TRUE(fs::exists(Root() / "killed.ini.~1-0.tmp"));
    EXPECT_EQ(ReadBytes(Root() / "killed.ini"), "[a]\r\n");
}

// A station restarted after a crash may be given the process id of the one that died: the
// temporary files that one left carry this process's id. They are leftovers, not a write of this
// process in progress (its writers of one file take turns): the next replacement is not put off
// by them, writes the file and removes them.
TEST_F(FileSystemTest, LeftoversUnderThisProcesssReusedIdGoWithTheNextWrite) {
    WriteBytes(Root() / "reused.ini", "[Serial Number]\r\nLast Serial Number=0007\r\n");
    const std::string self = std::to_string(::getpid());
    // Several numbers are planted, up to the largest unsigned 32-bit value, so the cleanup cannot
    // depend on one particular number. Their content is cut short, so a leftover put in place of
    // the target would show in the comparison below.
    for (const char* n : {"0", "1", "2", "4294967295"}) {
        WriteBytes(Root() / ("reused.ini.~" + self + "-" + n + ".tmp"), "[Serial Num");
    }

    ASSERT_TRUE(platform::WriteWholeFile("C:\\reused.ini",
                                         "[Serial Number]\r\nLast Serial Number=0008\r\n"));
    EXPECT_EQ(ReadBytes(Root() / "reused.ini"), "[Serial Number]\r\nLast Serial Number=0008\r\n");
    for (const auto& entry : fs::directory_iterator(Root())) {
        EXPECT_NE(entry.path().filename().string().rfind("reused.ini.~", 0), 0u) << entry.path();
    }
}

}  // namespace
