/*
 * Loads the simulated bench and compares its mode with the station's setting. No bench and no
 * error text leaves every field empty, while an error text fills the problem. A mode mismatch
 * fills just the warning and keeps the bench, so the program can still start.
 */
#include "ui/station_bench.h"

#include <cstdlib>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "sim/bench.h"

// Out of line, where the bench is a complete type.
StationBench::StationBench() = default;
StationBench::~StationBench() = default;
StationBench::StationBench(StationBench&&) noexcept = default;
StationBench& StationBench::operator=(StationBench&&) noexcept = default;

StationBench LoadStationBench() {
    StationBench result;
    std::string error;
    result.bench = sim::LoadBenchFromEnvironment(&error);
    if (!result.bench) {
        if (!error.empty()) {
            result.problem = platform::Format("The bench of %s cannot be loaded: %s",
                                              sim::kBenchEnvironmentVariable, error.c_str());
        }
        return result;
    }
    const bool bridges = result.bench->Mode() == sim::BenchMode::Bridge;
    const bool u2a = ReadIniNumber(kMPToolSettingPath, mptool_setting::kVLU2A) != 0;
    // A bridge bench with VL_U2A=0 gives a text with "USB bridges" first and "SATA tester boards"
    // second; a nonzero setting is shown as 1.
    if (bridges != u2a) {
        result.warning = platform::Format(
            "The bench of %s has %s, but the station settings (MPToolSetting.ini) have VL_U2A=%d "
            "for %s: no slot will answer.",
            sim::kBenchEnvironmentVariable, bridges ? "USB bridges" : "SATA tester boards",
            u2a ? 1 : 0, u2a ? "USB bridges" : "SATA tester boards");
    }
    return result;
}
