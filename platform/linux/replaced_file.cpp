#include "platform/linux/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/write_fault.h"

namespace fs = std::filesystem;

namespace platform {

fs::path LinkedFile(const fs::path& hostPath, int& err) {
    // As many links as the kernel follows in one path before it gives up.
    constexpr int kMaxLinks = 40;
    fs::path path = hostPath;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            return path;  // no link, or nothing there yet
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    err = ELOOP;
    return path;
}

int KeepFileIdentity(int fd, uid_t owner, gid_t group, mode_t mode) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return errno;
    }
    if ((now.st_uid != owner || now.st_gid != group) && ::fchown(fd, owner, group) != 0) {
        if (errno != EPERM) {
            return errno;
        }
        // Not root: the owner stays the writer's, the group is kept when the writer is in it.
        if (now.st_gid != group && ::fchown(fd, static_cast<uid_t>(-1), group) != 0 &&
            errno != EPERM) {
            return errno;
        }
    }
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, mode & 07777) == 0 ? 0 : errno;
}

int SyncHostFolderOf(const fs::path& hostPath) {
    const fs::path folder = hostPath.has_parent_path() ? hostPath.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int err = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) {
        err = errno;
    }
    if (err == 0) {
        NoteFolderSync(folder);
    }
    return err;
}

}  // namespace platform
