// The four logs a simulated drive's RDT firmware answers with (temperature/time, special,
// bad-block, SDR), built from its bench description and its flash, and the IDENTIFY and
// system-information fields that tell the station about them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/controller/rdt_log_config.h"

namespace sim {

class Controller;

enum class RdtLog { Temperature, Special, BadBlock, Sdr };

// The log's bytes: whole sectors (the temperature and SDR logs), whole 16 KB units (the others),
// or nothing when the drive has no such log.
std::vector<std::uint8_t> BuildRdtLog(const Controller& drive, RdtLog log);

// The RDT information record of the run: mark, result code, bad-block count, CE map (bytes
// 19-20), temperatures, firmware version, loops, ECC thresholds and the run's seconds.
std::array<std::uint8_t, 64> BuildRdtInfoRecord(const Controller& drive);

// IDENTIFY word 141: the RDT start (bit 5) and end (bit 4) marks.
std::uint16_t RdtIdentifyWord(const RdtLogConfig& rdt);

// The log lengths, the RDT loops and the log page size in the system-information sector, for a
// drive that ran an RDT.
void PutRdtSystemInfo(const Controller& drive, std::uint8_t* sector);

}  // namespace sim
