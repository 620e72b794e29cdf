/*
 * Works out how long an erase may take and watches the controller until it finishes, fails or runs
 * out of time. The timing is computed first and given to the wait object, whose two loops sleep,
 * read the card state and judge it. A busy state goes through a shared pass that moves the
 * progress bar, updates the slot's elapsed time and checks the time-out. Both loops restart the
 * slot's m_ClockStart, so a caller that needs a longer measurement must keep its own start.
 */
#include "flash_media/erase_wait.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint8_t kStateReady = 0x50;
constexpr std::uint8_t kStateError = 0x51;
constexpr std::int32_t kUnitsPerAdvance = 5;
constexpr double kEraseAllStationTimeout = 3200;
constexpr std::int32_t kEraseAllStation = 0;

// Channel factor of the time-out.
std::uint32_t ChannelFactor(std::uint32_t channels) {
    // Fewer channels give a longer time-out; any count other than 4, 2 or 1 gets the smallest
    // factor.
    switch (channels) {
        case 4:
            return 4;
        case 2:
            return 5;
        case 1:
            return 6;
        default:
            return 3;
    }
}

// Time-out base by flash size: 30 s up to 32 GB, doubling with each doubling of the size.
std::uint32_t TimeoutBase(std::uint32_t physicalSize) {
    std::uint32_t base = 30;
    // A size equal to a limit stays in the lower step: 65536 exceeds 32768 but not 65536, so the
    // base is 60. The last limit allows six doublings, which caps the base at 1920.
    for (std::uint32_t limit = 32768; limit <= 1048576 && physicalSize > limit; limit *= 2) {
        base *= 2;
    }
    return base;
}

}  // namespace

EraseTiming EraseTiming::For(const CSlotDevice& device, std::int32_t progressSpan) {
    const std::uint32_t k = ChannelFactor(device.m_ChannelCount);
    const std::uint32_t base = TimeoutBase(device.m_PhysicalSize);
    // One step per five units of the span; the minimum of 1 keeps a short span from causing a
    // division by zero below.
    const std::uint32_t steps = static_cast<std::uint32_t>(std::max(progressSpan / 5, 1));
    EraseTiming timing;
    // Station 0 gets the fixed time-out whatever the flash size; its progress interval is still
    // computed from size and channels.
    timing.timeoutSeconds = device.m_StationNumber == kEraseAllStation
                                ? kEraseAllStationTimeout
                                : static_cast<double>(base * k);
    // The advances are spread over half of base * k. With base 60, k 4 and a span of 20 there are
    // 4 steps, so 30 * 4 / 4 gives one advance every 30 s. The minimum of 1 prevents a zero
    // interval, which would advance on every pass.
    timing.intervalSeconds = std::max<std::uint32_t>(base / 2 * k / steps, 1);
    return timing;
}

EraseWait::EraseWait(CSlotDevice& device, std::uint8_t type, EraseTiming timing,
                     platform::ProgressBar* progress, std::int32_t progressSpan)
    : m_Device(device),
      m_Type(type),
      m_Timing(timing),
      m_Progress(progress),
      m_Span(progressSpan) {}

EraseWait::Result EraseWait::ReadFailed() {
    m_Device.FailCalledStep('E');
    return Result::StepFailed;
}

bool EraseWait::BusyPass(double& previousSeconds, std::uint8_t state, bool writeLine) {
    // The time is cut to whole seconds and at most one advance is made per pass. With an interval
    // of 30 the thresholds are 30, 60, 90 and so on.
    if (static_cast<std::uint32_t>(previousSeconds) >=
        m_Timing.intervalSeconds * (m_Advances + 1)) {
        ++m_Advances;
        m_UnitsAdded += kUnitsPerAdvance;
        // The units are counted even when the bar stays put. A span of 12 moves it at 5 and 10
        // units but not at 15.
        if (m_UnitsAdded <= m_Span && m_Progress != nullptr) {
            m_Progress->SetPos(m_Progress->GetPos() + kUnitsPerAdvance);
        }
    }
    // This refreshes m_ElapsedSec, which the line and the time-out test below both read.
    ReadStepClock(m_Device);
    previousSeconds = m_Device.m_ElapsedSec;
    if (writeLine) {
        m_Device.WriteReport(
            platform::Format("     %.3f sec. status:0x%02x", m_Device.m_ElapsedSec, state), true);
    }
    // The callers test for the ready state before coming here, so an erase found finished after
    // the limit still counts as done.
    if (m_Device.m_ElapsedSec > m_Timing.timeoutSeconds) {
        m_Device.FailStep("F_E04", "EraseAllBlock Timeout");
        return false;
    }
    return true;
}

EraseWait::Result EraseWait::Poll() {
    // Restarting the clock here gives every retried attempt the full time-out.
    m_Device.m_ClockStart = platform::ProcessClockMs();
    double previousSeconds = 0;
    for (;;) {
        platform::SleepMs(1000);
        m_Device.m_Tester->PollingStatus();  // its answer tells nothing
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        if (!m_Device.GetCardState(state, status, 1)) {
            return ReadFailed();
        }
        // The erase's result byte: the LBA low register of the card record.
        const std::uint8_t result = m_Device.m_CardRecord[m_Device.IsU2AMode() ? 7 : 12];
        if (state == kStateReady) {
            // A nonzero result is not reported here, because the caller may still try again.
            return result == 0 ? Result::Done : Result::AttemptFailed;
        }
        // Any state other than 0x50 is treated as busy in this form and ends only with a change of
        // state or the time-out.
        if (!BusyPass(previousSeconds, state, true)) {
            return Result::StepFailed;
        }
    }
}

EraseWait::Result EraseWait::ByCardState() {
    m_Device.m_ClockStart = platform::ProcessClockMs();
    double previousSeconds = 0;
    for (;;) {
        platform::SleepMs(300);
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        if (!m_Device.GetCardState(state, status, 1)) {
            return ReadFailed();
        }
        switch (state) {
            case kStateReady:
                return Result::Done;
            case kStateError:
                // The type byte only picks the wording; the failure code is the same for a table
                // build and an erase.
                m_Device.FailStep("F_E03", (m_Type & 0x10) != 0
                                               ? "Build Bad Block Table Failed , Card State Is 0x51"
                                               : "EraseAllBlock Failed , Card State Is 0x51");
                return Result::StepFailed;
            case 0x00:
                m_Device.FailStep("F_E03", "EraseAllBlock Fail , Card State Is 0x00");
                return Result::StepFailed;
            case 0xFF:
                m_Device.FailStep("F_E03", "EraseAllBlock Fail , Card State Is 0xFF");
                return Result::StepFailed;
            default:
                break;
        }
        // This loop passes about three times a second and writes no line for a busy pass.
        if (!BusyPass(previousSeconds, state, false)) {
            return Result::StepFailed;
        }
    }
}
