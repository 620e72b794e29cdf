#include "platform/named_semaphore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

std::filesystem::path NamedSemaphore::LockFilePath(const std::string& name) {
    std::string safe = "oxbend-";
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        folder = "/tmp";
    }
    return folder / (safe + ".lock");
}

NamedSemaphore::NamedSemaphore(const std::string& name) {
    // flock needs no write access, so the file another user created is still shared. An
    // existing file is opened without O_CREAT: the kernel's protection of world-writable sticky
    // folders (fs.protected_regular) refuses O_CREAT on another user's file there. The file
    // descriptor is not inherited by programs started later (a viewer the station opens), which
    // would otherwise keep the lock after the holder has ended. Only a plain file serves: the
    // open neither follows a symbolic link nor waits on a FIFO planted under the name (which
    // would hang the caller with no word); anything else leaves the semaphore to this process.
    const std::filesystem::path path = LockFilePath(name);
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    m_LockFile = ::open(path.c_str(), kFlags);
    if (m_LockFile < 0 && errno == ENOENT) {
        m_LockFile = ::open(path.c_str(), kFlags | O_CREAT, 0666);
    }
    struct stat status {};
    if (m_LockFile >= 0 && (::fstat(m_LockFile, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(m_LockFile);
        m_LockFile = -1;
    }
}

NamedSemaphore::~NamedSemaphore() {
    if (m_LockFile >= 0) {
        ::close(m_LockFile);
    }
}

void NamedSemaphore::Wait() {
    m_InProcess.acquire();
    if (m_LockFile >= 0) {
        while (::flock(m_LockFile, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

bool NamedSemaphore::TryWait() {
    if (!m_InProcess.try_acquire()) {
        return false;
    }
    if (m_LockFile < 0) {
        return true;
    }
    int result = 0;
    while ((result = ::flock(m_LockFile, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        m_InProcess.release();
        return false;
    }
    return true;
}

bool NamedSemaphore::HasLockFile() const {
    return m_LockFile >= 0;
}

void NamedSemaphore::Release() {
    if (m_LockFile >= 0) {
        ::flock(m_LockFile, LOCK_UN);
    }
    m_InProcess.release();
}

}  // namespace platform
