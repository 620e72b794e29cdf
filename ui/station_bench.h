// The simulated bench the program runs on when OXBEND_BENCH names a bench file. The one way from
// the window to the simulator: only this factory's body includes sim/.
#pragma once

#include <memory>
#include <string>

namespace sim {
class Bench;
}

struct StationBench {
    StationBench();
    ~StationBench();
    StationBench(StationBench&&) noexcept;
    StationBench& operator=(StationBench&&) noexcept;

    std::unique_ptr<sim::Bench> bench;  // null: the machine's own devices
    std::string problem;                // why the program cannot start; empty when it can
    std::string warning;                // what the operator should know; empty when all is well
};

// Loads the bench of OXBEND_BENCH. A file that cannot be loaded is a problem; a bench whose
// mode is not the station's (VL_U2A of MPToolSetting.ini) is a warning, as no slot would answer.
StationBench LoadStationBench();
