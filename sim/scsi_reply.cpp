/*
 * Encodes a command's result as a SCSI status and sense bytes. WriteTo clears the whole sense area
 * first, so nothing from an earlier command stays behind, and fills it only for CHECK CONDITION. A
 * reply with ATA registers uses descriptor sense, the others fixed sense, which keeps the key and
 * codes at other offsets.
 */
#include "sim/scsi_reply.h"

#include <cstring>

namespace sim {

ScsiReply ScsiReply::Check(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
    ScsiReply reply;
    reply.status = kScsiCheckCondition;
    reply.senseKey = key;
    reply.asc = asc;
    reply.ascq = ascq;
    return reply;
}

ScsiReply ScsiReply::AtaFailed(const AtaOutcome& outcome) {
    ScsiReply reply = Check(kSenseAbortedCommand, 0x00, 0x00);
    reply.hasAtaRegisters = true;
    reply.ata = outcome;
    return reply;
}

void WriteAtaStatusDescriptor(const AtaOutcome& registers, bool ext, std::uint8_t* out) {
    std::memset(out, 0, 14);
    out[0] = 0x09;
    // The length of what follows this byte: 14 - 2 = 12.
    out[1] = 0x0C;
    out[2] = ext ? 1 : 0;
    out[3] = registers.error;
    out[4] = static_cast<std::uint8_t>(registers.count >> 8);
    out[5] = static_cast<std::uint8_t>(registers.count);
    out[6] = registers.lba[3];
    out[7] = registers.lba[0];
    out[8] = registers.lba[4];
    out[9] = registers.lba[1];
    out[10] = registers.lba[5];
    out[11] = registers.lba[2];
    out[12] = registers.device;
    out[13] = registers.status;
}

void ScsiReply::WriteTo(platform::PassThroughRecord& record) const {
    record.ScsiStatus = status;
    std::memset(record.Sense, 0, sizeof record.Sense);
    if (status != kScsiCheckCondition) {
        return;
    }
    if (hasAtaRegisters) {
        record.Sense[0] = 0x72;  // descriptor format
        record.Sense[1] = senseKey;
        record.Sense[2] = asc;
        record.Sense[3] = ascq;
        // The sense bytes after the 8-byte header, here one descriptor. The fixed format's 10
        // counts the same way and makes 18 bytes in all.
        record.Sense[7] = 14;
        WriteAtaStatusDescriptor(ata, false, record.Sense + 8);
    } else {
        record.Sense[0] = 0x70;  // fixed format
        record.Sense[2] = senseKey;
        record.Sense[7] = 10;
        record.Sense[12] = asc;
        record.Sense[13] = ascq;
    }
}

}  // namespace sim
