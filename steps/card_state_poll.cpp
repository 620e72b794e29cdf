/*
 * Each pass sleeps, reads the card state, asks the caller's predicate about it and only then looks
 * at the clock, so a drive found settled after the limit still counts as settled.
 */
#include "steps/card_state_poll.h"

#include "platform/clock.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"

namespace {

constexpr std::uint32_t kPollPauseMs = 300;

}  // namespace

CardPollEnd PollCardState(CSlotDevice& device, std::uint8_t setError, std::uint32_t startMs,
                          double timeoutSec, std::uint8_t& state,
                          const std::function<bool(std::uint8_t)>& settled) {
    for (;;) {
        platform::SleepMs(kPollPauseMs);
        std::uint32_t status = 0;
        if (!device.GetCardState(state, status, setError)) {
            return CardPollEnd::kUnread;
        }
        if (settled(state)) {
            return CardPollEnd::kSettled;
        }
        // Checked once per pass, so the wait can overrun the limit by one pause plus one read.
        if (ReadStepClock(device, startMs) > timeoutSec) {
            return CardPollEnd::kTimedOut;
        }
    }
}

bool IsFinalCardState(std::uint8_t state) {
    return state == 0x50 || state == 0x51 || state == 0x00 || state == 0xFF;
}
