// The drive's maximum address (host protected area): READ NATIVE MAX ADDRESS answers the last
// LBA of the whole flash in the LBA registers, SET MAX ADDRESS makes the user-addressable size
// end at the given LBA (IDENTIFY then reports it).
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

std::uint64_t NativeMaxLba(const Controller& drive) {
    return drive.nand.TotalBytes() / 512 - 1;
}

void HandleReadNativeMax(Controller& drive, const AtaRequest&, AtaOutcome& outcome) {
    const std::uint64_t lba = NativeMaxLba(drive);
    outcome.lba[0] = static_cast<std::uint8_t>(lba);
    outcome.lba[1] = static_cast<std::uint8_t>(lba >> 8);
    outcome.lba[2] = static_cast<std::uint8_t>(lba >> 16);
    outcome.device = static_cast<std::uint8_t>(0x40 | ((lba >> 24) & 0x0F));
}

void HandleSetMax(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    const std::uint64_t lba = request.Lba();
    if (lba > NativeMaxLba(drive)) {
        outcome.Abort();
        return;
    }
    drive.config.capacitySectors = lba + 1;
}

}  // namespace

void RegisterMaxAddressHandlers(AtaHandlerTable& table) {
    table.Add(0xF8, HandleReadNativeMax);
    table.Add(0xF9, HandleSetMax);
}

}  // namespace sim
