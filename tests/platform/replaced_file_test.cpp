// Every write that replaces a file by rename (whole-file writes, profile writes and edits,
// replacing moves) leaves the file what it was: its owner, group and mode, a symbolic link that
// leads to it, and a rename that lasts (its folder synced).
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/profile_edit.h"
#include "platform/text.h"
#include "platform/write_fault.h"
#include "support/large_record_file.h"
#include "support/station_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

using oxbend_test::ReadBytes;
using oxbend_test::WriteBytes;

const std::string kBefore = "[General Info]\r\nWorkingNo=WO1\r\n";

// One way of replacing a file holding kBefore, and what the file holds afterwards.
struct Rewrite {
    const char* how;
    std::function<bool(const std::string& file)> write;
    std::string after;
};

std::vector<Rewrite> Rewrites() {
    return {
        {"whole-file write",
         [](const std::string& file) { return platform::WriteWholeFile(file, "whole\r\n"); },
         "whole\r\n"},
        {"profile write",
         [](const std::string& file) {
             return platform::WriteProfileString(file, "General Info", "WorkingNo", "WO2");
         },
         "[General Info]\r\nWorkingNo=WO2\r\n"},
        {"profile key deletion",
         [](const std::string& file) {
             return platform::DeleteProfileKey(file, "General Info", "WorkingNo");
         },
         "[General Info]\r\n"},
        {"profile edit",
         [](const std::string& file) {
             return platform::EditProfile(file, [](platform::ProfileEdit& edit) {
                 edit.Set("General Info", "WorkingNo", "WO3");
             });
         },
         "[General Info]\r\nWorkingNo=WO3\r\n"},
        {"replacing move",
         [](const std::string& file) {
             return platform::CreateNewFile(file + ".~new", "moved\r\n") &&
                    platform::MoveFileTo(file + ".~new", file, true);
         },
         "moved\r\n"},
    };
}

struct stat StatOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

class ReplacedFileTest : public oxbend_test::StationFolderTest {};

TEST_F(ReplacedFileTest, AReplacedFileKeepsItsMode) {
    for (const Rewrite& rewrite : Rewrites()) {
        for (const mode_t mode : {0600, 0640, 0604, 0664, 0660}) {
            SCOPED_TRACE(platform::Format("%s of a file of mode %04o", rewrite.how, mode));
            WriteBytes(Root() / "param.ini", kBefore);
            ASSERT_EQ(::chmod((Root() / "param.ini").c_str(), mode), 0);
            ASSERT_TRUE(rewrite.write("C:\\param.ini")) << platform::GetLastOsError();
            EXPECT_EQ(ReadBytes(Root() / "param.ini"), rewrite.after);
            EXPECT_EQ(StatOf(Root() / "param.ini").st_mode & 07777, mode);
        }
    }
}

// One start as root must not leave the station's files to root: a file of the station's account
// stays that account's when root rewrites it.
TEST_F(ReplacedFileTest, AFileRewrittenByRootKeepsItsOwnerAndGroup) {
    const passwd* nobody = oxbend_test::AccountToGiveFilesTo();
    if (nobody == nullptr) {
        GTEST_SKIP() << "only root may give a file to another account";
    }
    for (const Rewrite& rewrite : Rewrites()) {
        SCOPED_TRACE(rewrite.how);
        const fs::path file = Root() / "Log" / "SATA_RecordSN.ini";
        fs::create_directories(file.parent_path());
        WriteBytes(file, kBefore);
        ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        ASSERT_TRUE(rewrite.write("C:\\Log\\SATA_RecordSN.ini")) << platform::GetLastOsError();
        EXPECT_EQ(ReadBytes(file), rewrite.after);
        const struct stat st = StatOf(file);
        EXPECT_EQ(st.st_uid, nobody->pw_uid);
        EXPECT_EQ(st.st_gid, nobody->pw_gid);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// Takes the right to give files away (CAP_CHOWN) from this process: as root it then writes as an
// account that may write another account's file but not make a file another account's.
bool GiveUpChown() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    data[CAP_TO_INDEX(CAP_CHOWN)].effective &= ~CAP_TO_MASK(CAP_CHOWN);
    data[CAP_TO_INDEX(CAP_CHOWN)].permitted &= ~CAP_TO_MASK(CAP_CHOWN);
    return ::syscall(SYS_capset, &header, data) == 0;
}

// A writer that may write another account's file but not give a file away still rewrites it:
// the new file is the writer's, with the old file's mode.
TEST_F(ReplacedFileTest, AWriterThatMayNotGiveTheFileAwayStillRewritesItWithItsMode) {
    const passwd* nobody = oxbend_test::AccountToGiveFilesTo();
    if (nobody == nullptr) {
        GTEST_SKIP() << "needs root, to give a file to another account";
    }
    const std::vector<Rewrite> rewrites = Rewrites();
    for (const Rewrite& rewrite : rewrites) {
        const fs::path file = Root() / (std::string(rewrite.how) + ".ini");
        WriteBytes(file, kBefore);
        ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0606), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!GiveUpChown()) {
            ::_exit(100);
        }
        int failed = 0;
        for (const Rewrite& rewrite : rewrites) {
            failed += !rewrite.write(std::string("C:\\") + rewrite.how + ".ini");
        }
        ::_exit(failed);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes refused (100: the right could not be given up)";
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.how);
        const fs::path file = Root() / (std::string(rewrite.how) + ".ini");
        EXPECT_EQ(ReadBytes(file), rewrite.after);
        const struct stat st = StatOf(file);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0606u);
    }
}

// A settings file kept elsewhere and linked into the station folder is written where the link
// leads; the link stays, and nothing else is left beside it.
TEST_F(ReplacedFileTest, AFileReachedThroughASymbolicLinkIsWrittenWhereTheLinkLeads) {
    const fs::path shared = Root().parent_path() / "shared";
    fs::create_directories(shared);
    const fs::path real = shared / "param.ini";
    struct Link {
        const char* kind;
        std::vector<std::pair<fs::path, fs::path>> links;  // place → what it names
    };
    const Link links[] = {
        {"a relative link", {{Root() / "param.ini", "../shared/param.ini"}}},
        {"an absolute link", {{Root() / "param.ini", real}}},
        {"a link to a link",
         {{Root() / "param.ini", "middle.ini"}, {Root() / "middle.ini", "../shared/param.ini"}}},
    };
    for (const Rewrite& rewrite : Rewrites()) {
        for (const Link& link : links) {
            SCOPED_TRACE(std::string(rewrite.how) + " through: " + link.kind);
            for (const auto& entry : fs::directory_iterator(Root())) {
                fs::remove(entry.path());
            }
            for (const auto& [place, named] : link.links) {
                fs::create_symlink(named, place);
            }
            WriteBytes(real, kBefore);
            ASSERT_TRUE(rewrite.write("C:\\param.ini")) << platform::GetLastOsError();
            EXPECT_EQ(ReadBytes(real), rewrite.after);
            for (const auto& [place, named] : link.links) {
                EXPECT_TRUE(fs::is_symlink(place)) << place;
                EXPECT_EQ(fs::read_symlink(place), named) << place;
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
            EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()),
                      static_cast<long>(link.links.size()));
        }
    }
}

// A link that leads nowhere yet: the file is made where it leads. Links that lead round in a
// circle: the write fails and the links stay.
TEST_F(ReplacedFileTest, ADanglingLinkGetsItsFileAndACircleOfLinksIsRefused) {
    fs::create_symlink("made.ini", Root() / "dangling.ini");
    ASSERT_TRUE(platform::WriteProfileString("C:\\dangling.ini", "General Info", "Line", "1"));
    EXPECT_TRUE(fs::is_symlink(Root() / "dangling.ini"));
    EXPECT_EQ(ReadBytes(Root() / "made.ini"), "[General Info]\r\nLine=1\r\n");

    fs::create_symlink("b.ini", Root() / "a.ini");
    fs::create_symlink("a.ini", Root() / "b.ini");
    for (const Rewrite& rewrite : Rewrites()) {
        SCOPED_TRACE(rewrite.how);
        EXPECT_FALSE(rewrite.write("C:\\a.ini"));
        fs::remove(Root() / "a.ini.~new");
        EXPECT_EQ(fs::read_symlink(Root() / "a.ini"), "b.ini");
        EXPECT_EQ(fs::read_symlink(Root() / "b.ini"), "a.ini");
    }
}

// A rename is on the disk only once the folder that holds the name is: every replacement syncs
// the folder it renamed into (a move from another folder both folders).
TEST_F(ReplacedFileTest, AReplacementSyncsTheFolderItRenamedInto) {
    const fs::path log = Root() / "Log";
    fs::create_directories(log);
    const auto synced = [](const platform::ScopedFolderSyncLog& syncs) {
        std::vector<fs::path> folders;
        for (const fs::path& folder : syncs.Folders()) {
            folders.push_back(fs::canonical(folder));
        }
        return folders;
    };
    for (const Rewrite& rewrite : Rewrites()) {
        SCOPED_TRACE(rewrite.how);
        WriteBytes(log / "Error_Init.log", kBefore);
        const platform::ScopedFolderSyncLog syncs;
        ASSERT_TRUE(rewrite.write("C:\\Log\\Error_Init.log"));
        EXPECT_EQ(synced(syncs), std::vector<fs::path>{log});
    }
    {
        SCOPED_TRACE("a new file");
        const platform::ScopedFolderSyncLog syncs;
        ASSERT_TRUE(platform::WriteProfileString("C:\\Log\\Total_Init.log", "A", "B", "1"));
        EXPECT_EQ(synced(syncs), std::vector<fs::path>{log});
    }
    {
        SCOPED_TRACE("a move from another folder");
        WriteBytes(Root() / "Temp.ini", "moved\r\n");
        const platform::ScopedFolderSyncLog syncs;
        ASSERT_TRUE(platform::MoveFileTo("C:\\Temp.ini", "C:\\Log\\Error_Init.log", true));
        EXPECT_EQ(synced(syncs), (std::vector<fs::path>{log, Root()}));
    }
}

}  // namespace
