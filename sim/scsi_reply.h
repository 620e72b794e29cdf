// What a simulated tester or bridge answers at the SCSI level: the status byte and the sense
// data. A failed ATA command comes back as CHECK CONDITION, ABORTED COMMAND, with the SAT ATA
// Status Return descriptor in descriptor-format sense.
#pragma once

#include <cstdint>

#include "platform/device_io.h"
#include "sim/controller/ata_request.h"

namespace sim {

enum : std::uint8_t {
    kScsiGood = 0x00,
    kScsiCheckCondition = 0x02,
    kSenseNotReady = 0x02,
    kSenseIllegalRequest = 0x05,
    kSenseAbortedCommand = 0x0B,
};

struct ScsiReply {
    std::uint8_t status = kScsiGood;
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
    bool hasAtaRegisters = false;
    AtaOutcome ata;

    static ScsiReply Good() { return {}; }
    static ScsiReply Check(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq);
    static ScsiReply InvalidOpcode() { return Check(kSenseIllegalRequest, 0x20, 0x00); }
    static ScsiReply InvalidField() { return Check(kSenseIllegalRequest, 0x24, 0x00); }
    static ScsiReply NoMedium() { return Check(kSenseNotReady, 0x3A, 0x00); }
    static ScsiReply AtaFailed(const AtaOutcome& outcome);

    // Sets the record's status and sense area.
    void WriteTo(platform::PassThroughRecord& record) const;
};

// The 14-byte SAT ATA Status Return descriptor of a register set (status at byte 13).
void WriteAtaStatusDescriptor(const AtaOutcome& registers, bool ext, std::uint8_t* out14);

}  // namespace sim
