// A station working folder of a benchmark's own: a fresh folder in the temporary folder (a copy
// of `source` when given), entered and made drive C for the benchmark's life; the previous
// folder and drive table come back, and the folder goes, at the end.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "platform/win_path.h"

class StationFolderScope {
public:
    StationFolderScope(const std::string& name, const std::filesystem::path& source = {})
        : m_Previous(std::filesystem::current_path()),
          m_Folder(std::filesystem::temp_directory_path() /
                   (name + "_" + std::to_string(std::random_device()()))) {
        if (source.empty()) {
            std::filesystem::create_directories(m_Folder);
        } else {
            std::filesystem::copy(source, m_Folder, std::filesystem::copy_options::recursive);
        }
        std::filesystem::current_path(m_Folder);
        platform::ResetDriveTable();
        platform::SetDriveFolder('C', m_Folder);
    }
    ~StationFolderScope() {
        std::filesystem::current_path(m_Previous);
        platform::ResetDriveTable();
        std::filesystem::remove_all(m_Folder);
    }
    StationFolderScope(const StationFolderScope&) = delete;
    StationFolderScope& operator=(const StationFolderScope&) = delete;

    const std::filesystem::path& Path() const { return m_Folder; }

private:
    std::filesystem::path m_Previous;
    std::filesystem::path m_Folder;
};
