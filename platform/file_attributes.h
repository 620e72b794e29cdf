// Stand-in for the read-only bit of GetFileAttributes and SetFileAttributes: a file or folder
// whose owner may not write it is read-only. Paths are Windows path texts (win_path.h); every
// call sets the last OS error as the file functions do (file_system.h).
#pragma once

#include <string>

namespace platform {

// False when the attributes cannot be read (2 or 3 for a missing name).
bool GetFileReadOnly(const std::string& path, bool& readOnly);
// Sets or clears the read-only bit; clearing it is FILE_ATTRIBUTE_NORMAL.
bool SetFileReadOnly(const std::string& path, bool readOnly);

}  // namespace platform
