// A scratch folder for the fuzz targets whose parsers read a file: one per process, made on first
// use under the system's temporary folder and reached through drive Z, the host's root.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/win_path.h"

namespace fuzz_scratch {

inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const auto made =
            std::filesystem::temp_directory_path() / ("oxbend_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// The Windows path text of a host path (drive Z holds every host path).
inline std::string WindowsPath(const std::filesystem::path& host) {
    return platform::ToWindowsPath(host);
}

}  // namespace fuzz_scratch
