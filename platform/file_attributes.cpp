// The read-only bit as the owner's write permission, through the portable file system library.
#include "platform/file_attributes.h"

#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace platform {

// Reads only the owner's write bit: mode 0464 counts as read-only although the group may write,
// and 0644 does not. On failure readOnly keeps its old value.
bool GetFileReadOnly(const std::string& path, bool& readOnly) {
    FileEntry entry;
    if (!GetFileInfo(path, entry)) {
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::status(ToHostPath(path), error);
    if (error) {
        SetLastOsError(kErrorAccessDenied);
        return false;
    }
    readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;
    SetLastOsError(kErrorSuccess);
    return true;
}

bool SetFileReadOnly(const std::string& path, bool readOnly) {
    FileEntry entry;
    if (!GetFileInfo(path, entry)) {
        return false;
    }
    std::error_code error;
    // Only the owner's write bit is removed or added, so 0664 becomes 0464 and back again; the
    // rights of group and others stay as they were.
    fs::permissions(ToHostPath(path), fs::perms::owner_write,
                    readOnly ? fs::perm_options::remove : fs::perm_options::add, error);
    SetLastOsError(error ? kErrorAccessDenied : kErrorSuccess);
    return !error;
}

}  // namespace platform
