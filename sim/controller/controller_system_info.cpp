// The system-information sector and the flash IDs of the CE positions, built from the bench's
// flash geometry.
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"
#include "sim/controller/rdt_logs.h"

namespace sim {
namespace {

constexpr int kCePositions = 64;

std::uint8_t Log2(std::uint32_t value) {
    std::uint8_t bits = 0;
    while (value > 1) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

void BuildSystemInfo(const Controller& drive, std::uint8_t* sector) {
    const FlashGeometry& g = drive.config.geometry;
    sector[0] = static_cast<std::uint8_t>(g.ceCount);
    sector[2] = static_cast<std::uint8_t>(g.channels);
    sector[3] = Log2(drive.config.ddrSizeMB);
    // The end of the DRAM range the DDR test covers, in sectors.
    const std::uint32_t ddrTestEnd = drive.config.ddrTestEndSectors != 0
                                         ? drive.config.ddrTestEndSectors
                                         : drive.config.ddrSizeMB * 2048u;
    PutLe32(sector + 312, ddrTestEnd);
    sector[6] = static_cast<std::uint8_t>(g.diesPerCe);
    PutLe32(sector + 28, g.blocksPerCe);
    PutLe32(sector + 40, g.pageBytes / 512);  // sectors per page
    const std::string& dash = drive.config.dashVersion;
    sector[201] = dash.size() > 0 ? static_cast<std::uint8_t>(dash[0]) : '0';
    sector[202] = dash.size() > 1 ? static_cast<std::uint8_t>(dash[1]) : '0';
    // Bytes 208-211 count the blocks of one plane of a CE, so bytes 212-215 count the sectors of
    // a super block (one block of every plane of every CE): their product is the flash size, and
    // blocks x CEs x planes the length of the bad-block table.
    const std::uint32_t planes = BadBlockTable::StationPlanes(g.planes);
    PutLe32(sector + 208, g.blocksPerCe / planes);
    PutLe32(sector + 212,
            static_cast<std::uint32_t>(drive.nand.SectorsPerBlock() * g.ceCount * planes));
    if (g.planes >= 4) {
        sector[232] |= 0x80;
    } else if (g.planes == 2) {
        sector[228] |= 0x02;
    }
    switch (g.pageBytes) {
        case 16384:
            sector[231] |= 0x20;
            break;
        case 8192:
            sector[228] |= 0x08;
            break;
        case 4096:
            sector[228] |= 0x04;
            break;
        case 2048:
            sector[229] |= 0x40;
            break;
        default:
            break;
    }
    sector[229] |= g.cellType == CellType::SLC ? 0x08 : g.cellType == CellType::MLC ? 0x10 : 0x20;
    PutLe32(sector + 252, drive.config.sysInfoErrorInfo);
    PutLe16(sector + 256, drive.config.sysInfoErrorId);
    ApplySdllSystemInfo(drive, sector);
    const std::uint64_t mask = drive.CePositionMask();
    PutLe32(sector + 328, static_cast<std::uint32_t>(mask));
    PutLe32(sector + 332, static_cast<std::uint32_t>(mask >> 32));
    PutRdtSystemInfo(drive, sector);
    for (const auto& [offset, value] : drive.config.sysInfoBytes) {
        if (offset < 512) {
            sector[offset] = value;
        }
    }
}

void HandleGetSystemInfo(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::In, 512)) {
        BuildSystemInfo(drive, request.data);
    }
}

void PutFlashId(const Controller& drive, int position, std::uint8_t* entry) {
    if (position < kCePositions && ((drive.CePositionMask() >> position) & 1) != 0) {
        for (int i = 0; i < 8; ++i) {
            entry[i] = drive.config.flashId[i];
        }
    }
}

// The position in CDB byte 9.
void HandleGetFlashId(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::In, 512)) {
        PutFlashId(drive, request.lba[2], request.data);
    }
}

void HandleScanAllFlashId(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::In, 512)) {
        for (int position = 0; position < kCePositions; ++position) {
            PutFlashId(drive, position, request.data + 8 * position);
        }
    }
}

}  // namespace

void RegisterSystemInfoHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorReadCommand, 0x13, HandleGetSystemInfo);
    table.AddVendor(kVendorReadCommand, 0x14, HandleGetFlashId);
    table.AddVendor(kVendorReadCommand, 0x15, HandleScanAllFlashId);
}

}  // namespace sim
