// SRAM reads and writes and the controller register access. The SRAM is addressed in sectors by
// CDB bytes 8 (low) and 9 (high); a register read takes its address from the SRAM sector 0x3300,
// where the station hands it over.
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"
#include "sim/controller/controller_ddr.h"

namespace sim {
namespace {

constexpr std::uint64_t kRegisterAddressSector = 0x3300;

std::uint64_t SramOffset(const AtaRequest& request) {
    return (static_cast<std::uint64_t>(request.lba[2]) << 8 | request.lba[1]) * 512;
}

void HandleWriteSram(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::Out, 512)) {
        drive.sram.Write(SramOffset(request), request.data, request.length);
    }
}

// The DDR form (CDB byte 9 = 1, byte 8 = 0) reads the DDR chunk that the parameter sector (SRAM
// sector 0: address, byte count) names, when that address lies in the DDR window.
void HandleReadSram(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    if (request.lba[1] == 0 && request.lba[2] == 1) {
        std::uint8_t parameter[8];
        drive.sram.Read(0, parameter, sizeof parameter);
        const std::uint32_t address = GetLe32(parameter);
        if (IsDdrAddress(address)) {
            if (GetLe32(parameter + 4) != request.length) {
                outcome.Abort();
                return;
            }
            ReadDdr(drive, address, request.data, request.length);
            return;
        }
    }
    drive.sram.Read(SramOffset(request), request.data, request.length);
}

// Block: address in bytes 0-3, value in 4-7; the width (1, 2 or 4) in CDB byte 8.
void HandleWriteRegister(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::Out, 512)) {
        drive.WriteRegister(GetLe32(request.data), GetLe32(request.data + 4), request.lba[1]);
    }
}

void HandleReadRegister(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    std::uint8_t handOver[8];
    drive.sram.Read(kRegisterAddressSector * 512, handOver, sizeof handOver);
    const std::uint32_t address = GetLe32(handOver);
    std::uint32_t value = drive.ReadRegister(address);
    if (request.lba[1] == 1) {
        value &= 0xFF;
    } else if (request.lba[1] == 2) {
        value &= 0xFFFF;
    }
    PutLe32(request.data, address);
    PutLe32(request.data + 4, value);
}

}  // namespace

void RegisterRegisterHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorWriteCommand, 0x24, HandleWriteSram);
    table.AddVendor(kVendorReadCommand, 0x12, HandleReadSram);
    table.AddVendor(kVendorWriteCommand, 0x60, HandleWriteRegister);
    table.AddVendor(kVendorReadCommand, 0x61, HandleReadRegister);
}

}  // namespace sim
