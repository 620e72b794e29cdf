/*
 * Turns clock milliseconds into seconds since a start. Both overloads overwrite the same two
 * fields, so the latest reading replaces any earlier one.
 */
#include "slot_engine/step_stopwatch.h"

#include "platform/clock.h"

double ReadStepClock(SlotContextFields& fields, std::uint32_t startMs) {
    fields.m_ClockNow = platform::ProcessClockMs();
    fields.m_ElapsedSec = (fields.m_ClockNow - startMs) / 1000.0;
    return fields.m_ElapsedSec;
}

double ReadStepClock(SlotContextFields& fields) {
    return ReadStepClock(fields, fields.m_ClockStart);
}
