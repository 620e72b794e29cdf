// Locks and waits: the stand-ins for the Windows critical section, event and semaphore, and for
// WaitForSingleObject / WaitForMultipleObjects (wait for any) with a time-out in milliseconds.
//
// Waits always use real time, also under virtual time (platform/clock.h): another thread's real
// work is what ends them. All events and semaphores share one lock, which makes waiting for any
// of several objects exact; the station has a few dozen of them, so it is never contended long.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>

namespace platform {

// A wait without time-out.
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;
// WaitForAny's result when the time-out passed first.
inline constexpr int kWaitTimeout = -1;

// Recursive like a Windows critical section: the owning thread may enter again, and leaves as
// often as it entered.
class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { m_Mutex.lock(); }
    bool TryEnter() { return m_Mutex.try_lock(); }
    void Leave() { m_Mutex.unlock(); }

private:
    std::recursive_mutex m_Mutex;
};

// Holds a critical section for its lifetime.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : m_Section(section) {
        m_Section.Enter();
    }
    ~CriticalSectionLock() { m_Section.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_Section;
};

// An object a thread can wait for: a signalled event, or a semaphore with a count above 0.
class Waitable {
public:
    virtual ~Waitable() = default;

    // True when the object was signalled (an auto-reset event is then reset, a semaphore's
    // count lowered by one); false when the time-out passed first. 0 only tests.
    bool Wait(std::uint32_t timeoutMs = kInfinite);

protected:
    Waitable() = default;
    // Both run with the shared lock held.
    virtual bool TryTakeLocked() = 0;
    static std::unique_lock<std::mutex> LockShared();
    static void NotifyAllLocked();

private:
    // Takes the first signalled object; kWaitTimeout when none is.
    static int TakeFirstLocked(std::span<Waitable* const> objects);

    friend int WaitForAny(std::span<Waitable* const> objects, std::uint32_t timeoutMs);
};

// Waits until one of the objects is signalled and takes it; returns its index. When several are
// signalled, the lowest index wins (as WaitForMultipleObjects). kWaitTimeout when the time-out
// passed first or the list is empty.
int WaitForAny(std::span<Waitable* const> objects, std::uint32_t timeoutMs = kInfinite);
int WaitForAny(std::initializer_list<Waitable*> objects, std::uint32_t timeoutMs = kInfinite);

class Event : public Waitable {
public:
    // A manual-reset event stays signalled until Reset; an auto-reset event lets one wait
    // through and resets itself.
    Event(bool manualReset, bool initiallySet);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();

private:
    bool TryTakeLocked() override;

    const bool m_ManualReset;
    bool m_Signalled;
};

class Semaphore : public Waitable {
public:
    // A maximum below 1 is taken as 1 and the initial count is kept within 0..maximum, so a
    // semaphore is always usable.
    Semaphore(std::int32_t initialCount, std::int32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Raises the count by `count` (at least 1). Fails, changing nothing, when the count would
    // pass the maximum. On success *previousCount (when given) receives the count before.
    bool Release(std::int32_t count = 1, std::int32_t* previousCount = nullptr);

private:
    bool TryTakeLocked() override;

    const std::int32_t m_Maximum;
    std::int32_t m_Count;
};

}  // namespace platform
