// The source tree, for tests that read the committed samples: the folder the build was
// configured from, or OXBEND_SOURCE_DIR from the environment when that is set (a test program
// run against another checkout).
#pragma once

#include <cstdlib>
#include <filesystem>

namespace oxbend_test {

inline std::filesystem::path SourceFolder() {
    const char* chosen = std::getenv("OXBEND_SOURCE_DIR");
    return std::filesystem::path(chosen != nullptr && *chosen != '\0' ? chosen : OXBEND_SOURCE_DIR);
}

// Copies the committed sample station (settings, configurations, firmware images, benches) into
// a test's station folder, over what is there.
inline void CopySampleStation(const std::filesystem::path& root) {
    std::filesystem::copy(SourceFolder() / "station", root,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

}  // namespace oxbend_test
