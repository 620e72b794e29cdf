/*
 * Implements waiting for one or any of several events and semaphores on a single process-wide
 * mutex and condition variable. Each change of state happens under that mutex; a change that can
 * let a waiter through then wakes all waiters, which test their own objects again. Because testing
 * and taking share the lock, two threads cannot take the same auto-reset signal or semaphore
 * count.
 */
#include "platform/sync.h"

#include <chrono>

namespace platform {
namespace {

std::mutex gSharedLock;
std::condition_variable gSharedChanged;

}  // namespace

std::unique_lock<std::mutex> Waitable::LockShared() {
    return std::unique_lock<std::mutex>(gSharedLock);
}

void Waitable::NotifyAllLocked() {
    // Waiters for different objects share the one condition variable, so waking a single thread
    // could pick one whose object has not changed and leave the right one asleep.
    gSharedChanged.notify_all();
}

// Stops at the first success, so objects later in the list keep their signal or count.
int Waitable::TakeFirstLocked(std::span<Waitable* const> objects) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->TryTakeLocked()) {
            return static_cast<int>(i);
        }
    }
    return kWaitTimeout;
}

bool Waitable::Wait(std::uint32_t timeoutMs) {
    Waitable* const self[] = {this};
    return WaitForAny(std::span<Waitable* const>(self), timeoutMs) == 0;
}

int WaitForAny(std::span<Waitable* const> objects, std::uint32_t timeoutMs) {
    if (objects.empty()) {
        return kWaitTimeout;
    }
    // One fixed deadline covers the whole call; wake-ups meant for other objects do not extend it.
    // With kInfinite it is not used.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto lock = Waitable::LockShared();
    for (;;) {
        const int index = Waitable::TakeFirstLocked(objects);
        if (index != kWaitTimeout || timeoutMs == 0) {
            return index;
        }
        if (timeoutMs == kInfinite) {
            gSharedChanged.wait(lock);
        } else if (gSharedChanged.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A signal may have come just as the time ran out, so the objects are tested once more
            // before giving up.
            return Waitable::TakeFirstLocked(objects);
        }
    }
}

int WaitForAny(std::initializer_list<Waitable*> objects, std::uint32_t timeoutMs) {
    return WaitForAny(std::span<Waitable* const>(objects.begin(), objects.size()), timeoutMs);
}

Event::Event(bool manualReset, bool initiallySet)
    : m_ManualReset(manualReset), m_Signalled(initiallySet) {}

void Event::Set() {
    auto lock = LockShared();
    m_Signalled = true;
    NotifyAllLocked();
}

void Event::Reset() {
    auto lock = LockShared();
    m_Signalled = false;
}

bool Event::TryTakeLocked() {
    if (!m_Signalled) {
        return false;
    }
    if (!m_ManualReset) {
        m_Signalled = false;
    }
    return true;
}

// m_Count is clamped against m_Maximum, which must therefore stay declared first in the class:
// initial 9 with maximum 4 starts at 4.
Semaphore::Semaphore(std::int32_t initialCount, std::int32_t maximumCount)
    : m_Maximum(maximumCount < 1 ? 1 : maximumCount),
      m_Count(initialCount < 0 ? 0 : (initialCount > m_Maximum ? m_Maximum : initialCount)) {}

bool Semaphore::Release(std::int32_t count, std::int32_t* previousCount) {
    if (count < 1) {
        return false;
    }
    auto lock = LockShared();
    // Compared by subtraction because m_Count + count could overflow. With maximum 5 and count 4,
    // a release of 2 fails since 2 > 1.
    if (count > m_Maximum - m_Count) {
        return false;
    }
    if (previousCount != nullptr) {
        *previousCount = m_Count;
    }
    m_Count += count;
    NotifyAllLocked();
    return true;
}

bool Semaphore::TryTakeLocked() {
    if (m_Count == 0) {
        return false;
    }
    --m_Count;
    return true;
}

}  // namespace platform
