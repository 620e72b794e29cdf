// Windows path texts. The system keeps paths as written on Windows (".\param.ini",
// "C:\MP_SSD_NODE\AutoMapping.ini"); ToHostPath turns one into a host path at the file
// boundary: ".\" is the current folder, "\" a separator, a drive letter a host folder, and
// existing components are found without regard to letter case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path ToHostPath(std::string_view windowsPath);

}  // namespace platform
