#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Taken during static initialisation, so the clock counts from program start.
const SteadyClock::time_point gProgramStart = SteadyClock::now();

bool VirtualTimeFromEnvironment() {
    static const bool enabled = [] {
        const char* value = std::getenv("OXBEND_VIRTUAL_TIME");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

std::int64_t RealSteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - gProgramStart)
        .count();
}

std::int64_t RealUnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::atomic<int> gActiveScopes{0};
std::atomic<std::uint64_t> gEpoch{0};
std::atomic<std::uint64_t> gTotalSleptMs{0};
// The real clocks when the current epoch began (program start for the environment's virtual
// time): every thread's virtual clock is these plus its own advance.
std::atomic<std::int64_t> gEpochSteadyMs{0};
std::atomic<std::int64_t> gEpochUnixMs{RealUnixMs()};

// The calling thread's advance, valid only while its epoch is the current one.
struct ThreadAdvance {
    std::uint64_t epoch = 0;
    std::uint64_t elapsedMs = 0;
};
thread_local ThreadAdvance tAdvance;

ThreadAdvance& CurrentAdvance() {
    const std::uint64_t epoch = gEpoch.load(std::memory_order_acquire);
    if (tAdvance.epoch != epoch) {
        tAdvance = ThreadAdvance{epoch, 0};
    }
    return tAdvance;
}

// The calendar clock: real, or the epoch's start plus the thread's advance under virtual time.
std::int64_t UnixNowMs() {
    if (!IsVirtualTime()) {
        return RealUnixMs();
    }
    return gEpochUnixMs.load(std::memory_order_acquire) +
           static_cast<std::int64_t>(ThreadVirtualElapsedMs());
}

CalendarTime CalendarNow(bool local) {
    return CalendarTimeAt(UnixNowMs(), local);
}

}  // namespace

bool IsVirtualTime() {
    return gActiveScopes.load(std::memory_order_acquire) > 0 || VirtualTimeFromEnvironment();
}

std::uint64_t ThreadVirtualElapsedMs() {
    if (!IsVirtualTime()) {
        return 0;
    }
    return CurrentAdvance().elapsedMs;
}

std::uint64_t TotalVirtualSleptMs() {
    return IsVirtualTime() ? gTotalSleptMs.load(std::memory_order_acquire) : 0;
}

std::uint32_t ProcessClockMs() {
    const std::int64_t now = IsVirtualTime()
                                 ? gEpochSteadyMs.load(std::memory_order_acquire) +
                                       static_cast<std::int64_t>(ThreadVirtualElapsedMs())
                                 : RealSteadyMs();
    // Wraps after 49.7 days like the Windows tick count; callers subtract two readings.
    return static_cast<std::uint32_t>(now);
}

void SleepMs(std::uint32_t milliseconds) {
    if (IsVirtualTime()) {
        CurrentAdvance().elapsedMs += milliseconds;
        gTotalSleptMs.fetch_add(milliseconds, std::memory_order_acq_rel);
        // Let other threads run, so polling loops waiting on real work still make progress.
        std::this_thread::yield();
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

CalendarTime LocalCalendarTime() {
    return CalendarNow(true);
}

CalendarTime UtcCalendarTime() {
    return CalendarNow(false);
}

std::int64_t UnixTimeSeconds() {
    return UnixNowMs() / 1000;
}

VirtualTimeScope::VirtualTimeScope() {
    if (gActiveScopes.fetch_add(1, std::memory_order_acq_rel) == 0) {
        gTotalSleptMs.store(0, std::memory_order_release);
        gEpochSteadyMs.store(RealSteadyMs(), std::memory_order_release);
        gEpochUnixMs.store(RealUnixMs(), std::memory_order_release);
        gEpoch.fetch_add(1, std::memory_order_acq_rel);
    }
}

VirtualTimeScope::~VirtualTimeScope() {
    gActiveScopes.fetch_sub(1, std::memory_order_acq_rel);
}

namespace detail {

void AdoptThreadVirtualElapsedMs(std::uint64_t elapsedMs) {
    CurrentAdvance().elapsedMs = elapsedMs;
}

}  // namespace detail

}  // namespace platform
