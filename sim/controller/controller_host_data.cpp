// The host's sector reads and writes (PIO and DMA, 28- and 48-bit) on the drive's user data, and
// the cache flush. The data path is one bounds check and a copy into the sparse store. A sector
// of the drive's bad-LBA set reads back inverted; a write marked by a fault rule puts its first
// sector that many sectors off its LBA (and leaves the sector at its LBA as it was). While the
// controller runs its program-RAM code the DMA commands reach its DRAM instead (the DDR test).
#include <algorithm>
#include <cstring>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"
#include "sim/controller/controller_ddr.h"

namespace sim {
namespace {

constexpr std::uint32_t kSector = 512;

void CorruptBadSectors(const Controller& drive, std::uint64_t lba, std::uint64_t sectors,
                       std::uint8_t* data) {
    for (auto bad = drive.badLbas.lower_bound(lba);
         bad != drive.badLbas.end() && *bad < lba + sectors; ++bad) {
        std::uint8_t* sector = data + (*bad - lba) * kSector;
        for (std::uint32_t i = 0; i < kSector; ++i) {
            sector[i] = static_cast<std::uint8_t>(~sector[i]);
        }
    }
}

void WriteMisdirected(Controller& drive, std::uint64_t lba, const std::uint8_t* data,
                      std::uint32_t length, std::int64_t offset) {
    std::uint8_t kept[kSector];
    drive.userData.Read(lba * kSector, kept, kSector);
    drive.userData.Write(lba * kSector, data, length);
    drive.userData.Write(lba * kSector, kept, kSector);
    const std::int64_t target = static_cast<std::int64_t>(lba) + offset;
    if (target >= 0 && static_cast<std::uint64_t>(target) < drive.CapacitySectors()) {
        drive.userData.Write(static_cast<std::uint64_t>(target) * kSector, data, kSector);
    }
}

// The DRAM answers in 512-byte units from the start of its window.
void TransferDdr(Controller& drive, const AtaRequest& request, bool write) {
    const auto address = static_cast<std::uint32_t>(kDdrWindowStart + request.Lba() * kSector);
    if (write) {
        WriteDdr(drive, address, request.data, request.length);
    } else {
        ReadDdr(drive, address, request.data, request.length);
    }
}

void Transfer(Controller& drive, const AtaRequest& request, AtaOutcome& outcome, bool write) {
    const std::uint64_t sectors = request.Sectors();
    if (request.phase != (write ? DataPhase::Out : DataPhase::In) ||
        request.length != sectors * kSector || request.data == nullptr) {
        outcome.Abort();
        return;
    }
    const bool dma = request.command == 0xC8 || request.command == 0xCA;
    if (dma && drive.code == CodeState::Burner) {
        TransferDdr(drive, request, write);
        return;
    }
    const std::uint64_t lba = request.Lba();
    if (lba + sectors > drive.CapacitySectors()) {
        outcome.Abort(kAtaErrorIdNotFound);
        return;
    }
    if (write) {
        if (drive.misdirectNextWrite) {
            const std::int64_t offset = *drive.misdirectNextWrite;
            drive.misdirectNextWrite.reset();
            WriteMisdirected(drive, lba, request.data, request.length, offset);
        } else {
            drive.userData.Write(lba * kSector, request.data, request.length);
        }
    } else {
        drive.userData.Read(lba * kSector, request.data, request.length);
        CorruptBadSectors(drive, lba, sectors, request.data);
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
