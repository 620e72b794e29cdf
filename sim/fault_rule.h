// An injected fault: which command it hits, what goes wrong and how often.
//
// Text form (bench file key "FaultN", or FaultRule::Parse in tests):
//   <target> <action> [once | always | times=N]          (once when no count is given)
// target: any | ata:CC | ata:CC/FF (ATA command, and features = vendor sub-command) |
//         tester:CC | tester:CC/FF (08 F2 class byte and its byte 3) | cdb:HEX (raw CDB prefix)
// action: status=N (SCSI status) | oserror=N (OS error of the I/O control) |
//         answer[I]=V (the answer's byte I reads V) | timeout (the device stays silent for the
//         command's time-out, then the I/O control fails with error 121) | badlba=N (sector N of
//         the drive reads back corrupted from then on; the command itself runs normally) |
//         misdirect=N (the command, a write, puts its first sector N sectors after its LBA)
// Numbers take C prefixes (0x hex); the command bytes of a target are always hexadecimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What a command is, as far as fault targets tell commands apart.
struct CommandKey {
    enum class Kind { Ata, Tester, Other };
    Kind kind = Kind::Other;
    std::uint8_t code = 0;              // ATA command or tester class
    std::uint8_t sub = 0;               // ATA features (low byte) or tester byte 3
    const std::uint8_t* cdb = nullptr;  // the 16 CDB bytes as received
};

struct FaultRule {
    enum class Target { Any, Ata, Tester, Cdb };
    enum class Action { ScsiStatus, OsError, AnswerByte, Timeout, BadLba, Misdirect };

    Target target = Target::Any;
    std::uint8_t code = 0;
    std::optional<std::uint8_t> sub;
    std::vector<std::uint8_t> cdbPrefix;
    Action action = Action::ScsiStatus;
    std::uint32_t value = 0;
    std::uint32_t offset = 0;  // answer byte
    int remaining = 1;         // commands still to hit; -1 = every one

    bool Matches(const CommandKey& key) const;

    // Parses the text form. A text that is not a fault (bad words, or a status or OS error of 0,
    // which is success) gives nothing, with a reason for the user in `error`: check the result
    // before using it.
    static std::optional<FaultRule> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace sim
