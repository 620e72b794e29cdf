// Files of a test's station folder, by a path relative to its root.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace oxbend_test {

inline void WriteFileAt(const std::filesystem::path& root, const std::string& relative,
                        const std::string& content) {
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << content;
}

inline std::string ReadFileAt(const std::filesystem::path& root, const std::string& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace oxbend_test
