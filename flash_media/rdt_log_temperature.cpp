/*
 * Both readers step through the log in 8-byte records and only read the buffer. The scan holds one
 * text per sensor, which sensor records replace, and a time record turns the texts held so far
 * into a row. The scan stops at the end mark or when fewer than 8 bytes remain, whereas the search
 * for the information record does not look for the end mark.
 */
#include "flash_media/rdt_log_temperature.h"

#include <algorithm>
#include <iterator>

#include "platform/text.h"

namespace rdtlog {
namespace {

constexpr const char* kTemperatureTexts[] = {"<-35", "-30", "-20", "-10", "0",   "10",
                                             "20",   "30",  "40",  "50",  "60",  "70",
                                             "80",   "90",  "100", "110", ">110"};

constexpr unsigned kTimeRecord = 15;
constexpr std::uint8_t kInfoMark[4] = {'V', 'L', 'R', 'T'};

}  // namespace

const std::string& TemperatureText::Apply(std::uint8_t code) {
    if (code < std::size(kTemperatureTexts)) {
        m_Text = kTemperatureTexts[code];
    }
    return m_Text;
}

TemperatureScan ScanTemperatureLog(const std::uint8_t* log, std::size_t size, bool threeSensors,
                                   TemperatureText& text, const RowSink& row) {
    TemperatureScan scan;
    std::array<std::string, 6> sensor;
    std::size_t offset = 0;
    for (; offset + kTemperatureRecordBytes <= size; offset += kTemperatureRecordBytes) {
        const std::uint8_t* record = log + offset;
        // Tested before anything is counted, so a log that starts with the end mark gives no rows
        // and recordsRead 0.
        if (HasMark(record, kAA55EndMark)) {
            break;
        }
        scan.rows = true;
        // The low half of byte 2 is the kind and the high half the step: 0x3F is a time record of
        // step 3.
        const unsigned kind = record[2] & 0x0F;
        if (kind >= 1 && kind <= 6) {
            // Assigning copies the text; Apply returns its one shared string, which the next
            // reading changes.
            sensor[kind - 1] = text.Apply(record[3]);
        } else if (kind == kTimeRecord) {
            const std::uint32_t time = Le32(record + 4);
            const int cycle = record[0];
            const int step = record[2] >> 4;
            row(threeSensors
                    ? platform::Format("%d,%d,%s,%s,%s,%u", cycle, step, sensor[0].c_str(),
                                       sensor[1].c_str(), sensor[2].c_str(), time)
                    : platform::Format("%d,%d,%s,%s,%s,%s,%s,%s,%u", cycle, step, sensor[0].c_str(),
                                       sensor[1].c_str(), sensor[2].c_str(), sensor[3].c_str(),
                                       sensor[4].c_str(), sensor[5].c_str(), time));
            scan.longestMs = std::max(scan.longestMs, time);
        }
    }
    scan.recordsRead = offset / kTemperatureRecordBytes;
    return scan;
}

bool FindRdtInfoRecord(const std::uint8_t* log, std::size_t size, RdtInfoRecord& record) {
    for (std::size_t offset = 0; offset + sizeof kInfoMark <= size;
         offset += kTemperatureRecordBytes) {
        if (HasMark(log + offset, kInfoMark)) {
            record.fill(0);
            // With the mark at 64 in a 100-byte log, 36 bytes are copied and 28 stay 0.
            std::copy_n(log + offset, std::min(record.size(), size - offset), record.begin());
            return true;
        }
    }
    return false;
}

}  // namespace rdtlog
