// What a simulated controller keeps about its flash media beyond the NAND model: the bad-block
// table in its reserved area, the CE map the station set, and a record of the erase, polling and
// table commands it received (for tests).
#pragma once

#include <cstdint>
#include <vector>

#include "sim/nand/bad_block_table.h"

namespace sim {

// One ReadBBT or WriteBBT as received: area (CDB byte 7), index (bytes 8-9) and sector count.
struct BbtCommand {
    bool write = false;
    std::uint8_t area = 0;
    std::uint16_t index = 0;
    std::uint32_t sectors = 0;
    bool operator==(const BbtCommand&) const = default;
};

struct FlashMediaState {
    // Lives in flash: survives power cycles.
    BadBlockTable table;
    // Set by SetCEMap (bit n = CE position n; 0 = every CE) with its dynamic-CE flag; lost at
    // power-off.
    std::uint16_t ceMap = 0;
    std::uint8_t dynamicCe = 0;

    std::vector<std::uint8_t> eraseTypes;  // the type byte of every EraseAllBlock, in order
    std::vector<bool> erasePolled;         // its polled-form flag
    std::uint32_t polls = 0;               // PollingStatus commands
    std::vector<BbtCommand> bbtCommands;

    void PowerOff() {
        ceMap = 0;
        dynamicCe = 0;
    }
};

}  // namespace sim
