// SAT ATA PASS-THROUGH (12) (A1) and (16) (85), decoded into the ATA request the drive receives.
#pragma once

#include <cstdint>

#include "sim/controller/ata_request.h"
#include "sim/sim_slot.h"

namespace sim {

enum : std::uint8_t {
    kSatProtocolNonData = 3,
    kSatProtocolPioIn = 4,
    kSatProtocolPioOut = 5,
    kSatProtocolDma = 6,
    kSatProtocolDeviceReset = 9,
    kSatProtocolUdmaIn = 10,
    kSatProtocolUdmaOut = 11,
    kSatProtocolReturnResponse = 15,
};

struct SatCommand {
    std::uint8_t protocol = 0;
    bool ext = false;
    bool checkCondition = false;  // CK_COND
    AtaRequest request;
};

// False when the CDB is malformed or its transfer fields contradict the record's data phase.
bool DecodeSat(const std::uint8_t* cdb, const Transfer& transfer, SatCommand& command);

}  // namespace sim
