// IDENTIFY DEVICE: who the drive says it is. The firmware revision names the running code (the
// station reads the code state from it behind a bridge); in boot and burner code the model is
// the boot-code model.
#include <algorithm>
#include <cstring>
#include <string>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"
#include "sim/controller/rdt_logs.h"

namespace sim {
namespace {

// An ATA string: two characters per word, the first in the high byte, blank-padded.
void PutAtaString(std::uint16_t* words, int firstWord, int characters, const std::string& text) {
    for (int i = 0; i < characters; i += 2) {
        const auto at = [&](int index) -> std::uint8_t {
            return index < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[index])
                                                         : ' ';
        };
        words[firstWord + i / 2] = static_cast<std::uint16_t>(at(i) << 8 | at(i + 1));
    }
}

void HandleIdentify(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    std::uint16_t words[256] = {};
    words[0] = 0x0040;
    PutAtaString(words, 10, 20, drive.preFormat.serialNumber.value_or(drive.config.serialNumber));
    PutAtaString(words, 23, 8, drive.FirmwareName());
    const bool bootModel = drive.code == CodeState::Boot || drive.code == CodeState::Burner;
    PutAtaString(
        words, 27, 40,
        bootModel ? drive.config.bootModel : drive.preFormat.model.value_or(drive.config.model));
    words[49] = 0x0300;  // LBA and DMA
    const std::uint64_t sectors = drive.CapacitySectors();
    const auto sectors28 = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, 0x0FFFFFFF));
    words[60] = static_cast<std::uint16_t>(sectors28);
    words[61] = static_cast<std::uint16_t>(sectors28 >> 16);
    words[76] = 0x000E;  // SATA 1.5, 3 and 6 Gb/s
    words[77] = 3 << 1;  // running at 6 Gb/s
    words[78] = 0x0100;  // Device Sleep supported
    words[79] = drive.health.devSleepEnabled ? 0x0100 : 0;
    words[83] = 0x4400;  // 48-bit addressing
    words[86] = 0x0400;
    for (int i = 0; i < 4; ++i) {
        words[100 + i] = static_cast<std::uint16_t>(sectors >> (16 * i));
    }
    words[89] = drive.config.securityEraseTime;
    words[128] = drive.health.security.word128;
    words[141] = RdtIdentifyWord(drive.rdt);
    for (int i = 0; i < 256; ++i) {
        PutLe16(request.data + 2 * i, words[i]);
    }
}

}  // namespace

void RegisterIdentifyHandlers(AtaHandlerTable& table) {
    table.Add(0xEC, HandleIdentify);
}

}  // namespace sim
