// The waits of the pre-format and what it reports when the controller refuses or fails it.
#include "flash_media/pre_format_run.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "tester_link/tester_command.h"

namespace preformat {
namespace {

constexpr std::uint8_t kStateReady = 0x50;
constexpr std::uint8_t kStateError = 0x51;
// A first busy state of 0xD0 therefore does not move the bar, while any other one does.
constexpr std::uint8_t kStateBusyBefore = 0xD0;  // what the first pass compares with

// One line per error-condition bit, after a failed command (by form) and in the condition report.
struct ConditionText {
    const char* writeInfo;
    const char* rdt;
    const char* condition;
};
// The row number is the bit number, so the order must not change. A result of 0x22 has bits 1 and
// 5 set and selects the ECC error and the Load CMD rows.
constexpr ConditionText kConditionTexts[8] = {
    {"Erase page- not finding good block but get an empty page.",
     "Erase page- not finding good block but get an empty page.",
     "   Erase page, not finding good block but get an empty page"},
    {"ECC Status- ECC error.", "ECC Status- ECC error.", "   ECC error"},
    {"L4K fail- L4K compare fail.", "L4K fail- L4K compare fail.", "   L4K compare fail"},
    {"BBT block- error occur when executing BBT block.",
     "BBT block- error occur when executing DBT block.", "   error occur when executing BBT block"},
    {"Program CMD fail- occur error when Program CMD.",
     "Program CMD fail- occur error when Program CMD.", "   occur error when Program CMD"},
    {"Load CMD fail- occur error when Load CMD.", "Load CMD fail- occur error when Load CMD.",
     "   occur error when Load CMD"},
    {"Erase CMD fail-\toccur error when Erase CMD.", "Erase CMD fail-\toccur error when Erase CMD.",
     "   occur error when Erase CMD"},
    {"find system blk fail- not enough good blk.", "find system blk fail- not enough good blk.",
     "   find system block fail, not enough good block"},
};

// The seconds since m_ClockStart into the slot stopwatch.
double Elapsed(CSlotDevice& device) {
    return ReadStepClock(device);
}

}  // namespace

std::uint8_t ResultByte(const CSlotDevice& device) {
    return device.m_CardRecord[device.IsU2AMode() ? 7 : 12];
}

double TimeoutSeconds(const CSlotDevice& device) {
    // More than four channels keep the factor 1, exactly four get 2, and fewer get 3.
    double factor = 1;
    if (device.m_ChannelCount == 4) {
        factor = 2;
    } else if (device.m_ChannelCount < 4) {
        factor = 3;
    }
    double base = 20;
    // Each limit the size exceeds doubles the base: 65536 passes 16384 and 32768, giving 80, and
    // with four channels 160 s. Six doublings at most cap the base at 1280 and the result at 3840
    // s.
    for (std::uint32_t limit = 16384; limit <= 524288 && device.m_PhysicalSize > limit;
         limit *= 2) {
        base *= 2;
    }
    return base * factor;
}

bool Poll(CSlotDevice& device, Form form, double timeoutSec, bool& passed) {
    const bool writeInfo = form == Form::WriteInfo;
    if (writeInfo) {
        device.WriteReport("PreFormat Polling Status:", true);
    }
    // The limit counts from here, not from the start of the step, so time spent on the key or the
    // command does not use it up.
    device.m_ClockStart = platform::ProcessClockMs();
    for (;;) {
        platform::SleepMs(1000);
        device.m_Tester->PollingStatus();  // its answer tells nothing
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        if (!device.GetCardState(state, status, 1)) {
            return device.FailCalledStep('H');
        }
        // The byte comes from the record just read by GetCardState, so it must be taken after that
        // call. While the controller is busy it is only logged.
        const std::uint8_t result = ResultByte(device);
        if (writeInfo) {
            device.WriteReport(
                platform::Format("     status:0x%02x, ErrorCase:0x%02x", state, result), true);
        }
        if (state == kStateReady) {
            // A nonzero result still returns true: the wait itself succeeded, and the caller
            // reports the refusal through `passed`.
            passed = result == 0;
            if (writeInfo) {
                device.WriteReport("PreFormat Polling end.", true);
            }
            return true;
        }
        // Elapsed, called while this line is built, is also what refreshes m_ElapsedSec for the
        // test below. Without this line the time-out would compare a stale value.
        device.WriteReport(platform::Format("     %.3f sec. status:0x%02x", Elapsed(device), state),
                           true);
        if (device.m_ElapsedSec > timeoutSec) {
            return device.FailStep("F_H08",
                                   writeInfo ? "PreFormat Timeout" : "Pretest Flash Timeout");
        }
    }
}

bool WaitByCardState(CSlotDevice& device, double timeoutSec, platform::ProgressBar* progress,
                     int progressEnd, bool& endedOnError) {
    device.m_ClockStart = platform::ProcessClockMs();
    std::uint8_t previous = kStateBusyBefore;
    for (;;) {
        platform::SleepMs(500);
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        if (!device.GetCardState(state, status, 1)) {
            return device.FailCalledStep('H');
        }
        // 0x51 ends the wait as a success of the wait alone. The flag carries the error on to
        // CheckErrorCondition, which can then list the condition bits before failing the step.
        if (state == kStateReady || state == kStateError) {
            endedOnError = state == kStateError;
            return true;
        }
        // These two states end the step at once instead of being waited out as busy.
        if (state == 0x00 || state == 0xFF) {
            return device.FailStep("F_H07",
                                   platform::Format("Pretest Fail , Card State Is 0x%02X", state));
        }
        // Only a change of state moves the bar: 0xD0, 0xD1, 0xD1, 0xD2 adds two units. The test
        // precedes the step of one, so the bar can reach progressEnd but not pass it.
        if (state != previous && progress != nullptr && progress->GetPos() < progressEnd) {
            progress->SetPos(progress->GetPos() + 1);
        }
        previous = state;
        // Ready and error states were handled above, so the time-out applies only to a controller
        // still busy.
        if (Elapsed(device) > timeoutSec) {
            return device.FailStep("F_H08", "Pretest Flash Timeout");
        }
    }
}

void ReportCommandFailure(CSlotDevice& device, Form form) {
    std::uint8_t state = 0;
    std::uint32_t status = 0;
    // The call is made for the card record it refreshes; the state and status it returns are not
    // used here.
    device.GetCardState(state, status, 0);
    const CardDetectRecord& record = device.m_CardRecord;
    if (form == Form::WriteInfo) {
        // The WriteInfo form alone dumps the whole record, as hexadecimal bytes on one line.
        std::string line;
        for (const std::uint8_t byte : record) {
            line += platform::Format("0x%02x, ", byte);
        }
        device.WriteReport(line, true);
    }
    // The tester's record positions, also behind a bridge.
    if (record[12] == 0xFF) {
        device.WriteReport("GoodBlock Not enough !!!", true);
    } else {
        device.WriteReport(platform::Format("CE=0x%02x, Error Case=0x%02x", record[11], record[12]),
                           true);
    }
    for (int bit = 0; bit < 8; ++bit) {
        // The shift binds tighter than the mask, so this tests one bit per round, lowest first.
        if ((record[12] >> bit & 1) != 0) {
            const ConditionText& text = kConditionTexts[bit];
            device.WriteReport(form == Form::WriteInfo ? text.writeInfo : text.rdt, true);
        }
    }
}

bool CheckErrorCondition(CSlotDevice& device, bool endedOnError) {
    std::uint8_t state = 0;
    std::uint32_t status = 0;
    // The record is read again, so the result judged here is newer than the one the wait saw.
    device.GetCardState(state, status, 0);
    const std::uint8_t result = ResultByte(device);
    // Both signs must be clear. A wait that ended on 0x51 with a result of 0 still fails, then
    // with no condition line and 0x00 as the detail.
    if (result == 0 && !endedOnError) {
        return true;
    }
    for (int bit = 0; bit < 8; ++bit) {
        if ((result >> bit & 1) != 0) {
            device.WriteReport(kConditionTexts[bit].condition, true);
        }
    }
    device.WriteReport(platform::Format("CE Index=0x%x, Unit Index=0x%x", device.m_CardRecord[13],
                                        device.m_CardRecord[14]),
                       true);
    // The detail is set before FailStep, so it is in place when the failure is reported, and the
    // message repeats it: a result of 0x22 gives the text "0x22" in both.
    device.m_HasFailDetail = true;
    device.m_FailDetail = platform::Format("0x%02x", result);
    return device.FailStep(
        "F_H07",
        platform::Format("Issue PreFormat-WriteInfoBlock Command Failed , ErrorCondition= %s ",
                         device.m_FailDetail.c_str()));
}

}  // namespace preformat
