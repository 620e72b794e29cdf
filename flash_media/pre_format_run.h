// The pieces of DoPreFormat (flash_media/pre_format.cpp): its two forms differ in the block they
// send, the texts of their failures and where their diagnostics go; the waits and the checks
// after the command are shared (flash_media/pre_format_wait.cpp).
#pragma once

#include <cstdint>

class CSlotDevice;
namespace platform {
class ProgressBar;
}

namespace preformat {

enum class Form { WriteInfo, RDT };

// The time-out in seconds by the flash size and the channel count.
double TimeoutSeconds(const CSlotDevice& device);

// The polled form's wait after an accepted command: true with `passed` when the controller came
// back ready (passed when its result byte is 0); false (reported) on a card-state read failure or
// the time-out.
bool Poll(CSlotDevice& device, Form form, double timeoutSec, bool& passed);
// The card-state form's wait: true when ready (0x50) or ended with an error (0x51, `endedOnError`);
// false (reported) on a failure state, a card-state read failure or the time-out. The bar moves
// one unit on each change of the busy state, never to `progressEnd`.
bool WaitByCardState(CSlotDevice& device, double timeoutSec, platform::ProgressBar* progress,
                     int progressEnd, bool& endedOnError);
// The lines that explain a refused or failed command, from a fresh card record.
void ReportCommandFailure(CSlotDevice& device, Form form);
// True when the controller reports no error condition and the wait did not end on 0x51;
// otherwise the condition's lines, the failure detail and "F_H07" (reported), false.
bool CheckErrorCondition(CSlotDevice& device, bool endedOnError);

// The result byte of the card record: the LBA low register (byte 12 from a tester, 7 from a
// bridge).
std::uint8_t ResultByte(const CSlotDevice& device);

}  // namespace preformat
