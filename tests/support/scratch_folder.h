// A fresh folder under the system's temporary folder, removed at the end of a test. With
// `enter` the test runs inside it: it becomes the current folder and the drive table is rebuilt,
// so drive C is this folder (OXBEND_DRIVES is cleared for that); both are restored afterwards.
// ScratchFolderTest is a fixture whose test runs inside one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/win_path.h"

namespace oxbend_test {

class ScratchFolder {
public:
    explicit ScratchFolder(bool enter) : m_Entered(enter) {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_Path = std::filesystem::temp_directory_path() /
                 ("oxbend-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_Path);
        m_Path = std::filesystem::canonical(m_Path);
        if (m_Entered) {
            m_Previous = std::filesystem::current_path();
            std::filesystem::current_path(m_Path);
            ::unsetenv("OXBEND_DRIVES");
            platform::ResetDriveTable();
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (m_Entered) {
            std::filesystem::current_path(m_Previous, ec);
            platform::ResetDriveTable();
        }
        std::filesystem::remove_all(m_Path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    bool m_Entered;
    std::filesystem::path m_Path;
    std::filesystem::path m_Previous;
};

class ScratchFolderTest : public ::testing::Test {
protected:
    ScratchFolderTest() : m_Scratch(true) {}
    const std::filesystem::path& Root() const { return m_Scratch.Path(); }

private:
    ScratchFolder m_Scratch;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace oxbend_test
