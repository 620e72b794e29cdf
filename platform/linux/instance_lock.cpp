// The lock is a socket bound to a name in Linux's abstract socket namespace ("\0<name>"): a
// name, not a file, so nothing can be planted in its place (a FIFO, another account's file, a
// symbolic link) and nothing is left behind; the kernel frees the name when the last descriptor
// of the socket closes, that is when the holder ends in any way. Binding is atomic: of two
// copies starting at once exactly one gets the name.
//
// The abstract namespace belongs to the network namespace: a copy started in another network
// namespace (a container, `unshare -n`) does not see this lock.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The inherited descriptor of kInstanceLockHandoverVariable when it is a socket bound to exactly
// `address`, that is when this process already holds the lock; -1 otherwise.
int HandedOverLock(const sockaddr_un& address, socklen_t length) {
    const char* text = std::getenv(kInstanceLockHandoverVariable);
    if (text == nullptr || *text == '\0' || std::strspn(text, "0123456789") != std::strlen(text) ||
        std::strlen(text) > 9) {
        return -1;
    }
    const int handle = std::atoi(text);
    sockaddr_un bound{};
    auto boundLength = static_cast<socklen_t>(sizeof bound);
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0 ||
        boundLength != length || std::memcmp(&bound, &address, length) != 0) {
        return -1;
    }
    // From here on as the program's own lock: not inherited by programs it starts.
    if (::fcntl(handle, F_SETFD, FD_CLOEXEC) != 0) {
        return -1;
    }
    return handle;
}

}  // namespace

std::string StationInstanceName() {
    const char* name = std::getenv(kInstanceLockEnvironmentVariable);
    return name != nullptr && *name != '\0' ? name : kStationInstanceName;
}

InstanceLock::InstanceLock(const std::string& name) : m_LockName("@" + name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The leading NUL of sun_path marks the abstract namespace.
    if (name.empty() || name.size() >= sizeof address.sun_path) {
        m_Failure = "the name is empty or too long";
        return;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (const int handedOver = HandedOverLock(address, length); handedOver >= 0) {
        m_Handle = handedOver;
        m_State = State::Held;
        return;
    }
    // Not inherited by programs the station starts (a viewer), which would keep the lock after
    // the station has ended.
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        m_Failure = std::strerror(errno);
        return;
    }
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        m_Handle = handle;
        m_State = State::Held;
        return;
    }
    const int error = errno;
    ::close(handle);
    if (error == EADDRINUSE) {
        m_State = State::HeldElsewhere;
    } else {
        m_Failure = std::strerror(error);
    }
}

InstanceLock::~InstanceLock() {
    if (m_Handle >= 0) {
        ::close(static_cast<int>(m_Handle));
    }
}

}  // namespace platform
