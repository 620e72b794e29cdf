#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/replaced_file.h"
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
    return !host.empty() && SyncHostFolderOf(host) == 0;
}

}  // namespace platform
