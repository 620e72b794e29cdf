// The pad and drive record of the timing-window scan: the flash interface settings and the pad
// drive strengths the controller applies before it sweeps its delays, with the built-in
// data-line pattern in the second sector.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sdll {

inline constexpr std::size_t kPadDriveRecordBytes = 1024;
inline constexpr std::size_t kDataLinePatternOffset = 512;
inline constexpr std::size_t kDataLinePatternBytes = 482;
inline constexpr std::uint16_t kDefaultLdpcErrorBitLimit = 0x03FF;

// Bytes: 0 interface code, 1 clock code, 2 flash ODT, 3 flash drive, 4 pad ODT on/off, 5 pad
// ODT, 6 pad drive on/off, 7-15 pad drive of ALE CLE WE RE FRDY WP DQS DATA CE, 16 scan rounds,
// 17 scan interval, 18-19 LDPC error-bit limit (little-endian), 512-993 the data-line pattern.
using PadDriveRecord = std::array<std::uint8_t, kPadDriveRecordBytes>;

// Each bit alone and against its complement, in four runs (see the .cpp).
std::array<std::uint8_t, kDataLinePatternBytes> DataLinePattern();

// All zero but the pattern and the two codes of bytes 0 and 1.
PadDriveRecord NewPadDriveRecord(std::uint8_t interfaceCode, std::uint8_t clockCode);

// The product configuration's say, in this order: the [Options] keys (a key reading 0 or missing
// leaves its byte), the LDPC limit (empty: 0x03FF), then [Scan_SDLL_Para] Byte_0 to Byte_511.
void ApplyPadDriveSettings(PadDriveRecord& record, const std::string& paramPath);

// The four summary lines of the record, as the report and the log show them.
std::vector<std::string> PadDriveSummaryLines(const PadDriveRecord& record);

}  // namespace sdll
