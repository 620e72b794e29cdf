// The pre-format (vendor write 08): the write-info form (two sectors, sub-mode 02 in LBA high)
// carries the info block and the SMART attribute array, the RDT form (one sector, sub-mode 00)
// the RDT parameter block. The write-info form stores the block as info-block page 0 and gives
// the drive the block's serial number, model name and user capacity, which IDENTIFY reports from
// then on. Polled flag in LBA low.
#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint8_t kWriteInfoMode = 0x02;

// A swapped-pair text field of the info block, trailing blanks and zeros stripped.
std::string SwappedField(const std::uint8_t* at, std::size_t width) {
    std::string text;
    for (std::size_t i = 0; i < width; ++i) {
        text += static_cast<char>(at[i ^ 1]);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

void TakeInfoBlock(Controller& drive, const std::uint8_t* block) {
    drive.infoBlock.Write(0, block, 512);
    const std::string serial = SwappedField(block + 18, 20);
    const std::string model = SwappedField(block + 38, 40);
    if (!serial.empty()) {
        drive.preFormat.serialNumber = serial;
    }
    if (!model.empty()) {
        drive.preFormat.model = model;
    }
    const std::uint32_t sectors = GetLe32(block + 100);
    if (sectors != 0) {
        drive.preFormat.userSectors = sectors;
    }
}

void HandlePreFormat(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    PreFormatState& state = drive.preFormat;
    const bool writeInfo = request.lba[2] == kWriteInfoMode;
    if (!ExpectData(request, outcome, DataPhase::Out, writeInfo ? 1024 : 512)) {
        return;
    }
    state.lastPolled = request.lba[0] != 0;
    if (state.refuse) {
        outcome.Abort();
        return;
    }
    if (writeInfo) {
        ++state.writeInfoCount;
        TakeInfoBlock(drive, request.data);
        std::copy_n(request.data + 512, 512, state.smartArray.begin());
    } else {
        ++state.rdtCount;
        std::copy_n(request.data, 512, state.rdtParameterBlock.begin());
        // The RDT firmware runs its test with this block at its next start.
        drive.rdtPending = true;
    }
    drive.busyUntilMs = platform::ProcessClockMs() + state.busyMs;
    outcome.lba[0] = state.errorCondition;
    outcome.count = state.errorCe;
    outcome.lba[1] = state.errorCeIndex;
    outcome.lba[2] = state.errorUnitIndex;
}

}  // namespace

void RegisterPreFormatHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorWriteCommand, 0x08, HandlePreFormat);
}

}  // namespace sim
