// Steps that insist on the unlock key call it several times over, pausing after each failure.
#pragma once

#include <cstdint>

class CSlotDevice;

// DoSetAPKey with the answer check, up to `tries` times, `pauseMs` after each failed one. On
// failure the last try's id and message stay in the context.
bool SetAPKeyTries(CSlotDevice& device, int tries, std::uint32_t pauseMs);
