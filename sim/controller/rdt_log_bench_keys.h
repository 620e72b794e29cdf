// The bench-file keys of a drive's RDT run (RdtMarks, RdtResult, RdtLaterBad, ...; listed in
// sim/README.md), added to the slot keys the bench-file reader knows.
#pragma once

#include "sim/bench_key_text.h"
#include "sim/controller/rdt_log_config.h"

namespace sim {

void AddRdtLogBenchKeys(BenchKeySetters& setters, RdtLogConfig& rdt);

}  // namespace sim
