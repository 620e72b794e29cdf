// A file's stamp counts only once the file is settled. Two changes of the same size within one
// tick of the file clock can leave the file's size and times as they were, so a file whose last
// change lies within the last tick, or whose time is ahead of the clock, has no settled stamp, and
// the settings cache reads it again at every read instead of keeping its document.
//
// Kernels that stamp a change after a look at the file with a finer time (multigrain time stamps)
// never give two such changes one stamp, so the rule is checked here, where it is made.
#include "platform/file_stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "support/station_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

using oxbend_test::WriteBytes;

class FileStampTest : public oxbend_test::StationFolderTest {
protected:
    fs::path Settings() const { return Root() / "param.ini"; }

    // The stamp once the file has settled (a tick after its last change; 5 s at most).
    std::optional<platform::FileStamp> SettledStamp() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::optional<platform::FileStamp> stamp = platform::SettledFileStamp(Settings());
        while (!stamp && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            stamp = platform::SettledFileStamp(Settings());
        }
        return stamp;
    }
};

TEST_F(FileStampTest, AFileWhoseTimeLiesWithinTheLastTickOrAheadHasNoSettledStamp) {
    WriteBytes(Settings(), "[S]\nK=aaaa\n");
    const std::optional<platform::FileStamp> settled = SettledStamp();
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->size, 11u);
    EXPECT_EQ(platform::SettledFileStamp(Settings()), settled);

    // Written again with the same size, its write time put ahead of the clock (a file clock
    // ahead of ours): not settled for as long as the time lies ahead, whatever else changed.
    WriteBytes(Settings(), "[S]\nK=bbbb\n");
    fs::last_write_time(Settings(), fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_FALSE(platform::SettledFileStamp(Settings()).has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(platform::SettledFileStamp(Settings()).has_value());

    // Back in the past, the file settles a tick after its last change, with a stamp of its own.
    fs::last_write_time(Settings(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::optional<platform::FileStamp> again = SettledStamp();
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(again, settled);
    EXPECT_EQ(again->size, settled->size);
}

}  // namespace
