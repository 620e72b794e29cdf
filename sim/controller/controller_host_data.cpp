// The host's sector reads and writes (PIO and DMA, 28- and 48-bit) on the drive's user data, and
// the cache flush. The data path is one bounds check and a copy into the sparse store.
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

void Transfer(Controller& drive, const AtaRequest& request, AtaOutcome& outcome, bool write) {
    const std::uint64_t sectors = request.Sectors();
    if (request.phase != (write ? DataPhase::Out : DataPhase::In) ||
        request.length != sectors * 512 || request.data == nullptr) {
        outcome.Abort();
        return;
    }
    const std::uint64_t lba = request.Lba();
    if (lba + sectors > drive.CapacitySectors()) {
        outcome.Abort(kAtaErrorIdNotFound);
        return;
    }
    if (write) {
        drive.userData.Write(lba * 512, request.data, request.length);
    } else {
        drive.userData.Read(lba * 512, request.data, request.length);
    }
}

void HandleRead(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    Transfer(drive, request, outcome, false);
}

void HandleWrite(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    Transfer(drive, request, outcome, true);
}

void HandleFlush(Controller&, const AtaRequest&, AtaOutcome&) {}

}  // namespace

void RegisterHostDataHandlers(AtaHandlerTable& table) {
    for (std::uint8_t command : {0x20, 0x24, 0x25, 0xC8}) {  // READ SECTORS (EXT), READ DMA (EXT)
        table.Add(command, HandleRead, true);
    }
    for (std::uint8_t command : {0x30, 0x34, 0x35, 0xCA}) {
        table.Add(command, HandleWrite);
    }
    table.Add(0xE7, HandleFlush);
}

}  // namespace sim
