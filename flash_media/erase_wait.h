// The wait of an erase-all: its time-out and progress interval, chosen by the flash size and
// the channel count, and the two ways of waiting until the controller is done (the polled form
// and the card-state form), which move the progress bar as time passes.
#pragma once

#include <cstdint>

class CSlotDevice;
namespace platform {
class ProgressBar;
}

struct EraseTiming {
    double timeoutSeconds = 0;
    std::uint32_t intervalSeconds = 1;  // between progress advances

    static EraseTiming For(const CSlotDevice& device, std::int32_t progressSpan);
};

class EraseWait {
public:
    enum class Result { Done, AttemptFailed, StepFailed };

    EraseWait(CSlotDevice& device, std::uint8_t type, EraseTiming timing,
              platform::ProgressBar* progress, std::int32_t progressSpan);

    // Polled form, within one attempt: Done when the controller is ready with result 0,
    // AttemptFailed when ready with another result, StepFailed (reported) on a card-state read
    // failure or the time-out.
    Result Poll();
    // Card-state form after the accepted command: Done when ready, StepFailed (reported) on an
    // error state, a card-state read failure or the time-out.
    Result ByCardState();

private:
    // One pass that found the controller busy in `state`: the progress bar by the previous
    // pass's time, then this pass's time (and its line, when `writeLine`); false (reported) past
    // the time-out.
    bool BusyPass(double& previousSeconds, std::uint8_t state, bool writeLine);
    Result ReadFailed();

    CSlotDevice& m_Device;
    std::uint8_t m_Type;
    EraseTiming m_Timing;
    platform::ProgressBar* m_Progress;
    std::int32_t m_Span;
    std::uint32_t m_Advances = 0;
    std::int32_t m_UnitsAdded = 0;
};
