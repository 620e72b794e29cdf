// The steps' stopwatch: a step notes when it starts (in m_ClockStart or a local), and reads the
// stopwatch for its time-outs and for the seconds of its closing line
// ("... Total take 1.234 sec.").
#pragma once

#include <cstdint>

#include "slot_engine/slot_context_fields.h"

// Reads the stopwatch started at `startMs`: m_ClockNow becomes now and m_ElapsedSec the seconds
// since the start, which are returned.
double ReadStepClock(SlotContextFields& fields, std::uint32_t startMs);

// The same from the slot's own start, m_ClockStart.
double ReadStepClock(SlotContextFields& fields);
