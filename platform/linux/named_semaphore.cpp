#include "platform/named_semaphore.h"

#include <fcntl.h>
#include <sys/file.h>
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
    m_LockFile = ::open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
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

void NamedSemaphore::Release() {
    if (m_LockFile >= 0) {
        ::flock(m_LockFile, LOCK_UN);
    }
    m_InProcess.release();
}

}  // namespace platform
