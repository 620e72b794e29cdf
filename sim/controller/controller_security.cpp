// The ATA security state machine: SECURITY SET PASSWORD (refused while frozen or locked),
// SECURITY ERASE PREPARE and SECURITY ERASE UNIT (with the password just set: the user data is
// erased, the password removed and the drive unlocked; the drive stays busy for the configured
// erase time), and the vendor command that lifts the frozen state.
#include <cstring>

#include "platform/clock.h"
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint32_t kPasswordOffset = 2;  // words 1-16 of the command block

bool Refused(const SecurityState& security) {
    return (security.word128 & (kSecurityFrozen | kSecurityLocked)) != 0;
}

void HandleSetPassword(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    SecurityState& security = drive.health.security;
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return;
    }
    if (Refused(security)) {
        outcome.Abort();
        return;
    }
    std::memcpy(security.password.data(), request.data + kPasswordOffset, security.password.size());
    security.word128 |= kSecurityEnabled;
    security.erasePrepared = false;
    ++security.passwordsSet;
}

void HandleErasePrepare(Controller& drive, const AtaRequest&, AtaOutcome& outcome) {
    SecurityState& security = drive.health.security;
    if ((security.word128 & kSecurityFrozen) != 0) {
        outcome.Abort();
        return;
    }
    security.erasePrepared = true;
}

void HandleEraseUnit(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    SecurityState& security = drive.health.security;
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return;
    }
    const bool passwordMatches =
        (security.word128 & kSecurityEnabled) == 0 ||
        std::memcmp(security.password.data(), request.data + kPasswordOffset,
                    security.password.size()) == 0;
    const bool prepared = security.erasePrepared;
    security.erasePrepared = false;
    if (!prepared || !passwordMatches || (security.word128 & kSecurityFrozen) != 0) {
        outcome.Abort();
        return;
    }
    drive.userData.Clear();
    security.password.fill(0);
    security.word128 &= static_cast<std::uint16_t>(~(kSecurityEnabled | kSecurityLocked));
    ++security.eraseCount;
    drive.busyUntilMs = platform::ProcessClockMs() + drive.config.securityEraseBusyMs;
}

void HandleUnlockFrozen(Controller& drive, const AtaRequest&, AtaOutcome&) {
    SecurityState& security = drive.health.security;
    ++security.vendorUnfreezes;
    if (!drive.config.securityStaysFrozen) {
        security.word128 &= static_cast<std::uint16_t>(~kSecurityFrozen);
    }
}

}  // namespace

void RegisterSecurityHandlers(AtaHandlerTable& table) {
    table.Add(0xF1, HandleSetPassword);
    table.Add(0xF3, HandleErasePrepare);
    table.Add(0xF4, HandleEraseUnit);
    table.AddVendor(kVendorWriteCommand, 0x05, HandleUnlockFrozen);
}

}  // namespace sim
