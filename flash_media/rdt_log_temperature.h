// The RDT temperature/time log: 8-byte records of the RDT firmware's temperature readings (up to
// six sensors) and the elapsed time of every test step, ended by AA 55 AA 55 AA 55 AA 55; the
// 64-byte RDT information record ("VLRT") sits at an 8-byte boundary inside the same log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "flash_media/rdt_log_scan.h"

namespace rdtlog {

inline constexpr std::size_t kTemperatureRecordBytes = 8;

// The working text of the temperature codes ("<-35", "-30", ... "110", ">110" for 0-16). The
// temperature/time log and the SDR log of one read-out share it: a code above 16 leaves the text
// of the reading before, whichever log that was in.
class TemperatureText {
public:
    const std::string& Apply(std::uint8_t code);

private:
    std::string m_Text;
};

struct TemperatureScan {
    bool rows = false;            // a record other than the end record was met
    std::uint32_t longestMs = 0;  // the largest time of the time records
    std::size_t recordsRead = 0;  // records read before the scan stopped
};

// Lists one row per time record (kind 15): cycle, step, the six sensor texts (three with
// `threeSensors`) and the time. The sensor texts start empty and keep their last reading.
TemperatureScan ScanTemperatureLog(const std::uint8_t* log, std::size_t size, bool threeSensors,
                                   TemperatureText& text, const RowSink& row);

using RdtInfoRecord = std::array<std::uint8_t, 64>;

// The first "VLRT" record at an 8-byte boundary of the log. A record that the log's end cuts off
// keeps only its bytes inside the log; the rest reads 0.
bool FindRdtInfoRecord(const std::uint8_t* log, std::size_t size, RdtInfoRecord& record);

}  // namespace rdtlog
