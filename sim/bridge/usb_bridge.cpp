// The USB-to-SATA bridge of U2A mode: SAT ATA PASS-THROUGH to the drive, the return-response
// protocol that reads the drive's registers (the card record of a bridge), INQUIRY, and the
// maker's 08 F2 ATA tunnels. Tester-board classes have no board behind a bridge and are refused.
#include <cstring>

#include "sim/bridge/sat_decode.h"
#include "sim/tester/tester_board.h"
#include "sim/tester/tunnel_decode.h"

namespace sim {
namespace {

ScsiReply ReturnRegisters(SimSlot& slot, const SatCommand& command, const Transfer& transfer) {
    std::uint8_t descriptor[14];
    AtaOutcome registers;
    registers.status = 0x00;  // no drive answers
    if (slot.drive.config.present) {
        registers = slot.drive.Registers();
        slot.drive.NoteStateRead();
    }
    WriteAtaStatusDescriptor(registers, command.ext, descriptor);
    return ReturnAnswer(transfer, descriptor, sizeof descriptor);
}

ScsiReply RunSat(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    SatCommand command;
    if (!DecodeSat(cdb, transfer, command)) {
        return ScsiReply::InvalidField();
    }
    switch (command.protocol) {
        case kSatProtocolReturnResponse:
            return ReturnRegisters(slot, command, transfer);
        case kSatProtocolDeviceReset:
            return ScsiReply::Good();
        case kSatProtocolNonData:
            command.request.phase = DataPhase::None;
            command.request.data = nullptr;
            command.request.length = 0;
            if (transfer.phase == DataPhase::In) {
                std::memset(transfer.data, 0, transfer.length);
            }
            break;
        default:
            break;
    }
    return slot.RunAta(command.request);
}

ScsiReply HandleInquiry(SimSlot& slot, const Transfer& transfer) {
    std::uint8_t data[36];
    const BridgeConfig& bridge = slot.config.bridge;
    BuildInquiry(bridge.vendor.c_str(), bridge.product.c_str(), bridge.revision.c_str(), data);
    return ReturnAnswer(transfer, data, sizeof data);
}

}  // namespace

ScsiReply ExecuteBridgeCdb(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    switch (cdb[0]) {
        case 0x00:
            return ScsiReply::Good();
        case 0x12:
            return HandleInquiry(slot, transfer);
        case 0xA1:
        case 0x85:
            return RunSat(slot, cdb, transfer);
        case 0x08:
            if (cdb[1] == 0xF2 && (cdb[2] == 0x71 || cdb[2] == 0x48)) {
                return RunTunnel(slot, cdb, transfer, true);
            }
            return ScsiReply::InvalidOpcode();
        default:
            return ScsiReply::InvalidOpcode();
    }
}

}  // namespace sim
