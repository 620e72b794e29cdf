// CardDetectRecord: the 16-byte answer of the tester's card-detect command, kept by the slot
// device context as m_CardRecord.
//
// SATA-tester mode: byte 5 detect state (1 present, 4 no device, 5 detection timed out), byte 7
// detect pending, byte 8 card state (the drive's ATA status), bytes 10-15 the ATA output
// registers (error, count, LBA low, mid, high, device).
// U2A mode: the 14-byte SAT ATA Status Return descriptor (byte 3 error, 7 LBA low, 13 status);
// bytes 14 and 15 stay 0.
#pragma once

#include <array>
#include <cstdint>

using CardDetectRecord = std::array<std::uint8_t, 16>;

// Card states as the wait for ready reads them.
enum : std::uint8_t {
    kCardStateReady = 0x50,
    kCardStateLocked = 0x51,  // ready with the error bit: the vendor mode is locked
    kCardStateBusy = 0xD0,
};
