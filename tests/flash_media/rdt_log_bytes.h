// Helpers of the RDT log tests: logs built record by record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rdt_log_test {

using Bytes = std::vector<std::uint8_t>;

// A record of `size` bytes: `head` at its start, the rest zero.
inline Bytes Record(std::size_t size, std::initializer_list<std::uint8_t> head) {
    Bytes record(size, 0);
    std::size_t i = 0;
    for (const std::uint8_t byte : head) {
        record[i++] = byte;
    }
    return record;
}

inline void Put16(Bytes& record, std::size_t at, std::uint16_t value) {
    record[at] = static_cast<std::uint8_t>(value);
    record[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void Put32(Bytes& record, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void Add(Bytes& log, const Bytes& record) {
    log.insert(log.end(), record.begin(), record.end());
}

// Rows collected by a scanner's sink.
struct Rows {
    std::vector<std::string> lines;
    auto Sink() {
        return [this](const std::string& row) { lines.push_back(row); };
    }
};

}  // namespace rdt_log_test
