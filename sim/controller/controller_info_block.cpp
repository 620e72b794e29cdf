// The info block read and write (pages 2 KB apart in the controller's info store; page 3 reads
// two sectors and is written as four, every other page is one sector). The bad-block table with the
// RDT info record: controller/controller_bad_block_table.cpp.
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint64_t kInfoPageStride = 2048;

// Page in CDB byte 7.
void HandleReadInfoBlock(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::In, 512)) {
        drive.infoBlock.Read(request.lba[0] * kInfoPageStride, request.data, request.length);
    }
}

// Page in CDB byte 7.
void HandleWriteInfoBlock(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::Out, 512)) {
        drive.infoBlock.Write(request.lba[0] * kInfoPageStride, request.data, request.length);
    }
}

}  // namespace

void RegisterInfoBlockHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorReadCommand, 0x28, HandleReadInfoBlock);
    table.AddVendor(kVendorWriteCommand, 0x25, HandleWriteInfoBlock);
}

}  // namespace sim
