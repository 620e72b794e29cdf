/*
 * Walks the SDR log record by record, handing each one to the row sink as text while gathering the
 * verdict, the summed time and the record count.
 */
#include "flash_media/rdt_log_sdr.h"

#include "platform/text.h"

namespace rdtlog {
namespace {

constexpr std::uint8_t kEndRecord[8] = {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33};
constexpr std::uint8_t kEndResult = 0xFF;

const char* ResultText(std::uint8_t result) {
    switch (result) {
        case 0:
            return "SDR Test PASS";
        case 1:
            return "SDR Test Failed";
        default:
            return "SDR Test UnKnown results";
    }
}

}  // namespace

SdrScan ScanSdrLog(const std::uint8_t* log, std::size_t size, TemperatureText& text,
                   const RowSink& row) {
    SdrScan scan;
    std::size_t offset = 0;
    for (; offset + kSdrRecordBytes <= size; offset += kSdrRecordBytes) {
        const std::uint8_t* record = log + offset;
        if (record[0] == kEndResult || HasMark(record, kEndRecord)) {
            break;
        }
        // An empty log leaves this true, so `rows` tells a pass from nothing tested.
        scan.allPassed = scan.allPassed && record[0] == 0;
        const std::uint32_t time = Le32(record + 4);
        scan.timeSumMs += time;
        const std::string& temperature = text.Apply(record[3]);
        // The step is the high four bits of its byte: 0x30 prints as 3.
        row(platform::Format("%d,%d,%s,%s,%u", record[1], record[2] >> 4, temperature.c_str(),
                             ResultText(record[0]), time));
        scan.rows = true;
    }
    // The end record is not counted: stopping at offset 24 gives 3.
    scan.recordsRead = offset / kSdrRecordBytes;
    return scan;
}

}  // namespace rdtlog
