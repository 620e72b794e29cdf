// Time. ProcessClockMs is the process clock of the Parts (milliseconds since program start, a
// steady clock: the C clock() measures CPU time on Linux). SleepMs is the Windows Sleep.
//
// Tests switch on virtual time: sleeps then return at once and advance the clock of the sleeping
// thread, so a step that waits 300 s runs in microseconds and a test can still read how long it
// waited.
#pragma once

#include <cstdint>

namespace platform {

std::uint32_t ProcessClockMs();
void SleepMs(std::uint32_t milliseconds);

}  // namespace platform
