#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win_path.h"

namespace platform {

FileLock::FileLock(const std::string& file) {
    const std::filesystem::path host = ToHostPath(file);
    if (host.empty()) {
        return;
    }
    std::filesystem::path lockPath = host;
    lockPath += ".lock";
    m_Handle = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_Handle < 0) {
        return;
    }
    // Each holder opens the file itself: flock then also excludes the other threads of this
    // process, whose open file descriptions differ.
    while (::flock(m_Handle, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_Handle);
            m_Handle = -1;
            return;
        }
    }
}

FileLock::~FileLock() {
    if (m_Handle >= 0) {
        ::flock(m_Handle, LOCK_UN);
        ::close(m_Handle);
    }
}

bool SyncFolderOf(const std::string& file) {
    const std::filesystem::path host = ToHostPath(file);
    if (host.empty()) {
        return false;
    }
    const std::filesystem::path folder = host.has_parent_path() ? host.parent_path() : ".";
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        return false;
    }
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

}  // namespace platform
