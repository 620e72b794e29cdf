// The bench-file keys of a drive's RDT run (RdtMarks, RdtResult, RdtLaterBad, ...; listed in
// sim/README.md), added to the slot keys the bench-file reader knows.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "sim/controller/rdt_log_config.h"

namespace sim {

// Lower-case key -> a setter that takes the value text and says whether it was valid.
using BenchKeySetters = std::map<std::string, std::function<bool(const std::string&)>>;

void AddRdtLogBenchKeys(BenchKeySetters& setters, RdtLogConfig& rdt);

}  // namespace sim
