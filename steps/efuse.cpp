// The controller's eFuses: the die identity and the UART and JTAG port states, and the cut that
// disables the ports. Step letter S for register failures.
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/controller_registers.h"
#include "tester_link/tester_command.h"

namespace {

// Reads the fuse state and die identity through controller registers, and cuts the two port fuses
// through a tester command. Register access is opened by writing 3 to kRegisterAccessEnable before
// the fuse registers are read, and closed by writing 0. Register data arrives in m_Buffer1K, so
// each value is copied out before the next read. The identity passes from its reader to its
// checker through the m_EFuse members. In both masks a set bit means the port is disabled.
constexpr std::uint32_t kUartDisabledBit = 1u << 1;
constexpr std::uint32_t kJtagDisabledBit = 1u << 0;

// One port fuse of the cut: its selector and its lines.
struct FusePort {
    // Handed to DoCut_EFuse to choose the fuse.
    std::uint8_t selector;
    const char* doLine;
    const char* doneLine;
    const char* retryLine;
    const char* failMessage;
    // Wait after the card reset, before the next pass of the cut loop.
    std::uint32_t retrySleepMs;
};

constexpr FusePort kUartFuse{0,
                             "     Do Cut UART...",
                             "     UART DISABLE",
                             "     DoCut_EFuse UART DISABLE Fail -> Rerty",
                             "issue DoCut_EFuse command failed_UART DISABLE !",
                             800};
constexpr FusePort kJtagFuse{1,
                             "     Do Cut JTAG...",
                             "     JTAG DISABLE",
                             "     DoCut_EFuse JTAG DISABLE Fail -> Rerty",
                             "issue DoCut_EFuse command failed_JTAG DISABLE !",
                             800};

// One controller register's value; a failed read has set its id and message.
bool ReadRegister(CSlotDevice& d, std::uint32_t address, std::uint8_t width, std::uint32_t& value) {
    // On failure value is left untouched, so callers must test the result before using it.
    if (!d.ReadControllerRegister(address, width)) {
        return false;
    }
    value = RegisterValue(d.m_Buffer1K);
    return true;
}

// The port states against what the caller asks for, UART first.
bool CheckPortStates(CSlotDevice& d, bool uartOff, bool jtagOff, bool uartDisabled,
                     bool jtagDisabled) {
    // uartDisabled is what the caller expects and uartOff what was read. The message names the
    // expected state, and a UART mismatch ends the check before JTAG is looked at.
    if (uartDisabled != uartOff) {
        return d.FailStep("M_D53", uartDisabled ? "UART Must be Disable" : "UART Must be Enable");
    }
    d.WriteReport("     Check UART information Pass.", true);
    if (jtagDisabled != jtagOff) {
        return d.FailStep("M_D53", jtagDisabled ? "JTAG Must be Disable" : "JTAG Must be Enable");
    }
    d.WriteReport("     Check JTAG information Pass.", true);
    return true;
}

// The trim-good-die fuse and the die identity (position on the wafer, wafer and lot) into the
// slot's eFuse fields, and the controller id line.
bool ReadControllerIdentity(CSlotDevice& d) {
    std::uint32_t fuses = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    if (!ReadRegister(d, kRegisterFuseState, 4, fuses)) {
        return d.FailCalledStep('S');
    }
    // Bit 16 alone: a fuse word of 0x00010002 gives 1 here.
    d.m_EFuseTrimGoodDie = static_cast<std::int32_t>((fuses >> 16) & 1);
    d.WriteReport(platform::Format("    Trim good die : %02x", d.m_EFuseTrimGoodDie), true);
    // Both words are read before any field is stored, because lot ID 2 spans them.
    if (!ReadRegister(d, kRegisterDieIdentity1, 4, first) ||
        !ReadRegister(d, kRegisterIcVersion, 4, second)) {
        return d.FailCalledStep('S');
    }
    // The fields are packed from bit 0 upward. For example, first = 0x81086185 gives Y 5, X 6,
    // wafer 3, lot ID 4 = 2 and lot ID 3 = 1.
    d.m_EFuseYCoordination = static_cast<std::int32_t>(first & 0x3F);
    d.m_EFuseXCoordination = static_cast<std::int32_t>((first >> 6) & 0x7F);
    d.m_EFuseWaferId = static_cast<std::int32_t>((first >> 13) & 0x1F);
    d.m_EFuseLotId4 = static_cast<std::int32_t>((first >> 18) & 0x3F);
    d.m_EFuseLotId3 = static_cast<std::int32_t>((first >> 24) & 0x3F);
    // The two low bits come from the top of first and the four high bits from the bottom of
    // second. With the same first and second = 0x73, that is 2 | (3 << 2) = 14, and lot ID 1 is 7.
    d.m_EFuseLotId2 = static_cast<std::int32_t>(((first >> 30) & 0x03) | ((second & 0x0F) << 2));
    d.m_EFuseLotId1 = static_cast<std::int32_t>((second >> 4) & 0x3F);
    d.WriteReport(
        platform::Format("Get Controller ID : %02X_%02X_%02X_%02X_%02X_%02X_%02X",
                         d.m_EFuseYCoordination, d.m_EFuseXCoordination, d.m_EFuseWaferId,
                         d.m_EFuseLotId4, d.m_EFuseLotId3, d.m_EFuseLotId2, d.m_EFuseLotId1),
        true);
    return true;
}

// Every identity field shown; a controller after version 1 must be a trimmed good die, and no
// field may be zero. The register access is closed again after.
bool CheckControllerIdentity(CSlotDevice& d) {
    struct Field {
        const char* line;
        const char* mustNotBeZero;
        std::int32_t value;
    };
    // The values are copied here, so ReadControllerIdentity must have run before. The trim bit is
    // left out of the table because zero is allowed for it up to version 1.
    const Field fields[] = {
        {"    Y Coordination : %02x", "Y Coordination Must not be zero %02x",
         d.m_EFuseYCoordination},
        {"    X Coordination : %02x", "X Coordination Must not be zero %02x",
         d.m_EFuseXCoordination},
        {"    Wafer ID : %02x", "Wafer ID Must not be zero %02x", d.m_EFuseWaferId},
        {"    Lot ID 4 : %02x", "Lot ID 4 Must not be zero %02x", d.m_EFuseLotId4},
        {"    Lot ID 3 : %02x", "Lot ID 3 Must not be zero %02x", d.m_EFuseLotId3},
        {"    Lot ID 2 : %02x", "Lot ID 2 Must not be zero %02x", d.m_EFuseLotId2},
        {"    Lot ID 1 : %02x", "Lot ID 1 Must not be zero %02x", d.m_EFuseLotId1},
    };
    d.WriteReport(platform::Format("    Trim good die : %02x", d.m_EFuseTrimGoodDie), true);
    // All fields are reported before any is judged, so a rejected drive still has its whole
    // identity in the report.
    for (const Field& field : fields) {
        d.WriteReport(platform::Format(field.line, field.value), true);
    }
    std::uint32_t ctl = 0;
    if (!ReadRegister(d, kRegisterCtlVersion, 1, ctl)) {
        return d.FailCalledStep('S');
    }
    const std::uint32_t ctlVersion = ctl & 0xFF;
    d.WriteReport(platform::Format("    CTL Version : %02x", ctlVersion), true);
    // Version 2 with a trim bit of 0 fails, while version 1 with the same bit goes on to the zero
    // checks.
    if (ctlVersion > 1 && d.m_EFuseTrimGoodDie != 1) {
        return d.FailStep("M_D52",
                          platform::Format("Trim good die Must be one %02x", d.m_EFuseTrimGoodDie));
    }
    for (const Field& field : fields) {
        // The first zero field in table order ends the check.
        if (field.value == 0) {
            return d.FailStep("M_D52", platform::Format(field.mustNotBeZero, field.value));
        }
    }
    if (!d.WriteControllerRegister(kRegisterAccessEnable, 0, 4)) {
        return d.FailCalledStep('S');
    }
    return true;
}

}  // namespace

// Mode 1 only checks the port states; otherwise the die identity is read, and checked unless
// `quiet`.
bool CSlotDevice::CheckEFuseInfo(std::int32_t mode, bool quiet, bool uartDisabled,
                                 bool jtagDisabled) {
    // Starting point for the elapsed time that is reported at the end.
    m_ClockStart = platform::ProcessClockMs();
    if (!WriteControllerRegister(kRegisterAccessEnable, 3, 4)) {
        return FailCalledStep('S');
    }
    WriteReport("eFuse Info");
    std::uint32_t fuses = 0;
    if (!ReadRegister(*this, kRegisterFuseState, 4, fuses)) {
        return FailCalledStep('S');
    }
    // A fuse word of 0x2 means UART disabled and JTAG still enabled.
    const bool uartOff = (fuses & kUartDisabledBit) != 0;
    const bool jtagOff = (fuses & kJtagDisabledBit) != 0;
    if (!quiet) {
        WriteReport(uartOff ? "    UART : Disable" : "    UART : Enable", true);
        WriteReport(jtagOff ? "    JTAG : Disable" : "    JTAG : Enable", true);
    }
    if (mode == 1) {
        return CheckPortStates(*this, uartOff, jtagOff, uartDisabled, jtagDisabled);
    }
    // The order matters, as the check works on the fields just stored. Quiet skips the check, but
    // the reader still writes its own report lines.
    if (!ReadControllerIdentity(*this) || (!quiet && !CheckControllerIdentity(*this))) {
        return false;
    }
    ReadStepClock(*this);
    WriteReport(platform::Format("Check eFuse OK, Total take %.3f sec.", m_ElapsedSec));
    return true;
}

// Loops until no requested cut is left to do, restarting the card after a failed cut command. The
// third parameter is ignored.
bool CSlotDevice::CutEFuse(bool cutUart, bool cutJtag, bool) {
    // The AES-function fuse is never cut: no register tells whether that function is still
    // enabled, and no caller asks for it.
    int restarts = 0;
    // Filled in only for the BR6120; otherwise both stay false, so neither cut is attempted.
    bool uartEnabled = false;
    bool jtagEnabled = false;
    for (;;) {
        WriteReport("Current eFuse Info:", true);
        if (m_IsBR6120) {
            if (!WriteControllerRegister(kRegisterAccessEnable, 3, 4) ||
                !ReadControllerRegister(kRegisterFuseState, 4)) {
                return FailCalledStep('S');
            }
            // Read afresh on each pass, so a port that already shows as disabled after a restart
            // is not cut again.
            const std::uint32_t fuses = RegisterValue(m_Buffer1K);
            uartEnabled = (fuses & kUartDisabledBit) == 0;
            jtagEnabled = (fuses & kJtagDisabledBit) == 0;
            WriteReport(uartEnabled ? "    UART : Enable" : "    UART : Disable", true);
            WriteReport(jtagEnabled ? "    JTAG : Enable" : "    JTAG : Disable", true);
            if (!WriteControllerRegister(kRegisterAccessEnable, 0, 4)) {
                return FailCalledStep('S');
            }
        }
        // 1 cut, 0 restart, -1 fail.
        const auto cut = [&](const FusePort& port) {
            WriteReport(port.doLine, true);
            // Done before each cut command; a failure here ends the step without a retry.
            if (!DoSetAPKey(1, 300)) {
                return -1;
            }
            if (m_Tester->DoCut_EFuse(port.selector, 1)) {
                platform::SleepMs(50);
                WriteReport(port.doneLine, true);
                return 1;
            }
            // The count is shared by both fuses and lasts across passes. Two failed UART cuts
            // leave one restart for JTAG, and the fourth failure in total ends the step.
            if (restarts >= 3) {
                FailStep("T_x18", port.failMessage);
                return -1;
            }
            ++restarts;
            WriteReport(port.retryLine, true);
            if (!DoResetCard(1)) {
                return -1;
            }
            platform::SleepMs(port.retrySleepMs);
            return 0;
        };
        // Starts as done, so the loop ends when there is nothing to cut.
        int outcome = 1;
        if (uartEnabled && cutUart) {
            outcome = cut(kUartFuse);
        }
        // JTAG is tried only when UART was cut or needed no cut; after a restart the fuses must be
        // read again first.
        if (outcome == 1 && jtagEnabled && cutJtag) {
            outcome = cut(kJtagFuse);
        }
        if (outcome < 0) {
            return false;
        }
        if (outcome == 1) {
            break;
        }
    }
    WriteReport("Do Cut_EFuse Pass.");
    return true;
}
