// The whole-flash commands: the CE map (vendor write 06), erase-all with its erase type (protocol
// 09, sub-command 26), the polled form's status poll (vendor write CC) and the unique ID of a
// flash position (vendor read 16).
//
// An erase keeps the card busy for the bench's EraseBusyMs and leaves 0 (success) in the LBA low
// register the station reads as the erase result. Every type erases the user data; a type with
// bit 4 builds the bad-block table from the factory bad blocks of the CEs in the CE map; the full
// erase (09) also erases the table and the RDT info record. Every type but the temporary scans
// (04, 0D) erases the run firmware with the blocks, so the controller then starts its boot code
// until firmware is programmed again.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/clock.h"
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"
#include "sim/controller/flash_unique_id.h"

namespace sim {
namespace {

constexpr std::uint8_t kBuildTableBit = 0x10;
constexpr std::uint8_t kFullErase = 0x09;
constexpr std::uint8_t kTempScan = 0x04;
constexpr std::uint8_t kTempScanToo = 0x0D;
constexpr int kCePositions = 64;

void HandleSetCEMap(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (ExpectData(request, outcome, DataPhase::Out, 512)) {
        drive.media.ceMap = static_cast<std::uint16_t>(request.data[0] | request.data[1] << 8);
        drive.media.dynamicCe = request.data[2];
    }
}

// Type in CDB byte 9, polled form in byte 7. No data (a zero sector behind a bridge).
void HandleEraseAllBlock(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    const std::uint8_t type = request.lba[2];
    drive.media.eraseTypes.push_back(type);
    drive.media.erasePolled.push_back(request.lba[0] != 0);
    drive.userData.Clear();
    if ((type & kBuildTableBit) != 0) {
        drive.media.table.Build(drive.nand, drive.media.ceMap);
    } else if (type == kFullErase) {
        drive.media.table.Clear();
        drive.rdtInfoRecord.fill(0);
    }
    if (type != kTempScan && type != kTempScanToo) {
        drive.flashBootCode = CodeState::Boot;
    }
    drive.busyUntilMs = platform::ProcessClockMs() + drive.config.eraseBusyMs;
    outcome.lba[0] = 0;
}

// The poll leaves the registers of the operation it polls (its result in LBA low).
void HandlePollingStatus(Controller& drive, const AtaRequest&, AtaOutcome& outcome) {
    ++drive.media.polls;
    const AtaOutcome running = drive.Registers();
    outcome.count = running.count;
    std::copy(std::begin(running.lba), std::end(running.lba), std::begin(outcome.lba));
}

// Position in CDB byte 9, address in bytes 7-8.
void HandleReadUniqueID(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    const int position = request.lba[2];
    if (position >= kCePositions || ((drive.CePositionMask() >> position) & 1) == 0) {
        return;  // no flash answers: zeros
    }
    const auto pattern = FlashUniqueIdPattern(drive.config, position);
    const std::uint32_t address = request.lba[0] | request.lba[1] << 8;
    for (std::uint32_t i = 0; i < request.length; ++i) {
        request.data[i] = pattern[(address + i) % pattern.size()];
    }
}

}  // namespace

std::array<std::uint8_t, 32> FlashUniqueIdPattern(const DriveConfig& config, int position) {
    // FNV-1a over the serial number and the position: stable across runs and platforms.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (char c : config.serialNumber) {
        mix(static_cast<std::uint8_t>(c));
    }
    mix(static_cast<std::uint8_t>(position));
    std::array<std::uint8_t, 32> pattern{};
    for (int i = 0; i < 16; ++i) {
        mix(static_cast<std::uint8_t>(i));
        pattern[i] = static_cast<std::uint8_t>(hash >> 24);
        pattern[16 + i] = static_cast<std::uint8_t>(~pattern[i]);
    }
    return pattern;
}

void RegisterFlashMediaHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorWriteCommand, 0x06, HandleSetCEMap);
    table.AddVendor(kVendorWriteCommand, 0x26, HandleEraseAllBlock);
    table.AddVendor(kVendorWriteCommand, 0xCC, HandlePollingStatus);
    table.AddVendor(kVendorReadCommand, 0x16, HandleReadUniqueID);
}

}  // namespace sim
