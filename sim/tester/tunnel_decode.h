// The tester's ATA tunnels: class 71 (28-bit task file) and class 48 (48-bit, in the tester's
// layout A or B), decoded into the ATA request the drive receives. The tester board and the
// maker's bridge firmware share them.
#pragma once

#include <cstdint>

#include "sim/controller/ata_request.h"
#include "sim/sim_slot.h"

namespace sim {

// False when the protocol byte is unknown or the record's data phase contradicts it.
bool DecodeTunnel71(const std::uint8_t* cdb, const Transfer& transfer, AtaRequest& request);
// Layout B (count in bytes 4-5, LBA in 6-11) or A (count in byte 4, LBA in 5-10).
bool DecodeTunnel48(const std::uint8_t* cdb, const Transfer& transfer, bool layoutB,
                    AtaRequest& request);

// Decodes and runs a tunnel CDB on the slot's drive.
ScsiReply RunTunnel(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer, bool layoutB);

}  // namespace sim
