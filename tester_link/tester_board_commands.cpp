// Builders of the tester-board commands (power, card detect, current, voltage, DEVSLP line, USB
// page, firmware version). Most go to the tester board itself and are sent unchanged in U2A
// mode; the card detect and the DEVSLP controls reach the drive and are translated.
#include <cstring>

#include "platform/clock.h"
#include "tester_link/cdb_fields.h"
#include "tester_link/tester_command.h"

namespace {
constexpr std::uint32_t kAnswerLength = 16;
constexpr std::uint32_t kSatCardDetectLength = 14;  // the SAT ATA status return descriptor
constexpr std::uint32_t kTesterSettleMs = 100;
}  // namespace

bool CTesterCommand::ReadUSBPage(std::uint8_t* buffer, std::uint32_t length) {
    SetTunnelCDB({0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    // Clearing first makes bytes the answer does not fill read as zero instead of an earlier page.
    if (buffer != nullptr) {
        std::memset(buffer, 0, length);
    }
    return Send(InU2A::kAsIs, true, buffer, length);
}

bool CTesterCommand::GetTesterFWVersion(std::uint8_t* buffer) {
    SetTunnelCDB({0x50, 0x30, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    return Send(InU2A::kAsIs, true, buffer, kAnswerLength);
}

bool CTesterCommand::CardDetect(std::uint8_t* buffer, std::uint32_t length) {
    SetTunnelCDB({0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    // The bridge's answer has a fixed size, so the caller's length is replaced: a call with length
    // 16 asks for 14 bytes in U2A mode, and a call with a smaller length still needs a 14-byte
    // buffer.
    if (m_U2AMode) {
        length = kSatCardDetectLength;
    }
    return Send(InU2A::kTranslate, true, buffer, length);
}

// True needs both a send result of 0 and zeros in answer bytes 10 to 12. An answer with byte 11 =
// 4 gives false although the command itself went through.
bool CTesterCommand::AdjustCardVoltage(std::uint8_t voltageCode) {
    SetTunnelCDB({0x50, 0x18, voltageCode, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    std::uint8_t answer[kAnswerLength] = {};
    if (!Send(InU2A::kAsIs, true, answer, sizeof(answer))) {
        return false;
    }
    // The first three ATA output registers report an error of the adjustment.
    return answer[10] == 0 && answer[11] == 0 && answer[12] == 0;
}

bool CTesterCommand::GetMaxCurrent(std::uint8_t* buffer, std::uint32_t length) {
    SetTunnelCDB({0x50, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    return Send(InU2A::kAsIs, true, buffer, length);
}

bool CTesterCommand::GetCardCurrent(std::uint8_t* buffer, std::uint32_t length) {
    SetTunnelCDB({0x50, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    return Send(InU2A::kAsIs, true, buffer, length);
}

// Differs from GetMaxCurrent in the third byte, 1 instead of 0. The CDB is laid out before the
// mode check, so in U2A mode GetLastAPCommand shows this command though nothing was sent, next to
// the OS error of an earlier send.
bool CTesterCommand::ClearCurrentBuffer() {
    SetTunnelCDB({0x50, 0x24, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    if (m_U2AMode) {
        return true;  // a plain bridge has no current buffer
    }
    std::uint8_t answer[kAnswerLength] = {};
    return Send(InU2A::kAsIs, true, answer, sizeof(answer));
}

bool CTesterCommand::GetICFWName(std::uint8_t* buffer) {
    SetTunnelCDB({0x50, 0x60, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return Send(InU2A::kAsIs, true, buffer, kAnswerLength);
}

bool CTesterCommand::DisableDEVSLP(std::uint8_t value) {
    SetTunnelCDB({0x50, 0x05, value, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return Send(InU2A::kAsIs, true, nullptr, 0);
}

// Builds the same bytes as DisableDEVSLP. On a tester board the two are one command; in U2A mode
// this one passes through TranslateToSAT first.
bool CTesterCommand::DEVSLP_IO_Control(std::uint8_t value) {
    SetTunnelCDB({0x50, 0x05, value, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return Send(InU2A::kTranslate, true, nullptr, 0);
}

bool CTesterCommand::DEVSLP_SET_Feature(std::uint8_t value) {
    SetTunnelCDB({0x50, 0x06, value, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return Send(InU2A::kTranslate, true, nullptr, 0);
}

bool CTesterCommand::Power_Ground_Short(std::uint8_t* buffer, std::uint32_t length) {
    SetTunnelCDB({0x99, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    return Send(InU2A::kAsIs, true, buffer, length);
}

bool CTesterCommand::PowerResetTester(std::uint8_t mode) {
    SetTunnelCDB({0x90, 0x80, 0x00, mode, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    if (!Send(InU2A::kAsIs, false, nullptr, 0)) {
        return false;
    }
    // The wait follows only a send that worked and blocks the calling thread, so its next command
    // leaves about 100 ms after the reset.
    platform::SleepMs(kTesterSettleMs);
    return true;
}

bool CTesterCommand::PowerResetCard(std::uint8_t delay, std::uint8_t value,
                                    std::uint8_t switchBoard, bool flag) {
    SetTunnelCDB({0x85, delay, 0x00, value, switchBoard, 0x00, cdb::Flag(flag), 0x00, 0x00, 0x00});
    if (m_U2AMode) {
        return true;  // a plain bridge has no card power switch
    }
    return Send(InU2A::kAsIs, false, nullptr, 0);
}

bool CTesterCommand::PowerOnOff(std::uint8_t action, std::uint8_t delay, std::uint8_t voltageSelect,
                                std::uint8_t switchBoard) {
    // The list starts at CDB byte 2, so action lands in byte 3, delay in 4, voltageSelect in 5 and
    // switchBoard in 6. PowerResetCard has its delay in byte 3, so the two layouts are not
    // interchangeable.
    SetTunnelCDB({0x84, action, delay, voltageSelect, switchBoard, 0x00, 0x01, 0x00, 0x00, 0x00});
    return Send(InU2A::kAsIs, false, nullptr, 0);
}
