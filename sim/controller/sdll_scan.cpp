// The controller's side of the timing-window scan: the pad and drive record (31/AA), the cache
// write of the reference page (31/21) and the delay sweep (31/AB), which leaves its result sector
// in SRAM sector 0. The windows follow the drive's SdllWindowModel and the REB duty code in bits
// 8-11 of each channel's duty register. Only RAM firmware (burner or flash code) answers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint32_t kPadRecordBytes = 1024;
constexpr std::size_t kPatternOffset = 512;
constexpr std::size_t kPatternBytes = 482;
constexpr std::uint32_t kDutyRegisters[2] = {0x04002180, 0x04002184};
constexpr std::uint8_t kBothChannels = 0xFF;
constexpr std::uint8_t kNotFoundByte = 0xAA;
constexpr std::uint16_t kOverdriveFailId = 0x0004;
constexpr int kResultChannels = 2;

// The second run of the data-line pattern, per bit k: 'b' the bit alone, 'n' its complement.
constexpr char kRunTwoSymbols[] = "bFFb0nn0bFn0Fb0nbF0nFbn0";

std::uint8_t Symbol(char symbol, int bit) {
    const auto alone = static_cast<std::uint8_t>(1u << bit);
    switch (symbol) {
        case 'b':
            return alone;
        case 'n':
            return static_cast<std::uint8_t>(~alone);
        case 'F':
            return 0xFF;
        default:
            return 0x00;
    }
}

// The byte the data-line pattern holds at `offset`: run one (12 bytes per bit), run two (24 per
// bit), run three (a zero, then run two shifted by one) and two zeros.
std::uint8_t PatternByte(std::size_t offset) {
    if (offset < 96) {
        const int bit = static_cast<int>(offset / 12);
        const std::size_t j = offset % 12;
        if (j < 6) {
            return j % 2 == 0 ? 0x00 : 0xFF;
        }
        return Symbol(j % 2 == 0 ? 'n' : 'b', bit);
    }
    if (offset < 288) {
        return Symbol(kRunTwoSymbols[(offset - 96) % 24], static_cast<int>((offset - 96) / 24));
    }
    if (offset > 288 && offset < 480) {
        return PatternByte(offset - 289 + 96);
    }
    return 0x00;
}

bool RunsRamFirmware(const Controller& drive) {
    return drive.code == CodeState::Burner || drive.code == CodeState::Flash;
}

std::uint32_t BanksPerChannel(const Controller& drive) {
    const FlashGeometry& g = drive.config.geometry;
    return g.channels != 0 ? g.ceCount / g.channels : 0;
}

bool ValidPlace(const Controller& drive, std::uint32_t channel, std::uint32_t bank,
                std::uint32_t die) {
    const FlashGeometry& g = drive.config.geometry;
    return channel < g.channels && bank < BanksPerChannel(drive) && die < g.diesPerCe;
}

std::uint32_t PlaceKey(std::uint32_t channel, std::uint32_t bank, std::uint32_t die) {
    return channel << 16 | bank << 8 | die;
}

bool IsPage(const Controller& drive, const AtaRequest& request) {
    return request.length == drive.config.geometry.pageBytes;
}

void HandlePadDriveRecord(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, kPadRecordBytes)) {
        return;
    }
    bool intact = request.length == kPadRecordBytes;
    for (std::size_t i = 0; intact && i < kPatternBytes; ++i) {
        intact = request.data[kPatternOffset + i] == PatternByte(i);
    }
    if (!RunsRamFirmware(drive) || !intact) {
        outcome.Abort();
        return;
    }
    if (drive.config.sdll.padFailCes != 0) {
        drive.sdll.padRefused = true;
        outcome.Abort();
        return;
    }
    std::memcpy(drive.sdll.padRecord.data(), request.data, kPadRecordBytes);
    drive.sdll.padRecordSet = true;
}

// Channel in CDB byte 8, bank in byte 9, die in byte 7.
void HandleCacheWrite(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return;
    }
    const std::uint32_t channel = request.lba[1];
    const std::uint32_t bank = request.lba[2];
    const std::uint32_t die = request.lba[0];
    if (!RunsRamFirmware(drive) || !ValidPlace(drive, channel, bank, die) ||
        !IsPage(drive, request)) {
        outcome.Abort();
        return;
    }
    drive.sdll.referencePages[PlaceKey(channel, bank, die)].assign(request.data,
                                                                   request.data + request.length);
}

// A window's two values, or both "not found" when no delay works.
void PutWindow(std::uint8_t* at, int low, int high, bool found) {
    if (!found || low > high) {
        std::memset(at, kNotFoundByte, 4);
        return;
    }
    PutLe16(at, static_cast<std::uint16_t>(low));
    PutLe16(at + 2, static_cast<std::uint16_t>(high));
}

// One channel's values for a bank and die: the windows at the channel's duty, not found when
// the sent page is not what the cache write put there.
void SweepChannel(const Controller& drive, const AtaRequest& request, int channel,
                  std::uint8_t* result) {
    const SdllWindowModel& model = drive.config.sdll;
    const int duty = static_cast<int>((drive.ReadRegister(kDutyRegisters[channel]) >> 8) & 0xF);
    const int narrowing = std::abs(duty - model.bestDuty[channel]) * model.narrowing;
    const auto page = drive.sdll.referencePages.find(
        PlaceKey(static_cast<std::uint32_t>(channel), request.lba[2], request.lba[0]));
    const bool readsBack = static_cast<std::uint32_t>(channel) < drive.config.geometry.channels &&
                           (page == drive.sdll.referencePages.end() ||
                            std::equal(page->second.begin(), page->second.end(), request.data));
    std::uint8_t* values = result + 8 * channel;
    PutWindow(values, model.readMin + narrowing, model.readMax - narrowing, readsBack);
    PutWindow(values + 4, model.writeMin + narrowing, model.writeMax - narrowing, readsBack);
    PutLe16(result + 16 + 4 * channel, model.hwRead);
    PutLe16(result + 18 + 4 * channel, model.hwWrite);
}

// Die in CDB byte 7, FF (both channels) in byte 8, bank in byte 9.
void HandleScanSdll(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, 512)) {
        return;
    }
    if (!RunsRamFirmware(drive) || !drive.sdll.padRecordSet || request.lba[1] != kBothChannels ||
        !ValidPlace(drive, 0, request.lba[2], request.lba[0]) || !IsPage(drive, request)) {
        outcome.Abort();
        return;
    }
    std::uint8_t result[512] = {};
    for (int channel = 0; channel < kResultChannels; ++channel) {
        SweepChannel(drive, request, channel, result);
    }
    drive.sram.Write(0, result, sizeof result);
    ++drive.sdll.sweeps;
}

}  // namespace

void ApplySdllSystemInfo(const Controller& drive, std::uint8_t* sector) {
    if (drive.sdll.padRefused) {
        PutLe32(sector + 252, drive.config.sdll.padFailCes);
        PutLe16(sector + 256, kOverdriveFailId);
    }
}

void RegisterSdllScanHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorWriteCommand, 0xAA, HandlePadDriveRecord);
    table.AddVendor(kVendorWriteCommand, 0x21, HandleCacheWrite);
    table.AddVendor(kVendorWriteCommand, 0xAB, HandleScanSdll);
}

}  // namespace sim
