// The run firmware into flash and back: the seed and the code chunks kept by chunk index, the
// controller's transfer verdict (0xBB in LBA High: every chunk arrived after the seed and in
// order), the programming into flash (from then on the controller starts the flash code), the
// read-back of the header and of each chunk with the header verdict, the ISP code erase, the
// info-code page, and ATA DOWNLOAD MICROCODE.
#include "sim/controller/controller_firmware.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint8_t kVerdictGood = 0xBB;
constexpr std::uint8_t kVerdictBad = 0xBC;

void SetVerdict(AtaOutcome& outcome, bool good) {
    outcome.lba[2] = good ? kVerdictGood : kVerdictBad;
}

// Chunk index in CDB byte 8 (LBA mid).
void HandleSendBinfile(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return;
    }
    FirmwareStore& store = drive.firmware;
    const std::uint32_t chunk = request.lba[1];
    if (!store.seeded || chunk != store.nextChunk) {
        store.chunksInOrder = false;
    }
    const std::size_t at =
        FirmwareStore::kSeedBytes + std::size_t{chunk} * FirmwareStore::kChunkBytes;
    if (store.received.size() < at + request.length) {
        store.received.resize(at + request.length, 0);
    }
    std::memcpy(store.received.data() + at, request.data, request.length);
    store.nextChunk = chunk + 1;
    SetVerdict(outcome, store.seeded && store.chunksInOrder);
}

// The name mark of a firmware's code, or "" when it carries none.
std::string MarkedName(const std::vector<std::uint8_t>& code) {
    constexpr std::size_t at = FirmwareStore::kNameMarkOffset;
    if (code.size() < at + 12 || std::memcmp(code.data() + at, "FWNM", 4) != 0) {
        return {};
    }
    std::string name(reinterpret_cast<const char*>(code.data() + at + 4), 8);
    return name.substr(0, name.find('\0'));
}

// The received code goes into flash, the card busy for the bench's ProgramFlashBusyMs; the next
// jump starts it, not the program-RAM code.
void HandleProgramFlash(Controller& drive, const AtaRequest&, AtaOutcome& outcome) {
    FirmwareStore& store = drive.firmware;
    if (!store.seeded) {
        outcome.Abort();
        return;
    }
    store.flash = store.received;
    store.flashName = MarkedName(store.flash);
    ++store.programCount;
    drive.busyUntilMs = platform::ProcessClockMs() + drive.config.programFlashBusyMs;
    drive.flashBootCode = CodeState::Flash;
    drive.pram.Clear();
    drive.pramLoad = {};
}

// CDB byte 8 (LBA mid) the chunk, byte 9 (LBA high) 0 for the header, 1 for a code chunk. The
// header verdict compares a seed sent before with the one in flash.
void HandleVerifyFlash(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    const FirmwareStore& store = drive.firmware;
    const bool header = request.lba[2] == 0;
    const std::size_t at = header ? 0
                                  : FirmwareStore::kSeedBytes +
                                        std::size_t{request.lba[1]} * FirmwareStore::kChunkBytes;
    std::memset(request.data, 0, request.length);
    if (at < store.flash.size()) {
        const std::size_t piece = std::min<std::size_t>(request.length, store.flash.size() - at);
        std::memcpy(request.data, store.flash.data() + at, piece);
    }
    if (store.badByte && *store.badByte >= at && *store.badByte < at + request.length) {
        request.data[*store.badByte - at] ^= 0xFF;
    }
    if (header) {
        const bool inFlash = store.flash.size() >= FirmwareStore::kSeedBytes;
        const bool sameSeed =
            !store.seeded || (store.received.size() >= FirmwareStore::kSeedBytes && inFlash &&
                              std::memcmp(store.received.data(), store.flash.data(),
                                          FirmwareStore::kSeedBytes) == 0);
        SetVerdict(outcome, inFlash && sameSeed);
    }
}

void HandleEraseIspCode(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::In, 512)) {
        drive.firmware.ispCodePresent = false;
    }
}

// CDB byte 6 (LBA low) 0 reads the page, 1 writes it.
void HandleInfoCodeRead(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::In, 512)) {
        std::memcpy(request.data, drive.firmware.infoCode.data(), drive.firmware.infoCode.size());
    }
}

void HandleInfoCodeWrite(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::Out, 512)) {
        std::memcpy(drive.firmware.infoCode.data(), request.data, drive.firmware.infoCode.size());
    }
}

// Sub-command 3 in the features; the block count in the count (low) and LBA low (high) registers,
// the block offset in LBA mid (low) and LBA high (high).
void HandleDownloadMicrocode(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    const std::uint32_t blocks = static_cast<std::uint32_t>(request.count & 0xFF) |
                                 static_cast<std::uint32_t>(request.lba[0]) << 8;
    const std::uint32_t offset = static_cast<std::uint32_t>(request.lba[1]) |
                                 static_cast<std::uint32_t>(request.lba[2]) << 8;
    if (request.FeaturesLow() != 0x03 || blocks == 0 ||
        !ExpectData(request, outcome, DataPhase::Out, blocks * 512)) {
        outcome.Abort();
        return;
    }
    drive.firmware.microcode[offset].assign(request.data, request.data + blocks * 512);
    ++drive.firmware.microcodeCommands;
}

}  // namespace

void ReceiveRunFirmwareSeed(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, FirmwareStore::kSeedBytes)) {
        return;
    }
    FirmwareStore& store = drive.firmware;
    store.received.assign(request.data, request.data + FirmwareStore::kSeedBytes);
    store.seeded = true;
    store.nextChunk = 0;
    store.chunksInOrder = true;
    SetVerdict(outcome, true);
}

void RegisterFirmwareHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorWriteCommand, 0x82, HandleSendBinfile);
    table.AddVendor(kVendorWriteCommand, 0x41, HandleProgramFlash);
    table.AddVendor(kVendorReadCommand, 0x31, HandleVerifyFlash);
    table.AddVendor(kVendorReadCommand, 0x46, HandleEraseIspCode);
    table.AddVendor(kVendorReadCommand, 0x29, HandleInfoCodeRead);
    table.AddVendor(kVendorWriteCommand, 0x29, HandleInfoCodeWrite);
    table.Add(0x92, HandleDownloadMicrocode);
}

}  // namespace sim
