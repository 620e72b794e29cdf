// In-system programming of the program RAM: the seed block with its section table, the
// programming chunks placed by the parameter sector (SRAM sector 0: address, byte count), the
// per-section CRC check, the jump that starts the loaded code (burner code), the ICCM/DCCM
// section and its verify, and the card reset.
#include <algorithm>
#include <cstring>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"
#include "sim/controller/controller_ddr.h"
#include "sim/controller/controller_firmware.h"

namespace sim {
namespace {

constexpr std::uint32_t kCrcGood = 0x55AA55AA;
constexpr std::uint64_t kIccmChunkBytes = 65536;

struct Parameter {
    std::uint32_t address = 0;
    std::uint32_t bytes = 0;
};

Parameter ReadParameter(const Controller& drive) {
    std::uint8_t sector[8];
    drive.sram.Read(0, sector, sizeof sector);
    return {GetLe32(sector), GetLe32(sector + 4)};
}

// Under the boot code the seed starts a program-RAM load; under any other code a run-firmware
// transfer.
void HandleSendSeed(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (drive.code != CodeState::Boot) {
        ReceiveRunFirmwareSeed(drive, request, outcome);
        return;
    }
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return;
    }
    drive.pramLoad = {};
    drive.pramLoad.seeded = true;
    for (int i = 0; i < PramLoad::kSections; ++i) {
        drive.pramLoad.address[i] = GetLe32(request.data + 8 * i);
        drive.pramLoad.length[i] = GetLe32(request.data + 8 * i + 4);
    }
    drive.pram.Clear();
}

// Chunks of a section count when they arrive in order from its load address.
void HandleProgramPram(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return;
    }
    const Parameter parameter = ReadParameter(drive);
    if (parameter.bytes != request.length) {
        outcome.Abort();
        return;
    }
    if (IsDdrAddress(parameter.address)) {
        WriteDdr(drive, parameter.address, request.data, request.length);
        return;
    }
    drive.pram.Write(parameter.address, request.data, request.length);
    PramLoad& load = drive.pramLoad;
    for (int i = 0; i < PramLoad::kSections - 1; ++i) {
        if (load.length[i] != 0 && parameter.address == load.address[i] + load.programmedBytes[i] &&
            load.programmedBytes[i] + parameter.bytes <= load.length[i]) {
            load.programmedBytes[i] += parameter.bytes;
            break;
        }
    }
}

// Answer bytes 8-11: 0x55AA55AA when the parameter names a section of the seed that has fully
// arrived.
void HandleCheckCrc(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    const Parameter parameter = ReadParameter(drive);
    PramLoad& load = drive.pramLoad;
    std::uint32_t answer = 0;
    for (int i = 0; i < PramLoad::kSections - 1 && load.seeded; ++i) {
        if (load.length[i] != 0 && load.address[i] == parameter.address &&
            load.length[i] == parameter.bytes && load.programmedBytes[i] == load.length[i]) {
            load.crcPassed[i] = true;
            answer = kCrcGood;
            break;
        }
    }
    PutLe32(request.data + 8, answer);
}

// With the force-boot register at 2 the jump lands in the boot code; with a complete program
// RAM load not yet started it starts the loaded burner code; otherwise the controller starts
// from flash (its boot code when flash holds no firmware). So the burner code's own jump leaves
// it.
void HandleJumpToBoot(Controller& drive, const AtaRequest&, AtaOutcome&) {
    ++drive.jumpCount;
    if ((drive.ReadRegister(kRegisterForceBoot) & 0xFF) == 2) {
        drive.Restart(CodeState::Boot);
    } else if (drive.pramLoad.SectionsComplete() && !drive.pramLoad.started) {
        drive.pramLoad.started = true;
        drive.Restart(CodeState::Burner);
    } else {
        drive.Restart(drive.flashBootCode);
    }
}

void HandleResetCard(Controller& drive, const AtaRequest&, AtaOutcome&) {
    drive.Restart(drive.flashBootCode);
}

// CDB byte 9: chunk index. Only the running burner code takes ICCM chunks; true with the chunk's
// offset, false when the command has been answered.
bool AcceptIccmChunk(const Controller& drive, const AtaRequest& request, AtaOutcome& outcome,
                     std::uint64_t& offset) {
    if (drive.code != CodeState::Burner) {
        outcome.Abort();
        return false;
    }
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return false;
    }
    offset = request.lba[2] * kIccmChunkBytes;
    return true;
}

// CDB byte 8: last-chunk flag.
void HandleProgramIccm(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    std::uint64_t offset = 0;
    if (!AcceptIccmChunk(drive, request, outcome, offset)) {
        return;
    }
    drive.iccm.Write(offset, request.data, request.length);
    drive.pramLoad.iccmBytes = std::max(drive.pramLoad.iccmBytes, offset + request.length);
    if (request.lba[1] != 0) {
        drive.pramLoad.iccmComplete = true;
    }
}

// The host sends the chunk again; a difference fails the command.
void HandleVerifyIccm(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    std::uint64_t offset = 0;
    if (!AcceptIccmChunk(drive, request, outcome, offset)) {
        return;
    }
    if (offset + request.length > drive.pramLoad.iccmBytes) {
        outcome.Abort();
        return;
    }
    std::uint8_t stored[4096];
    for (std::uint32_t done = 0; done < request.length; done += sizeof stored) {
        const std::uint32_t piece = std::min<std::uint32_t>(sizeof stored, request.length - done);
        drive.iccm.Read(offset + done, stored, piece);
        if (std::memcmp(stored, request.data + done, piece) != 0) {
            outcome.Abort();
            return;
        }
    }
}

}  // namespace

void RegisterIspHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorWriteCommand, 0x80, HandleSendSeed);
    table.AddVendor(kVendorWriteCommand, 0x40, HandleProgramPram);
    table.AddVendor(kVendorReadCommand, 0x30, HandleCheckCrc);
    table.AddVendor(kVendorWriteCommand, 0x0F, HandleJumpToBoot);
    table.AddVendor(kVendorWriteCommand, 0x01, HandleResetCard);
    table.AddVendor(kVendorWriteCommand, 0xBD, HandleProgramIccm);
    table.AddVendor(kVendorWriteCommand, 0xBE, HandleVerifyIccm);
}

}  // namespace sim
