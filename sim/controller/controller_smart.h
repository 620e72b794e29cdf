// The drive's SMART: the entry table on info-block page 1 (16 bytes per entry: attribute number
// in byte 0, the attribute's code in bytes 8-9) and the ATA SMART READ DATA sector built from it.
#pragma once

namespace sim {

class Controller;

// Writes the drive's entry table to page 1 at manufacture: power-on hours (code 0x0009), power
// cycles (0x000C) and, when the bench gives spare blocks, the spare-block attribute (0x0305).
void PutSmartEntryTable(Controller& drive);

}  // namespace sim
