// One ATA command as the drive receives it, whichever wire carried it (a tester's 08 F2 tunnel or
// a bridge's SAT ATA PASS-THROUGH), and the task-file registers the drive answers with.
#pragma once

#include <cstdint>

namespace sim {

enum class DataPhase : std::uint8_t { None, In, Out };

// ATA status and error bits.
enum : std::uint8_t {
    kAtaStatusReady = 0x50,  // DRDY | DSC
    kAtaStatusError = 0x01,
    kAtaStatusBusy = 0x80,
    kAtaErrorAbort = 0x04,
    kAtaErrorIdNotFound = 0x10,
};

struct AtaRequest {
    std::uint8_t command = 0;
    std::uint16_t features = 0;
    std::uint16_t count = 0;
    // LBA bytes 0-5 (byte 0 = bits 0-7): a 28-bit command fills 0-2 (LBA low, mid, high).
    std::uint8_t lba[6] = {};
    std::uint8_t device = 0;
    bool ext = false;  // 48-bit command
    DataPhase phase = DataPhase::None;
    std::uint8_t* data = nullptr;  // In: the drive fills it; Out: the drive reads it
    std::uint32_t length = 0;      // bytes of the data phase

    std::uint8_t FeaturesLow() const { return static_cast<std::uint8_t>(features); }
    // The addressed LBA: 48 bits, or 28 bits with the device byte's low nibble on top.
    std::uint64_t Lba() const {
        std::uint64_t value = 0;
        for (int i = (ext ? 5 : 2); i >= 0; --i) {
            value = (value << 8) | lba[i];
        }
        if (!ext) {
            value |= static_cast<std::uint64_t>(device & 0x0F) << 24;
        }
        return value;
    }
    // Sectors of a read or write: a count of 0 means 256 (28-bit) or 65536 (48-bit).
    std::uint32_t Sectors() const {
        if (count == 0) {
            return ext ? 65536u : 256u;
        }
        return ext ? count : (count & 0xFFu);
    }
};

// The registers the drive leaves after a command.
struct AtaOutcome {
    std::uint8_t status = kAtaStatusReady;
    std::uint8_t error = 0;
    std::uint16_t count = 0;
    std::uint8_t lba[6] = {};
    std::uint8_t device = 0;

    bool Failed() const { return (status & kAtaStatusError) != 0; }
    void Abort(std::uint8_t errorBits = kAtaErrorAbort) {
        status = kAtaStatusReady | kAtaStatusError;
        error = errorBits;
    }
};

}  // namespace sim
