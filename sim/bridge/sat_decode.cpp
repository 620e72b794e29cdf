/*
 * Decodes the SCSI ATA PASS-THROUGH commands, the 12-byte form (0xA1) and the 16-byte form (0x85),
 * into an ATA request. DecodeSat first copies the registers, because TransferAgrees needs the
 * sector count to check the length. Only when the command block and the transfer agree does the
 * request receive the data pointer, phase and length.
 */
#include "sim/bridge/sat_decode.h"

namespace sim {
namespace {

// The transfer the flags of byte 2 describe must be the one the record carries.
bool TransferAgrees(const SatCommand& command, std::uint8_t flags, const Transfer& transfer) {
    const bool toHost = (flags & 0x08) != 0;
    const bool inBlocks = (flags & 0x04) != 0;
    const std::uint8_t lengthField = flags & 0x03;
    switch (command.protocol) {
        // Returns before the length test at the end; only outgoing data is refused.
        case kSatProtocolNonData:
        case kSatProtocolDeviceReset:
            return transfer.phase != DataPhase::Out;
        case kSatProtocolReturnResponse:
            return transfer.phase != DataPhase::Out;
        case kSatProtocolPioIn:
        case kSatProtocolUdmaIn:
            if (transfer.phase != DataPhase::In || !toHost) {
                return false;
            }
            break;
        case kSatProtocolPioOut:
        case kSatProtocolUdmaOut:
            if (transfer.phase != DataPhase::Out || toHost) {
                return false;
            }
            break;
        case kSatProtocolDma:
            // This protocol names no direction, so the flag alone decides it.
            if (transfer.phase != (toHost ? DataPhase::In : DataPhase::Out)) {
                return false;
            }
            break;
        default:
            return false;
    }
    // The data protocols give their length in the sector count, in 512-byte blocks.
    return lengthField == 2 && inBlocks && transfer.length == command.request.Sectors() * 512u;
}

}  // namespace

bool DecodeSat(const std::uint8_t* cdb, const Transfer& transfer, SatCommand& command) {
    // Starts from a blank command, so registers absent from the 12-byte form stay at their
    // defaults. After a false return the command may be half filled and must not be used.
    command = SatCommand{};
    AtaRequest& request = command.request;
    command.protocol = (cdb[1] >> 1) & 0x0F;
    command.checkCondition = (cdb[2] & 0x20) != 0;
    if (cdb[0] == 0xA1) {
        request.features = cdb[3];
        request.count = cdb[4];
        request.lba[0] = cdb[5];
        request.lba[1] = cdb[6];
        request.lba[2] = cdb[7];
        request.device = cdb[8];
        request.command = cdb[9];
    } else if (cdb[0] == 0x85) {
        command.ext = (cdb[1] & 0x01) != 0;
        request.ext = command.ext;
        request.features = static_cast<std::uint16_t>(cdb[3] << 8 | cdb[4]);
        request.count = static_cast<std::uint16_t>(cdb[5] << 8 | cdb[6]);
        // The low address bytes sit at 8, 10 and 12, the high ones at 7, 9 and 11.
        request.lba[0] = cdb[8];
        request.lba[1] = cdb[10];
        request.lba[2] = cdb[12];
        request.lba[3] = cdb[7];
        request.lba[4] = cdb[9];
        request.lba[5] = cdb[11];
        request.device = cdb[13];
        request.command = cdb[14];
        // Without the extend bit the high bytes do not count: 0x0108 sectors becomes 8.
        if (!command.ext) {
            request.features &= 0xFF;
            request.count &= 0xFF;
        }
    } else {
        return false;
    }
    if (!TransferAgrees(command, cdb[2], transfer)) {
        return false;
    }
    request.phase = transfer.phase;
    request.data = transfer.data;
    request.length = transfer.length;
    return true;
}

}  // namespace sim
