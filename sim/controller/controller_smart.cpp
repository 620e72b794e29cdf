// SMART READ DATA (B0, features D0): 30 attributes of 12 bytes from byte 2, one per entry of the
// table on info-block page 1 (number, flags, value, worst, 6 raw bytes from byte 5), and the
// checksum in byte 511. The raw values: power-on hours, the SMART resets so far, the bench's
// spare blocks per CE and its temperature (the last two only when the bench sets them).
// SMART RETURN STATUS (the threshold signature in LBA mid and high), the vendor SMART reset and
// the thermal-sensor probe (a sensor answers with a non-zero LBA low and device register).
#include "sim/controller/controller_smart.h"

#include <cstring>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint64_t kEntryPageOffset = 2048;  // page 1 of the info store
constexpr int kEntries = 30;
constexpr std::uint16_t kPowerOnHoursCode = 0x0009;
constexpr std::uint16_t kPowerCyclesCode = 0x000C;
constexpr std::uint16_t kSpareBlockCode = 0x0305;
constexpr std::uint16_t kTemperatureCode = 0x00C2;
constexpr std::uint32_t kPowerOnHours = 1200;
constexpr std::uint8_t kReadData = 0xD0;
constexpr std::uint8_t kReturnStatus = 0xDA;

struct Entry {
    std::uint8_t number;
    std::uint16_t code;
};

std::uint32_t RawValue(const Controller& drive, std::uint16_t code) {
    switch (code) {
        case kPowerOnHoursCode:
            return kPowerOnHours;
        case kPowerCyclesCode:
            return drive.health.smartResets;
        case kSpareBlockCode:
            return drive.config.smartSpareBlocks.value_or(0);
        case kTemperatureCode:
            return static_cast<std::uint32_t>(drive.config.smartTemperature);
        default:
            return 0;
    }
}

void HandleSmartReadData(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    std::uint8_t entries[512] = {};
    drive.infoBlock.Read(kEntryPageOffset, entries, sizeof entries);
    std::uint8_t* sector = request.data;
    std::memset(sector, 0, 512);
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
        PutLe32(attribute + 5,
                RawValue(drive, static_cast<std::uint16_t>(entry[8] | entry[9] << 8)));
    }
    std::uint8_t sum = 0;
    for (int i = 0; i < 511; ++i) {
        sum = static_cast<std::uint8_t>(sum + sector[i]);
    }
    sector[511] = static_cast<std::uint8_t>(0x100 - sum);
}

void HandleSmart(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    switch (request.FeaturesLow()) {
        case kReadData:
            HandleSmartReadData(drive, request, outcome);
            return;
        case kReturnStatus:
            outcome.lba[1] = drive.config.smartThresholdExceeded ? 0xF4 : 0x4F;
            outcome.lba[2] = drive.config.smartThresholdExceeded ? 0x2C : 0xC2;
            return;
        default:
            outcome.Abort();
    }
}

void HandleResetSmart(Controller& drive, const AtaRequest&, AtaOutcome&) {
    ++drive.health.smartResets;
}

// Position in the device register's low nibble.
void HandleDetectThermalSensor(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    ++drive.health.sensorProbes;
    if (static_cast<std::int32_t>(request.device & 0x0F) == drive.config.thermalSensorPosition) {
        outcome.lba[0] = 0x01;
        outcome.device = 0x01;
    }
}

}  // namespace

void PutSmartEntryTable(Controller& drive) {
    std::uint8_t table[512] = {};
    Entry entries[4] = {{0x09, kPowerOnHoursCode}, {0x0C, kPowerCyclesCode}};
    int count = 2;
    if (drive.config.smartSpareBlocks.has_value()) {
        entries[count++] = {0xB4, kSpareBlockCode};
    }
    if (drive.config.smartTemperature >= 0) {
        entries[count++] = {0xC2, kTemperatureCode};
    }
    for (int i = 0; i < count; ++i) {
        table[16 * i] = entries[i].number;
        PutLe16(table + 16 * i + 8, entries[i].code);
    }
    drive.infoBlock.Write(kEntryPageOffset, table, sizeof table);
}

void RegisterSmartHandlers(AtaHandlerTable& table) {
    table.Add(0xB0, HandleSmart);
    table.AddVendor(kVendorWriteCommand, 0x02, HandleResetSmart);
    table.AddVendor(kVendorWriteCommand, 0x52, HandleDetectThermalSensor);
}

}  // namespace sim
