// Record files of a chosen size for the tests of the record writers: numbered lines of a record,
// to fill a file past the 64 KB pieces a rewrite is written in and past the 1 MB a reader keeps,
// and the owner and mode a station file may have that a file of this process would not.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace oxbend_test {

// Just over 64 KB (about 700 cards of a results list) and well over 1 MB.
inline constexpr std::size_t kLargeRecordFileBytes[] = {70 * 1024, 3 * 1024 * 1024};

// "<line(0)>\r\n<line(1)>\r\n..." until the text holds at least `bytes` bytes.
inline std::string NumberedLines(std::size_t bytes, const std::function<std::string(int)>& line) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) {
        text += line(n);
        text += "\r\n";
    }
    return text;
}

// Expects `actual` to be `expected` byte for byte; a difference is told by its place, not by
// megabytes of both.
inline void ExpectSameBytes(const std::string& actual, const std::string& expected) {
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
        actual.begin());
    EXPECT_TRUE(actual == expected)
        << actual.size() << " bytes where " << expected.size() << " were expected; from byte " << at
        << " \"" << actual.substr(at, 60) << "\" where \"" << expected.substr(at, 60)
        << "\" was expected";
}

// The account "nobody" to give files to, when the test runs as root (only root may); else null.
inline const passwd* AccountToGiveFilesTo() {
    return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
}

// Gives `file` mode 0660 and, when the test runs as root, the account "nobody": an owner, group
// and mode no new file of this process gets. The file's status afterwards.
inline struct stat GiveToStationAccount(const std::filesystem::path& file) {
    const passwd* nobody = AccountToGiveFilesTo();
    if (nobody != nullptr) {
        EXPECT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << file;
    }
    EXPECT_EQ(::chmod(file.c_str(), 0660), 0) << file;
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st;
}

// Expects `file` to have the owner, group and mode of `before`.
inline void ExpectSameOwnerAndMode(const std::filesystem::path& file, const struct stat& before) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_uid, before.st_uid) << file;
    EXPECT_EQ(st.st_gid, before.st_gid) << file;
    EXPECT_EQ(st.st_mode & 07777, before.st_mode & 07777) << file;
}

}  // namespace oxbend_test
