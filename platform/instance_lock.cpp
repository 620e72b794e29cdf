/*
 * Tries a named semaphore at construction, keeps the outcome as the state, and gives it back at
 * destruction only if it was taken.
 */
#include "platform/instance_lock.h"

namespace platform {

InstanceLock::InstanceLock(const std::string& name)
    : m_Semaphore(name),
      m_LockFile(NamedSemaphore::LockFilePath(name)),
      m_State(!m_Semaphore.HasLockFile() ? State::Unavailable
              : m_Semaphore.TryWait()    ? State::Held
                                         : State::HeldElsewhere) {}

InstanceLock::~InstanceLock() {
    if (m_State == State::Held) {
        m_Semaphore.Release();
    }
}

}  // namespace platform
