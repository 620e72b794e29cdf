// The SAT form of the tester's tunnel CDBs: a USB-to-SATA bridge knows ATA PASS-THROUGH(12)
// (A1) and (16) (85) but not the 08 F2 tunnel.
#include <cstring>

#include "tester_link/tester_command.h"

namespace {

struct SatFlags {
    std::uint8_t key;    // tunnel protocol (class 71) or ATA command (class 48)
    std::uint8_t byte1;  // multiple count, protocol, extend
    std::uint8_t byte2;  // off-line, check condition, direction, byte/block, length field
};

// Class 71, by tunnel protocol. Protocol 00 with a transfer length is handled on its own.
constexpr SatFlags kTaskFileProtocols[] = {
    {0x00, 0x06, 0x00},  // non-data
    {0x01, 0x08, 0x0E},  // PIO data-in
    {0x03, 0x0A, 0x06},  // PIO data-out
    {0x09, 0x0A, 0x06},  // write class: as PIO data-out
    {0x88, 0x14, 0x0E},  // UDMA data-in
    {0x89, 0x16, 0x06},  // UDMA data-out
};
constexpr SatFlags kNonDataWithLength = {0x00, 0x06, 0x0E};

// Class 48, by ATA command.
constexpr SatFlags kExtCommands[] = {
    {0x00, 0x07, 0x00},  // non-data
    {0x24, 0x09, 0x0E},  // READ SECTORS EXT
    {0x34, 0x0B, 0x06},  // WRITE SECTORS EXT
    {0x25, 0x15, 0x0E},  // READ DMA EXT
    {0x35, 0x17, 0x06},  // WRITE DMA EXT
};

// The flags for `key`; zero flags for a value outside the table (the bridge rejects it).
template <std::size_t N>
void SetFlags(const SatFlags (&table)[N], std::uint8_t key, std::uint8_t* sat) {
    for (const SatFlags& entry : table) {
        if (entry.key == key) {
            sat[1] = entry.byte1;
            sat[2] = entry.byte2;
            return;
        }
    }
}

}  // namespace

void CTesterCommand::TranslateToSAT(std::uint8_t* cdb) {
    if (cdb[0] != 0x08 || cdb[1] != 0xF2) {
        return;
    }
    std::uint8_t sat[16] = {};
    switch (cdb[2]) {
        case 0x71:  // 28-bit task file -> ATA PASS-THROUGH(12)
            sat[0] = 0xA1;
            sat[3] = cdb[5];   // features
            sat[4] = cdb[6];   // count
            sat[5] = cdb[7];   // LBA low
            sat[6] = cdb[8];   // LBA mid
            sat[7] = cdb[9];   // LBA high
            sat[8] = cdb[10];  // device
            sat[9] = cdb[4];   // command
            if (cdb[3] == 0x00 && cdb[11] != 0) {
                // Non-data protocol that still names a transfer: the length rides in the count.
                sat[1] = kNonDataWithLength.byte1;
                sat[2] = kNonDataWithLength.byte2;
                sat[4] = cdb[11];
            } else {
                SetFlags(kTaskFileProtocols, cdb[3], sat);
            }
            break;
        case 0x50:  // tester-board function -> return-response-information request
            sat[0] = 0xA1;
            sat[1] = 0x1E;
            sat[2] = 0x2E;
            sat[4] = 0x01;
            break;
        case 0x48:  // 48-bit tunnel, layout B -> ATA PASS-THROUGH(16)
            sat[0] = 0x85;
            sat[5] = cdb[5];    // count 15:8
            sat[6] = cdb[4];    // count 7:0
            sat[7] = cdb[9];    // LBA 31:24
            sat[8] = cdb[6];    // LBA 7:0
            sat[9] = cdb[10];   // LBA 39:32
            sat[10] = cdb[7];   // LBA 15:8
            sat[11] = cdb[11];  // LBA 47:40
            sat[12] = cdb[8];   // LBA 23:16
            sat[14] = cdb[3];   // command
            SetFlags(kExtCommands, cdb[3], sat);
            break;
        default:
            return;
    }
    std::memcpy(cdb, sat, sizeof(sat));
}
