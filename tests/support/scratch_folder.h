// A fresh folder under the system's temporary folder, removed at the end of a test. With
// `enter` the test runs inside it: it becomes the current folder and the drive table is rebuilt,
// so drive C is this folder (OXBEND_DRIVES is cleared for that); both are restored afterwards.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

}  // namespace oxbend_test
