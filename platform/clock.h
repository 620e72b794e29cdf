// Time. ProcessClockMs is the station's process clock (milliseconds since program start, a
// steady clock: the C clock() measures CPU time on Linux). SleepMs is the Windows Sleep.
// LocalCalendarTime and UtcCalendarTime give what CTime and GetLocalTime/GetSystemTime give.
//
// Tests switch on virtual time: sleeps then return at once and advance the clock of the sleeping
// thread, so a step that waits 300 s runs in microseconds and a test can still read how long it
// waited.
//
// Virtual time in detail:
// - It is on while a VirtualTimeScope lives, or for the whole process when the environment
//   variable OXBEND_VIRTUAL_TIME is "1" (end-to-end runs).
// - Every thread has its own virtual clock: the real time at which virtual time began plus the
//   thread's advance. Only the thread's own sleeps (SleepMs) advance it; real time does not, so
//   a busy machine, a sanitizer or a debugger never moves a deadline. ProcessClockMs and the
//   calendar times read this clock, so a wait measured by the clock and a test that reads
//   ThreadVirtualElapsedMs always agree.
// - A wait that polls must sleep between polls: without a sleep its thread's clock stands still.
//   The simulated drives make a command take time only when told to (a slot's command latency).
// - A thread started by platform::Thread begins with its creator's advance, so a worker never
//   reads an earlier time than the one its creator read when starting it. Any other thread
//   begins at 0.
// - The first VirtualTimeScope (when none is alive) starts a new epoch: every thread's advance
//   and the total slept count start again from 0, so tests do not see each other's sleeps.
// - Waits on events and semaphores (platform/sync.h) wait for another thread's real work: they
//   use real time and do not move the virtual clock.
#pragma once

#include <cstdint>

namespace platform {

std::uint32_t ProcessClockMs();
void SleepMs(std::uint32_t milliseconds);

// Calendar time as SYSTEMTIME holds it: month 1-12, day 1-31, dayOfWeek 0 (Sunday) to 6.
struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    int dayOfWeek = 0;
};

CalendarTime LocalCalendarTime();
CalendarTime UtcCalendarTime();
// Seconds since 1970-01-01 UTC, what the C time() gives; the clock the calendar times read.
std::int64_t UnixTimeSeconds();

// Every back end defines: the calendar time of a moment (milliseconds since 1970-01-01 UTC, not
// negative) in the host's time zone (`local`) or in UTC.
CalendarTime CalendarTimeAt(std::int64_t unixMilliseconds, bool local);

// True while virtual time is on (a live VirtualTimeScope, or OXBEND_VIRTUAL_TIME=1).
bool IsVirtualTime();
// The calling thread's virtual advance in the current epoch (0 when virtual time is off).
std::uint64_t ThreadVirtualElapsedMs();
// Sum of all virtual sleeps of every thread in the current epoch.
std::uint64_t TotalVirtualSleptMs();

// Turns virtual time on for its lifetime. Scopes may nest and may live on any thread.
class VirtualTimeScope {
public:
    VirtualTimeScope();
    ~VirtualTimeScope();
    VirtualTimeScope(const VirtualTimeScope&) = delete;
    VirtualTimeScope& operator=(const VirtualTimeScope&) = delete;
};

namespace detail {
// Sets the calling thread's virtual advance; platform::Thread uses it to hand a new thread its
// creator's advance.
void AdoptThreadVirtualElapsedMs(std::uint64_t elapsedMs);
}  // namespace detail

}  // namespace platform
