// The info block read (pages 2 KB apart in the controller's info store; page 3 reads two
// sectors) and the bad-block-table read of the RDT info record (area 2). The table's parameter
// page and data (areas 0 and 1) read as zeros: a drive without a table.
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint64_t kInfoPageStride = 2048;
constexpr std::uint8_t kRDTInfoArea = 2;

// Page in CDB byte 7.
void HandleReadInfoBlock(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::In, 512)) {
        drive.infoBlock.Read(request.lba[0] * kInfoPageStride, request.data, request.length);
    }
}

// Area in CDB byte 7.
void HandleReadBBT(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    if (request.lba[0] == kRDTInfoArea) {
        for (std::size_t i = 0; i < drive.rdtInfoRecord.size(); ++i) {
            request.data[i] = drive.rdtInfoRecord[i];
        }
    }
}

}  // namespace

void RegisterInfoBlockHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorReadCommand, 0x28, HandleReadInfoBlock);
    table.AddVendor(kVendorReadCommand, 0x7F, HandleReadBBT);
}

}  // namespace sim
