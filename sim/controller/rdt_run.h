// The drive's built-in reliability test (RDT), run by its RDT firmware at the first start after
// the station sent the RDT parameter block (the pre-format's RDT form). The test runs in the
// drive's own time: it is over when the firmware has started, and its logs tell how long it took.
#pragma once

namespace sim {

class Controller;

// Tests the flash and the DRAM as the parameter block asks: builds the bad-block table from the
// NAND model (the factory bad blocks, and the blocks that went bad under the test marked RDT bad
// with their fail kind), keeps the run's logs (temperature/time, special, bad-block with the ECC
// bits, DRAM) and writes the RDT information record beside the table: the run built the table,
// its CE map and the table's checksum. Sets the start and end marks.
void RunRdt(Controller& drive);

}  // namespace sim
