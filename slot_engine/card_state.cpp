// Card state and vendor unlock: card detect, the card-state read, the wait for ready with its one
// recovery, and the AP key. None of these writes the failure report except PollDeviceStatus; the
// caller decides whether a failure ends its step.
#include <algorithm>

#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/power_control_delay.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "tester_link/tester_command.h"

namespace {

constexpr char kCardDetectFail[] = "Issue Card Detect command Fail";
constexpr char kUnknownDetectState[] = "UnKnown Card Detect State";

}  // namespace

// Sends the AP key up to five times, pausing after each failed command; with 300 ms pauses a
// complete failure takes at least 1.5 s. Result 0 means the command failed and 2 that the device
// did not confirm the key.
bool CSlotDevice::DoSetAPKey(std::uint8_t verify, std::uint32_t retryDelayMs) {
    std::uint32_t result = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Any non-zero result ends the loop, so an unconfirmed key (2) is not retried here.
        result = m_Tester->SetAPKey(verify != 0);
        if (result != 0)
            break;
        WriteReport(platform::Format("Set AP Key retry = %d", attempt), true);
        platform::SleepMs(retryDelayMs);
    }
    if (result == 0)
        return FailStep("I_x01", "Issue Set AP key command Fail.", false);
    // With verify other than 1, an unconfirmed key still counts as success.
    if (verify == 1 && result == 2)
        return FailStep("I_x02", "AP-key NOT Enable by Device.", false);
    return true;
}

// Each attempt is a whole DoSetAPKey round of up to five commands, so 3 attempts can send 15. Zero
// attempts send nothing and return false.
bool CSlotDevice::DoSetAPKeyTries(std::uint8_t verify, int attempts, std::uint32_t pauseMs) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (DoSetAPKey(verify, 300)) {
            return true;
        }
        if (pauseMs > 0) {
            platform::SleepMs(pauseMs);
        }
    }
    return false;
}

// Returns 1 for a card, 4 or 5 as the detect state gives them, and 0 on failure. Each read that
// finds detection pending costs at least 400 ms. With reads at 0 the zeroed record falls through
// to the unknown-state failure.
std::int32_t CSlotDevice::DoCardDetect(std::uint32_t reads) {
    // Bytes 5 (detect state) and 7 (pending) are read in both modes.
    CardDetectRecord record{};
    for (std::uint32_t made = 0; made < reads; ++made) {
        if (!m_Tester->CardDetect(record.data(), record.size())) {
            FailStep("T_x07", kCardDetectFail, false);
            return 0;
        }
        platform::SleepMs(100);
        if (record[7] == 0)
            break;
        platform::SleepMs(300);
    }
    // State 1 counts only once detection has finished; 4 and 5 count only while it is still
    // pending after the last read.
    if (record[7] == 0) {
        if (record[5] == 1)
            return 1;
    } else if (record[5] == 4 || record[5] == 5) {
        return record[5];
    }
    FailStep("T_x07", kUnknownDetectState, false);
    return 0;
}

bool CSlotDevice::HoldsNoCard() const {
    return m_ErrorCode == "P_A01" || m_ErrorCode == "P_x01";
}

// Leaves the answer in m_CardRecord, cleared first so that a failed read does not leave an earlier
// card's bytes. The status word is high byte times 256 plus low byte: 0x12 and 0x34 give 0x1234.
// state and status stay untouched on failure.
bool CSlotDevice::GetCardState(std::uint8_t& state, std::uint32_t& status, std::uint8_t setError) {
    m_CardRecord.fill(0);
    if (!m_Tester->CardDetect(m_CardRecord.data(), m_CardRecord.size())) {
        if (setError == 1)
            FailStep("T_x07", kCardDetectFail, false);
        return false;
    }
    if (IsU2AMode()) {
        state = m_CardRecord[13];
        status = m_CardRecord[11] * 256u + m_CardRecord[10];
    } else {
        state = m_CardRecord[8];
        status = m_CardRecord[14] * 256u + m_CardRecord[13];
    }
    return true;
}

// Returns 1 when ready, 0 on failure and 2 on timeout. The time is checked after a state has been
// handled, so at least one read is made. A busy card (0xD0) matches no branch and is simply polled
// again.
std::int32_t CSlotDevice::WaitCardReady(std::uint8_t& state, double timeoutSec) {
    const std::uint8_t resetDelay = PowerOnDelayFor(*this, PowerDelayKind::kWaitReadyReset);
    const bool u2a = IsU2AMode();
    // One recovery per wait: an AP key for a locked card or a reset for a silent one.
    bool recovered = false;
    m_ClockStart = platform::ProcessClockMs();
    for (;;) {
        platform::SleepMs(300);
        std::uint32_t status = 0;
        if (!GetCardState(state, status, 1))
            return 0;

        if (state == kCardStateReady || (u2a && state == kCardStateLocked))
            return 1;
        if (state == kCardStateLocked) {
            // Still locked after the key was accepted: gives up without setting an error code,
            // which is left to the caller.
            if (recovered)
                return 0;
            if (!DoSetAPKey(1, 300))
                return 0;
            recovered = true;
        } else if (state == 0x00 || state == 0xFF) {
            if (recovered)
                return 0;
            // In U2A mode no reset is sent, yet the recovery is used up, so a second silent read
            // ends the wait.
            if (!u2a) {
                if (!m_Tester->PowerResetCard(resetDelay, 0, 0, m_IsBR6120)) {
                    FailStep("T_x02", "Issue Power Reset Card Command Failed", false);
                    return 0;
                }
                platform::SleepMs(2000);
            }
            recovered = true;
        }

        if (ReadStepClock(*this) > timeoutSec)
            return 2;
    }
}

bool CSlotDevice::PollDeviceStatus(std::uint32_t timeoutSec) {
    return WaitReadyOrFail(timeoutSec, true, "I_x24",
                           "Polling Device Status failed, State Is 0x%02x", "I_x87",
                           "Polling Device Status Timeout, Status=0x%02x");
}

// Makes up to 301 reads with 100 ms after each but the first, so an empty slot takes at least 30 s
// to fail. Only 0x50 passes; a locked card (0x51) does not. It uses its own record and leaves
// m_CardRecord alone.
bool CSlotDevice::DetectCardReady() {
    CardDetectRecord record{};
    for (int read = 0; read <= 300; ++read) {
        record.fill(0);
        if (!m_Tester->CardDetect(record.data(), record.size())) {
            return FailStep("T_x07", kCardDetectFail, false);
        }
        if (record[8] == kCardStateReady)
            return true;
        if (read > 0)
            platform::SleepMs(100);
    }
    return FailStep("P_x01", "Card Not Exist or detect Failed(check 300 times).", false);
}
