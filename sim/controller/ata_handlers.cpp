/*
 * Finds the function that answers an ATA command, in tables indexed by the command byte or, for
 * the two vendor commands, by the low features byte. AtaHandlers fills one table on first use and
 * hands it out read-only, so all registration is over before the first lookup. The helpers after
 * it check a handler's buffer and convert little-endian fields.
 */
#include "sim/controller/ata_handlers.h"

namespace sim {

void AtaHandlerTable::Add(std::uint8_t command, AtaHandler handler, bool fillsData) {
    m_Commands[command] = {handler, fillsData};
}

// A command other than the vendor read goes to the write table. fillsData stays false, so a vendor
// read's buffer is cleared before its handler runs.
void AtaHandlerTable::AddVendor(std::uint8_t command, std::uint8_t subCommand, AtaHandler handler) {
    auto& table = command == kVendorReadCommand ? m_VendorRead : m_VendorWrite;
    table[subCommand] = {handler, false};
}

// Features 0127 and 0027 find the same vendor handler, and a slot nobody registered gives null.
const AtaHandlerEntry* AtaHandlerTable::Find(const AtaRequest& request) const {
    const AtaHandlerEntry* entry = nullptr;
    if (request.command == kVendorReadCommand) {
        entry = &m_VendorRead[request.FeaturesLow()];
    } else if (request.command == kVendorWriteCommand) {
        entry = &m_VendorWrite[request.FeaturesLow()];
    } else {
        entry = &m_Commands[request.command];
    }
    return entry->handler != nullptr ? entry : nullptr;
}

const AtaHandlerTable& AtaHandlers() {
    static const AtaHandlerTable table = [] {
        AtaHandlerTable built;
        RegisterIdentifyHandlers(built);
        RegisterHostDataHandlers(built);
        RegisterUnlockHandlers(built);
        RegisterRegisterHandlers(built);
        RegisterIspHandlers(built);
        RegisterSystemInfoHandlers(built);
        RegisterInfoBlockHandlers(built);
        RegisterEFuseHandlers(built);
        RegisterMaxAddressHandlers(built);
        RegisterSdllScanHandlers(built);
        RegisterRdtLogHandlers(built);
        RegisterFlashMediaHandlers(built);
        RegisterBadBlockTableHandlers(built);
        RegisterFirmwareHandlers(built);
        RegisterSecurityHandlers(built);
        RegisterSmartHandlers(built);
        RegisterPreFormatHandlers(built);
        return built;
    }();
    return table;
}

bool ExpectData(const AtaRequest& request, AtaOutcome& outcome, DataPhase phase,
                std::uint32_t minimumLength) {
    // A longer buffer passes. On false the outcome is already aborted and the handler must leave
    // the data alone.
    if (request.phase != phase || request.length < minimumLength || request.data == nullptr) {
        outcome.Abort();
        return false;
    }
    return true;
}

void PutLe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t GetLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace sim
