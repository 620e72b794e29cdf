// The wait after a command the drive works on by itself (security erase, SMART reset, DEVSLP):
// the card state read every 300 ms until the drive settles or the wait's limit has passed.
#pragma once

#include <cstdint>
#include <functional>

class CSlotDevice;

enum class CardPollEnd {
    kSettled,   // `settled` held for the last state read
    kUnread,    // the card state read failed; its id and message are set
    kTimedOut,  // `timeoutSec` passed since `startMs` with the drive not settled
};

// Reads the card state (`setError` as GetCardState takes it) every 300 ms into `state` until
// `settled(state)` holds or `timeoutSec` have passed since `startMs` on the step's stopwatch.
CardPollEnd PollCardState(CSlotDevice& device, std::uint8_t setError, std::uint32_t startMs,
                          double timeoutSec, std::uint8_t& state,
                          const std::function<bool(std::uint8_t)>& settled);

// True for the states that end a drive's own work: ready (0x50), and 0x51, 0x00 and 0xFF, each
// a failure.
bool IsFinalCardState(std::uint8_t state);
