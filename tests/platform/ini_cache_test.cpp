// Profile reads keep the parsed file, yet every change of the file is seen by the next read:
// changes by other programs, under other spellings of the path, and changes that keep the file's
// size and write time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_stamp.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/station_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

using oxbend_test::WriteBytes;

class IniCacheTest : public oxbend_test::StationFolderTest {
public:  // the change cases below act on the fixture
    using StationFolderTest::Root;
    fs::path Settings() const { return Root() / "param.ini"; }
    std::string Value() const {
        return platform::GetProfileString(".\\param.ini", "S", "K", "missing");
    }
    // Waits until a change of the file is sure to change its stamp, so a read keeps the document.
    static void WaitUntilSettled(const fs::path& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!platform::SettledFileStamp(file) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(platform::SettledFileStamp(file).has_value());
    }
    // Rewrites the file in place and puts its write time back: only the identity of the change
    // tells it from the old file.
    void RewriteKeepingSizeAndTime(const std::string& bytes) const {
        const auto written = fs::last_write_time(Settings());
        WriteBytes(Settings(), bytes);
        fs::last_write_time(Settings(), written);
    }
};

struct ChangeCase {
    const char* how;
    std::function<void(IniCacheTest&)> change;
    const char* expected;
};

TEST_F(IniCacheTest, EveryChangeOfTheFileIsSeenByTheNextRead) {
    const ChangeCase cases[] = {
        {"rewritten in place, size and write time kept",
         [](IniCacheTest& t) { t.RewriteKeepingSizeAndTime("[S]\nK=bbbb\n"); }, "bbbb"},
        {"written under another spelling of its path",
         [](IniCacheTest&) {
             ASSERT_TRUE(platform::WriteProfileString("C:\\PARAM.INI", "S", "K", "cccc"));
         },
         "cccc"},
        {"copied over from a file of the same size and write time",
         [](IniCacheTest& t) {
             const fs::path other = t.Root() / "other.ini";
             WriteBytes(other, "[S]\nK=dddd\n");
             fs::last_write_time(other, fs::last_write_time(t.Settings()));
             ASSERT_TRUE(platform::CopyFileTo("other.ini", "param.ini", false));
         },
         "dddd"},
        {"replaced by another file renamed over it",
         [](IniCacheTest& t) {
             const fs::path other = t.Root() / "other.ini";
             WriteBytes(other, "[S]\nK=eeee\n");
             fs::last_write_time(other, fs::last_write_time(t.Settings()));
             fs::rename(other, t.Settings());
         },
         "eeee"},
        {"deleted", [](IniCacheTest& t) { fs::remove(t.Settings()); }, "missing"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.how);
        WriteBytes(Settings(), "[S]\nK=aaaa\n");
        // Read as soon as written (the file is not settled), and again once settled, when the
        // read keeps its document.
        EXPECT_EQ(Value(), "aaaa");
        WaitUntilSettled(Settings());
        EXPECT_EQ(Value(), "aaaa");
        c.change(*this);
        EXPECT_EQ(Value(), c.expected);
    }
}

// A change in the same tick of the file clock as the read before it keeps the write time the
// read saw; the read after it still sees the change.
TEST_F(IniCacheTest, ChangeRightAfterAReadIsSeen) {
    for (int round = 0; round < 20; ++round) {
        const std::string first = platform::Format("[S]\nK=%04d\n", round * 2);
        const std::string second = platform::Format("[S]\nK=%04d\n", round * 2 + 1);
        WriteBytes(Settings(), first);
        EXPECT_EQ(Value(), first.substr(6, 4));
        RewriteKeepingSizeAndTime(second);
        EXPECT_EQ(Value(), second.substr(6, 4));
    }
}

// Readers on many threads while one thread writes: every read gives a written value, and no
// reader sees a value older than one it saw before.
TEST_F(IniCacheTest, ReadersOnManyThreadsNeverGoBack) {
    constexpr int kWrites = 24;
    constexpr int kReaders = 6;
    ASSERT_TRUE(platform::WriteProfileString(".\\param.ini", "S", "N", "0"));
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            int last = 0;
            while (!done.load()) {
                const int seen = platform::GetProfileInt("PARAM.INI", "S", "N", -1);
                if (seen < last || seen > kWrites) {
                    ++wrong;
                }
                last = seen;
            }
        });
    }
    for (int n = 1; n <= kWrites; ++n) {
        ASSERT_TRUE(platform::WriteProfileString(".\\param.ini", "S", "N", std::to_string(n)));
        if (n % 8 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));  // settled now and then
        }
    }
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(platform::GetProfileInt("param.ini", "S", "N", -1), kWrites);
}

}  // namespace
