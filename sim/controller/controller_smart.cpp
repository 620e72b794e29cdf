// SMART READ DATA (B0, features D0): 30 attributes of 12 bytes from byte 2, one per entry of the
// table on info-block page 1 (number, flags, value, worst, 6 raw bytes from byte 5), and the
// checksum in byte 511. Only the spare-block attribute carries a raw value: the bench's spare
// blocks per CE.
#include "sim/controller/controller_smart.h"

#include <cstring>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint64_t kEntryPageOffset = 2048;  // page 1 of the info store
constexpr int kEntries = 30;
constexpr std::uint16_t kSpareBlockCode = 0x0305;
constexpr std::uint8_t kReadData = 0xD0;

struct Entry {
    std::uint8_t number;
    std::uint16_t code;
};

void HandleSmart(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (request.FeaturesLow() != kReadData) {
        outcome.Abort();
        return;
    }
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    std::uint8_t entries[512] = {};
    drive.infoBlock.Read(kEntryPageOffset, entries, sizeof entries);
    std::uint8_t* sector = request.data;
    PutLe16(sector, 0x0010);  // data structure revision
    for (int i = 0; i < kEntries; ++i) {
        const std::uint8_t* entry = entries + 16 * i;
        std::uint8_t* attribute = sector + 2 + 12 * i;
        if (entry[0] == 0) {
            continue;
        }
        attribute[0] = entry[0];
        attribute[1] = 0x03;
        attribute[3] = 100;
        attribute[4] = 100;
        const auto code = static_cast<std::uint16_t>(entry[8] | entry[9] << 8);
        if (code == kSpareBlockCode) {
            PutLe32(attribute + 5, drive.config.smartSpareBlocks.value_or(0));
        }
    }
    std::uint8_t sum = 0;
    for (int i = 0; i < 511; ++i) {
        sum = static_cast<std::uint8_t>(sum + sector[i]);
    }
    sector[511] = static_cast<std::uint8_t>(0x100 - sum);
}

}  // namespace

void PutSmartEntryTable(Controller& drive) {
    std::uint8_t table[512] = {};
    Entry entries[3] = {{0x09, 0x0009}, {0x0C, 0x000C}, {0xB4, kSpareBlockCode}};
    const int count = drive.config.smartSpareBlocks.has_value() ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        table[16 * i] = entries[i].number;
        PutLe16(table + 16 * i + 8, entries[i].code);
    }
    drive.infoBlock.Write(kEntryPageOffset, table, sizeof table);
}

void RegisterSmartHandlers(AtaHandlerTable& table) {
    table.Add(0xB0, HandleSmart);
}

}  // namespace sim
