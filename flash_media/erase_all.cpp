// Erase-all and its relatives (build the bad-block table, full erase, temporary scan, keep the
// reserved table), chosen by the erase type byte: the command with its retries, the wait until
// the controller is done (polled or by card state) and the way back into vendor mode.
#include "flash_media/erase_wait.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr int kTries = 5;
constexpr std::uint8_t kBuildTableBit = 0x10;
constexpr std::uint8_t kEraseKeepVendorMode = 0x21;

// The table bit is tested first, so a type such as 0x11 reports a table build whatever its low
// bits say. Each text must take the type and then the seconds, since the caller passes them in
// that order.
const char* SuccessFormat(std::uint8_t type) {
    if ((type & kBuildTableBit) != 0) {
        return "Build Bad Block Table OK(%02x)- Total take %.3f sec.";
    }
    switch (type) {
        case 0x09:
            return "Full Erase All Block OK(%02x)- Total take %.3f sec.";
        case 0x04:
        case 0x0D:
            return "Temp Scan OK(%02x)- Total take %.3f sec.";
        case 0x01:
            return "Keep RUT OK(%02x)- Total take %.3f sec.";
        default:
            return "Erase All Block OK(%02x)- Total take %.3f sec.";
    }
}

}  // namespace

bool CSlotDevice::DoEraseAllBlock(std::uint8_t type, bool skipJumpToBoot,
                                  platform::ProgressBar* progress, std::int32_t progressSpan,
                                  bool poll) {
    WriteReport(platform::Format("Do EraseAll Block, Type=0x%02x", type), true);
    const std::uint32_t stepStart = platform::ProcessClockMs();
    // One wait object serves all attempts, so its count of progress advances carries over a retry
    // and the bar never gains more than the span in total.
    EraseWait wait(*this, type, EraseTiming::For(*this, progressSpan), progress, progressSpan);

    if (!DoSetAPKeyTries(1, kTries, 300)) {
        return FailCalledStep('E', "Issue AP_Key Command Failed, before EraseAllBlock Command.");
    }

    bool erased = false;
    // In the polled form an accepted command is not yet a success: the result of Poll replaces
    // `erased`. AttemptFailed leads to another try, while StepFailed leaves at once because it has
    // already been reported.
    for (int attempt = 0; attempt < kTries && !erased; ++attempt) {
        erased = m_Tester->EraseAllBlock(type, poll);
        if (erased && poll) {
            const EraseWait::Result result = wait.Poll();
            if (result == EraseWait::Result::StepFailed) {
                return false;
            }
            erased = result == EraseWait::Result::Done;
        }
        // No retry line follows the last attempt, so five failures write four of them.
        if (!erased && attempt < kTries - 1) {
            WriteReport("Erase all block - Retry!!", true);
        }
    }
    if (!erased) {
        return FailStep("F_E03",
                        platform::Format("Issue EraseAllBlock Command Failed, Mode=0x%02x", type));
    }
    // Without polling the loop has only got the command accepted. The wait comes once after it, so
    // an error state seen here ends the step without a retry.
    if (!poll && wait.ByCardState() != EraseWait::Result::Done) {
        return false;
    }

    // Types with bit 0x10, and type 0x21, skip this whole block. For the others skipJumpToBoot
    // drops only the jump; the key is still requested.
    if ((type & kBuildTableBit) == 0 && type != kEraseKeepVendorMode) {
        if (!skipJumpToBoot && !DoJumpToBoot()) {
            return FailCalledStep('E', "After Erase All, Jump to Boot Code Failed !!");
        }
        if (!DoSetAPKeyTries(0, 2, 300)) {
            return FailCalledStep('E', "AP-Key Failed, after EarseAll-ISPJump.");
        }
    }

    platform::SleepMs(200);
    // The waits restart m_ClockStart, so the step's own start is passed to get a total that
    // includes retries and the return to vendor mode.
    ReadStepClock(*this, stepStart);
    WriteReport(platform::Format(SuccessFormat(type), type, m_ElapsedSec));
    return true;
}
