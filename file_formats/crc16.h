// The station's CRC-16 routines. The register is an unsigned 16-bit value held by the caller.
//
// Reflected family (polynomial 0x8005 reflected, initial 0xFFFF): with FinishCrc16 the result is
// CRC-16/USB, without it CRC-16/MODBUS (the results-list checksum).
// CCITT family (polynomial 0x1021, initial 0xFFFF, final complement): CRC-16/GENIBUS, used for the
// bad-block table checksums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

void InitCrc16(std::uint16_t& crc);
void UpdateCrc16(std::uint16_t& crc, const std::uint8_t* bytes, std::size_t count);
void UpdateCrc16Text(std::uint16_t& crc, std::string_view text);
void FinishCrc16(std::uint16_t& crc);

void InitCrcCcitt(std::uint16_t& crc);
void UpdateCrcCcitt(std::uint16_t& crc, const std::uint8_t* bytes, std::size_t count);
void FinishCrcCcitt(std::uint16_t& crc);

// Bitwise CRC with polynomial 0x1021, most significant bit first. Initial 0 gives
// CRC-16/XMODEM, 0xFFFF CRC-16/IBM-3740, 0xFFFF with `invert` CRC-16/GENIBUS.
std::uint16_t Crc16Ccitt(const std::uint8_t* bytes, std::size_t count, std::uint16_t initial,
                         bool invert);
