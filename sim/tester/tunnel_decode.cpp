/*
 * Turns a tester tunnel CDB and its transfer into an AtaRequest and runs it on the slot's drive.
 * RunTunnel picks the decoder by byte 2. Both decoders compare the transfer's data phase with what
 * the CDB implies before they write the request, so a contradictory CDB ends as an invalid-field
 * reply and never reaches the drive.
 */
#include "sim/tester/tunnel_decode.h"

namespace sim {
namespace {

void Attach(const Transfer& transfer, AtaRequest& request) {
    request.phase = transfer.phase;
    request.data = transfer.data;
    request.length = transfer.length;
}

}  // namespace

bool DecodeTunnel71(const std::uint8_t* cdb, const Transfer& transfer, AtaRequest& request) {
    const DataPhase phase = transfer.phase;
    switch (cdb[3]) {
        case 0x00:  // no data; a tester answer may still be asked for (the unlock's)
            if (phase == DataPhase::Out) {
                return false;
            }
            break;
        case 0x01:
        case 0x88:
            if (phase != DataPhase::In) {
                return false;
            }
            break;
        case 0x03:
        case 0x89:
            if (phase != DataPhase::Out) {
                return false;
            }
            break;
        case 0x09:  // write class, with or without data out
            if (phase == DataPhase::In) {
                return false;
            }
            break;
        default:
            return false;
    }
    // Starts from a default request so that what this CDB does not carry, such as ext, holds no
    // value from the caller.
    request = AtaRequest{};
    request.command = cdb[4];
    request.features = cdb[5];
    request.count = cdb[6];
    request.lba[0] = cdb[7];
    request.lba[1] = cdb[8];
    request.lba[2] = cdb[9];
    request.device = cdb[10];
    Attach(transfer, request);
    return true;
}

bool DecodeTunnel48(const std::uint8_t* cdb, const Transfer& transfer, bool layoutB,
                    AtaRequest& request) {
    DataPhase expected = DataPhase::None;
    // The ATA command itself fixes the direction: 0x24 and 0x25 read, 0x34 and 0x35 write. Any
    // other command passes only without data.
    switch (cdb[3]) {
        case 0x24:
        case 0x25:
            expected = DataPhase::In;
            break;
        case 0x34:
        case 0x35:
            expected = DataPhase::Out;
            break;
        default:
            break;
    }
    if (transfer.phase != expected) {
        return false;
    }
    request = AtaRequest{};
    request.command = cdb[3];
    request.ext = true;
    if (layoutB) {
        // Low byte first: bytes 00 01 give 256 sectors. Layout A has one count byte, so it stops
        // at 255.
        request.count = static_cast<std::uint16_t>(cdb[4] | cdb[5] << 8);
        for (int i = 0; i < 6; ++i) {
            request.lba[i] = cdb[6 + i];
        }
    } else {
        request.count = cdb[4];
        for (int i = 0; i < 6; ++i) {
            request.lba[i] = cdb[5 + i];
        }
    }
    Attach(transfer, request);
    return true;
}

ScsiReply RunTunnel(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer,
                    bool layoutB) {
    AtaRequest request;
    // Every byte 2 other than 0x71 is decoded as class 48; the caller must have sorted out other
    // classes.
    const bool decoded = cdb[2] == 0x71 ? DecodeTunnel71(cdb, transfer, request)
                                        : DecodeTunnel48(cdb, transfer, layoutB, request);
    if (!decoded) {
        return ScsiReply::InvalidField();
    }
    return slot.RunAta(request);
}

}  // namespace sim
