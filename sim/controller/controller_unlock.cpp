// Command E0 carries both the vendor-mode unlock (the key in the count, LBA and device
// registers) and STANDBY IMMEDIATE (any other register values). The unlock answers, when the
// tester asks for data, with the acknowledgement in bytes 1, 2 and 6.
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

bool HoldsKey(const Controller& drive, const AtaRequest& request) {
    const auto& key = drive.handshake.key;
    return static_cast<std::uint8_t>(request.count) == key[0] && request.lba[0] == key[1] &&
           request.lba[1] == key[2] && request.lba[2] == key[3] && request.device == key[4];
}

void HandleUnlockOrStandby(Controller& drive, const AtaRequest& request, AtaOutcome&) {
    if (!HoldsKey(drive, request)) {
        return;  // STANDBY IMMEDIATE: the drive spins down nothing
    }
    drive.unlocked = true;
    ++drive.unlockCount;
    if (request.phase == DataPhase::In && request.data != nullptr && request.length >= 7) {
        request.data[1] = drive.handshake.ack[0];
        request.data[2] = drive.handshake.ack[1];
        request.data[6] = drive.handshake.ack[2];
    }
}

}  // namespace

void RegisterUnlockHandlers(AtaHandlerTable& table) {
    table.Add(0xE0, HandleUnlockOrStandby);
}

}  // namespace sim
