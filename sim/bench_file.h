// Reading a bench file (format in sim/README.md) into a BenchConfig.
#pragma once

#include <optional>
#include <string>

#include "sim/bench_config.h"

namespace sim {

// `path` is a Windows path text, read through the profile functions. Nothing, and the reason in
// `error`, when the file is missing or an entry is unknown or malformed.
std::optional<BenchConfig> ReadBenchFile(const std::string& path, std::string* error = nullptr);

}  // namespace sim
