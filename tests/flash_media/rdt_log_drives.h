// The simulated drives of the RDT read-out tests.
#pragma once

#include "sim/bench_config.h"

namespace rdt_log_test {

// A drive that passes: two factory bad blocks, two blocks that went bad (one in SLC mode) with
// their ECC bits, a special-test and a baking-test record that passed, two hours of flash test
// at 35 and 45 degrees and two DRAM test passes of a minute.
inline void PassingDrive(sim::SlotConfig& slot) {
    slot.drive.factoryBadBlocks = {{0, 12}, {2, 701}};
    sim::RdtLogConfig& rdt = slot.drive.rdt;
    rdt.stepsPerCycle = 2;
    rdt.temperatures = {35, 45};
    rdt.stepMs = 3600000;
    rdt.laterBad = {{1, 0x105, sim::kRdtProgramFail, true}, {3, 40, sim::kRdtEraseFail, false}};
    rdt.eccBits = {{1, 0x105, 45}};
    rdt.special = {{sim::RdtSpecialTable::TlcStl, 0, 100, sim::kRdtPass, 50, 10},
                   {sim::RdtSpecialTable::TlcBtl, 2, 7, sim::kRdtPass, 0, 5}};
}

}  // namespace rdt_log_test
