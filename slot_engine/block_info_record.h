// The block-count record of one drive: filled by the bad-block scan (kind "SCA1"/"SCA2") or by
// the RDT log read-out (kind "RDT"), stored whole by the slot job in the slot's block-information
// file and read back by the block viewer. 10256 bytes, little-endian 32-bit counts.
#pragma once

#include <cstddef>
#include <cstdint>

struct BlockInfoRecord {
    char Kind[4];                        // 0: "RDT\0", or 'S' 'C' 'A' '1'/'2'
    std::uint32_t MaxBadPerPlane;        // 4
    std::uint32_t MaxBadTotal;           // 8
    std::uint32_t FactoryBad[32][4][4];  // 12: [CE][channel][plane]
    std::uint32_t RDTBad[32][4][4][4];   // 2060: [CE][channel][plane], word 0 counts
    std::uint32_t Reserved;              // 10252
};
static_assert(sizeof(BlockInfoRecord) == 10256);
static_assert(offsetof(BlockInfoRecord, FactoryBad) == 12);
static_assert(offsetof(BlockInfoRecord, RDTBad) == 2060);
static_assert(offsetof(BlockInfoRecord, Reserved) == 10252);
