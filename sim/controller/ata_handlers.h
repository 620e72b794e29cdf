// Dispatch of the controller's commands: each topic file (controller_identify.cpp,
// controller_isp.cpp, ...) registers small handlers for the commands it answers. A standard
// command is found by its command byte; the vendor commands 21 (read class) and 31 (write class)
// by the sub-command in the features byte.
//
// To answer a new command: write `void Handle...(Controller&, const AtaRequest&, AtaOutcome&)` in
// the file of its topic (or a new controller_<topic>.cpp), register it in that file's
// Register...Handlers, and list a new Register function in ata_handlers.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "sim/controller/ata_request.h"

namespace sim {

class Controller;

using AtaHandler = void (*)(Controller&, const AtaRequest&, AtaOutcome&);

enum : std::uint8_t { kVendorReadCommand = 0x21, kVendorWriteCommand = 0x31 };

struct AtaHandlerEntry {
    AtaHandler handler = nullptr;
    // The handler writes every byte of a data-in buffer itself; otherwise the buffer is cleared
    // before it runs. Bulk reads set it so that no byte is touched twice.
    bool fillsData = false;
};

class AtaHandlerTable {
public:
    void Add(std::uint8_t command, AtaHandler handler, bool fillsData = false);
    void AddVendor(std::uint8_t command, std::uint8_t subCommand, AtaHandler handler);
    const AtaHandlerEntry* Find(const AtaRequest& request) const;

private:
    std::array<AtaHandlerEntry, 256> m_Commands{};
    std::array<AtaHandlerEntry, 256> m_VendorRead{};
    std::array<AtaHandlerEntry, 256> m_VendorWrite{};
};

// The table of every handler, built on first use.
const AtaHandlerTable& AtaHandlers();

// Checks the data phase a handler expects; aborts the command when it is not there.
bool ExpectData(const AtaRequest& request, AtaOutcome& outcome, DataPhase phase,
                std::uint32_t minimumLength);

// Little-endian field helpers for answer sectors.
void PutLe16(std::uint8_t* at, std::uint16_t value);
void PutLe32(std::uint8_t* at, std::uint32_t value);
std::uint32_t GetLe32(const std::uint8_t* at);

// One Register function per topic file.
void RegisterIdentifyHandlers(AtaHandlerTable& table);
void RegisterHostDataHandlers(AtaHandlerTable& table);
void RegisterUnlockHandlers(AtaHandlerTable& table);
void RegisterRegisterHandlers(AtaHandlerTable& table);
void RegisterIspHandlers(AtaHandlerTable& table);
void RegisterSystemInfoHandlers(AtaHandlerTable& table);
void RegisterInfoBlockHandlers(AtaHandlerTable& table);
void RegisterEFuseHandlers(AtaHandlerTable& table);
void RegisterMaxAddressHandlers(AtaHandlerTable& table);
void RegisterSdllScanHandlers(AtaHandlerTable& table);
void RegisterRdtLogHandlers(AtaHandlerTable& table);  // controller/rdt_log_commands.cpp
void RegisterFlashMediaHandlers(AtaHandlerTable& table);
void RegisterBadBlockTableHandlers(AtaHandlerTable& table);
void RegisterFirmwareHandlers(AtaHandlerTable& table);
void RegisterSecurityHandlers(AtaHandlerTable& table);
void RegisterSmartHandlers(AtaHandlerTable& table);      // controller/controller_smart.cpp
void RegisterPreFormatHandlers(AtaHandlerTable& table);  // controller/controller_pre_format.cpp

}  // namespace sim
