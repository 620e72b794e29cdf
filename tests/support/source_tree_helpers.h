// The source tree, for tests that read the committed samples: the folder the build was
// configured from, or OXBEND_SOURCE_DIR from the environment when that is set (a test program
// run against another checkout).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// The sample's MP reads the RDT logs each drive's RDT left ([04_MP] Check_RDT_Table=1). A test
// whose drives come to MP without an RDT (prepared with an erase and a bad-block table) gives its
// copy of the sample 0 there: in param.ini and in the stored configuration a start copies over it.
// False when a file does not hold the sample's [04_MP] section.
[[nodiscard]] inline bool RunMPWithoutRDTLogs(const std::filesystem::path& root) {
    for (const char* file :
         {"param.ini", "INI_files/ini_Toshiba(98)/OXBEND_A100_98 3C 98 B3 76 72 08.ini"}) {
        const std::filesystem::path path = root / file;
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string key = "\r\n[04_MP]\r\nForceToErase=0\r\nCheck_RDT_Table=";
        const std::size_t at = bytes.find(key);
        if (at == std::string::npos || at + key.size() >= bytes.size()) {
            return false;
        }
        bytes[at + key.size()] = '0';
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!(out << bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace oxbend_test
