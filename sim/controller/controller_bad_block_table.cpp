// The station's reads and writes of the bad-block table (vendor read 7F, vendor write 81): area 0
// the table data (read index in sectors; written in chunks, see BadBlockTable::AcceptWrite),
// area 1 the parameter page, area 2 the RDT info record. A drive without a table reads its
// parameter page as zeros and refuses table reads and writes.
#include <algorithm>
#include <cstring>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint32_t kSector = 512;
enum : std::uint8_t { kTableArea = 0, kParameterArea = 1, kRDTInfoArea = 2 };

// The chunk the station writes the table in: one flash page of 4, 8 or 16 KB, else 2 KB.
std::uint32_t WriteChunkSectors(const FlashGeometry& geometry) {
    switch (geometry.pageBytes) {
        case 4096:
        case 8192:
        case 16384:
            return geometry.pageBytes / kSector;
        default:
            return 2048 / kSector;
    }
}

BbtCommand Describe(const AtaRequest& request, bool write) {
    BbtCommand command;
    command.write = write;
    command.area = request.lba[0];
    command.index = static_cast<std::uint16_t>(request.lba[1] | request.lba[2] << 8);
    command.sectors = request.length / kSector;
    return command;
}

void HandleReadBBT(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, kSector)) {
        return;
    }
    const BbtCommand command = Describe(request, false);
    drive.media.bbtCommands.push_back(command);
    const BadBlockTable& table = drive.media.table;
    switch (command.area) {
        case kParameterArea:
            std::memcpy(request.data, table.ParameterPage().data(), table.ParameterPage().size());
            return;
        case kRDTInfoArea:
            std::memcpy(request.data, drive.rdtInfoRecord.data(), drive.rdtInfoRecord.size());
            return;
        case kTableArea:
            if (table.Built() && command.index + command.sectors <= table.SizeSectors()) {
                std::memcpy(request.data, table.Data().data() + command.index * kSector,
                            command.sectors * kSector);
                return;
            }
            break;
        default:
            break;
    }
    outcome.Abort(kAtaErrorIdNotFound);
}

void HandleWriteBBT(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, kSector)) {
        return;
    }
    const BbtCommand command = Describe(request, true);
    drive.media.bbtCommands.push_back(command);
    if (command.area != kTableArea ||
        !drive.media.table.AcceptWrite(command.index, request.data, command.sectors,
                                       WriteChunkSectors(drive.config.geometry),
                                       drive.rdtInfoRecord)) {
        outcome.Abort(kAtaErrorIdNotFound);
    }
}

}  // namespace

void RegisterBadBlockTableHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorReadCommand, 0x7F, HandleReadBBT);
    table.AddVendor(kVendorWriteCommand, 0x81, HandleWriteBBT);
}

}  // namespace sim
