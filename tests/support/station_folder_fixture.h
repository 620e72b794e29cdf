// The one station working folder of the tests: a fresh folder under the system's temporary
// folder, removed at the end. With `enter` the test runs inside it: it becomes the current folder
// and the drive table is rebuilt, so drive C is this folder (OXBEND_DRIVES is cleared for that);
// both are restored afterwards. StationFolderTest is the fixture whose test runs inside one;
// station_state_fixture.h adds the station's globals, tests/hubwalk a USB tree.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/win_path.h"

namespace oxbend_test {

class StationFolder {
public:
    explicit StationFolder(bool enter) : m_Entered(enter) {
        // The process id keeps folders apart when many test programs run at once. The folder
        // sits in a parent of its own, so a test can look beside it for what must not be there
        // without seeing other programs' files.
        static std::atomic<int> counter{0};
        m_Parent = std::filesystem::temp_directory_path() /
                   ("oxbend-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_Parent);
        std::filesystem::create_directories(m_Parent / "station");
        m_Parent = std::filesystem::canonical(m_Parent);
        m_Path = m_Parent / "station";
        if (m_Entered) {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Path);
            ::unsetenv("OXBEND_DRIVES");
            platform::ResetDriveTable();
        }
    }
    ~StationFolder() {
        std::error_code ec;
        if (m_Entered) {
            std::filesystem::current_path(m_Previous, ec);
            platform::ResetDriveTable();
        }
        std::filesystem::remove_all(m_Parent, ec);
    }
    StationFolder(const StationFolder&) = delete;
    StationFolder& operator=(const StationFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    bool m_Entered;
    std::filesystem::path m_Parent;
    std::filesystem::path m_Path;
    std::filesystem::path m_Previous;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class StationFolderTest : public ::testing::Test {
protected:
    StationFolderTest() : m_Station(true) {}
    const std::filesystem::path& Root() const { return m_Station.Path(); }

    // A file under the folder ("/" separated relative path); folders on the way are made.
    void WriteFile(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = Root() / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path, content);
    }
    std::string ReadFile(const std::filesystem::path& relative) const {
        return ReadBytes(Root() / relative);
    }
    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(Root() / relative);
    }

private:
    StationFolder m_Station;
};

}  // namespace oxbend_test
