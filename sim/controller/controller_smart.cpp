// SMART READ DATA (an attribute table with the temperature attribute 0xC2), SMART RETURN STATUS
// (the threshold signature in LBA mid and high), the vendor SMART reset and the thermal-sensor
// probe (a sensor answers with a non-zero LBA low and device register).
#include <cstring>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr int kAttributeTable = 2;
constexpr int kAttributeBytes = 12;

void PutAttribute(std::uint8_t* data, int index, std::uint8_t id, std::uint16_t raw) {
    std::uint8_t* entry = data + kAttributeTable + index * kAttributeBytes;
    entry[0] = id;
    entry[1] = 0x32;  // flags
    entry[3] = 100;   // value
    entry[4] = 100;   // worst
    PutLe16(entry + 5, raw);
}

void HandleSmartReadData(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    PutLe16(request.data, 0x0010);              // data structure revision
    PutAttribute(request.data, 0, 0x09, 1200);  // power-on hours
    PutAttribute(request.data, 1, 0x0C, static_cast<std::uint16_t>(drive.health.smartResets));
    if (drive.config.smartTemperature >= 0) {
        PutAttribute(request.data, 2, 0xC2,
                     static_cast<std::uint16_t>(drive.config.smartTemperature));
    }
}

void HandleSmart(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    switch (request.FeaturesLow()) {
        case 0xD0:
            HandleSmartReadData(drive, request, outcome);
            return;
        case 0xDA:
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

void RegisterHealthHandlers(AtaHandlerTable& table) {
    table.Add(0xB0, HandleSmart);
    table.AddVendor(kVendorWriteCommand, 0x02, HandleResetSmart);
    table.AddVendor(kVendorWriteCommand, 0x52, HandleDetectThermalSensor);
}

}  // namespace sim
