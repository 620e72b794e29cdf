// The whole user area erased with the ATA security feature set: a frozen drive thawed with the
// controller's vendor command, a temporary user password set, SECURITY ERASE UNIT with it, the
// wait for the erase, and the security state checked afterwards.
#include <algorithm>
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/card_state_poll.h"
#include "steps/security_erase_password.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

// Masks for byte 256 of the identify sector, the low byte of word 128, where ATA reports the
// security status: bit 2 locked, bit 3 frozen, bit 4 password attempts used up.
constexpr std::uint8_t kLocked = 0x04;
constexpr std::uint8_t kFrozen = 0x08;
constexpr std::uint8_t kCountExpired = 0x10;
constexpr std::uint32_t kMinimumEraseSec = 300;

// Word 89 (bytes 178 and 179, low byte first) holds the drive's own erase estimate in units of two
// minutes, hence the factor 120. A word of 10 gives 1200 s; a word of 0 or 1 is raised to the 300
// s minimum.
std::uint32_t EraseTimeOutSec(const std::uint8_t* identify) {
    const std::uint32_t word89 = identify[178] | identify[179] << 8;
    return std::max(word89 * 120, kMinimumEraseSec);
}

}  // namespace

std::array<std::uint8_t, 32> LoadSecurityErasePassword() {
    const std::string text =
        ReadIniText(kMPToolSettingPath, mptool_setting::kSecurityErasePassword);
    // The array starts zeroed and the copy is bounded by both sizes, so a short text is not read
    // past its end and a long one does not run over the array.
    std::array<std::uint8_t, 32> password{};
    std::memcpy(password.data(), text.data(), std::min(text.size(), password.size()));
    return password;
}

bool CSlotDevice::DoSecurityErase() {
    const std::uint32_t start = platform::ProcessClockMs();
    std::uint8_t identify[512] = {};
    if (!m_Tester->IdentifyDevice(identify)) {
        return FailStep("I_U06", "Issue Identify command fail !!!");
    }
    // The limit comes from this first identify read; the later reads do not change it.
    const std::uint32_t timeOut = EraseTimeOutSec(identify);
    // A frozen drive rejects the set-password and erase commands, so the thaw has to come first.
    // The AP key is set before the vendor command.
    if ((identify[256] & kFrozen) != 0) {
        WriteReport("     Security Frozen !!!", true);
        if (!DoSetAPKey(0, 300)) {
            return FailCalledStep('U');
        }
        if (!m_Tester->Vendor_UnLock_Forzen()) {
            return FailStep("I_U73", "Issue Vendor_UnLock_Forzen Command Failed !!!");
        }
        WriteReport("     UnLock_Forzen done.", true);
        std::uint8_t again[512] = {};
        if (!m_Tester->IdentifyDevice(again)) {
            return FailStep("I_U06", "Issue Identify command fail !!!");
        }
        // The thaw is judged by a fresh identify read, not by the vendor command's return value.
        if ((again[256] & kFrozen) != 0) {
            return FailStep("P_U12", "Security Frozen again!!!");
        }
        // The locked and expired checks below must judge the state after the thaw, so the fresh
        // sector replaces the old one.
        std::memcpy(identify, again, sizeof identify);
        WriteReport("     Disable Forzen ok.", true);
    }
    if ((identify[256] & kLocked) != 0) {
        return FailStep("P_U13", "Security Lock !!!");
    }
    if ((identify[256] & kCountExpired) != 0) {
        return FailStep("P_U14", "Security Password count expired !!!");
    }

    // Word 0 = 0: user password, high security (set) and normal erase (erase).
    std::uint8_t block[512] = {};
    const std::array<std::uint8_t, 32> password = LoadSecurityErasePassword();
    // The password fills words 1 to 16, bytes 2 to 33. The same block goes to the set-password and
    // the erase command, so the drive is given back the password it has just stored.
    std::memcpy(block + 2, password.data(), password.size());
    const bool sent = m_Tester->SecuritySetPassword(block);
    if (!sent) {
        std::memset(block, 0, sizeof block);
        return FailStep("I_U74", "Issue SECURITY_SET_PASSWORD Command Failed !!!");
    }
    // ATA wants the prepare command directly before SECURITY ERASE UNIT; no other drive command
    // may be put between the two.
    if (!m_Tester->SecurityErasePrepare()) {
        std::memset(block, 0, sizeof block);
        return FailStep("I_U75", "Issue SECURITY_ERASE_PREPARE Command Failed !!!");
    }
    const bool erasing = m_Tester->SecurityEraseUnit(block);
    // The block is cleared before the result is looked at, so the success and failure paths both
    // leave it without the password.
    std::memset(block, 0, sizeof block);
    if (!erasing) {
        return FailStep("I_U76", "Issue SECURITY_ERASE_UNIT Command Failed !!!");
    }

    // The erase limit counts from here, while `start` keeps the entry time for the total in the
    // report.
    m_ClockStart = platform::ProcessClockMs();
    std::uint8_t state = 0;
    switch (PollCardState(*this, 1, m_ClockStart, timeOut, state, IsFinalCardState)) {
        case CardPollEnd::kUnread:
            // The id left by the failed read is kept; its generic x, if it has one, becomes this
            // step's letter U.
            return FailCalledStep('U');
        case CardPollEnd::kTimedOut:
            return FailStep("I_U76", "Security Erase Timeout");
        case CardPollEnd::kSettled:
            break;
    }
    // A settled state is not yet a success: 0x50 is ready without the error bit, 0x51 would be
    // ready with it.
    if (state != 0x50) {
        return FailStep("I_U76",
                        platform::Format("Security Erase Failed , Card State Is 0x%02X", state));
    }

    // A completed erase switches the drive's security off again, so the three status bits are read
    // once more before the step passes.
    if (!m_Tester->IdentifyDevice(identify)) {
        return FailStep("I_U06", "After Security Erase, Issue Identify command fail!!!");
    }
    if ((identify[256] & kFrozen) != 0) {
        return FailStep("P_U12", "After Security Erase, Security Frozen again!!!");
    }
    if ((identify[256] & kLocked) != 0) {
        return FailStep("P_U13", "After Security Erase, Security Lock !!!");
    }
    if ((identify[256] & kCountExpired) != 0) {
        return FailStep("P_U14", "After Security Erase, Security Password count expired !!!");
    }
    ReadStepClock(*this, start);
    WriteReport(platform::Format("Do Security Erase OK- Total take %.3f sec.", m_ElapsedSec));
    return true;
}
