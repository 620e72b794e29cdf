/*
 * Computes 16-bit CRCs in two families, each used as init, any number of updates, then an optional
 * finish that complements the register. The caller keeps the register between calls, so data may
 * be fed in pieces of any size with the same result. The reflected family folds bytes through
 * tables built at compile time, the CCITT family by shifts alone. Crc16Ccitt does a whole buffer
 * in one call, bit by bit.
 */
#include "file_formats/crc16.h"

#include <array>

namespace {

using Crc16Tables = std::array<std::array<std::uint16_t, 256>, 8>;

// Tables of the reflected polynomial 0xA001: [0] folds one byte into the register; [k] gives
// what a byte does to the register when k more bytes follow it, so that eight bytes fold at once
// (a results list of megabytes is checked on every entry written).
constexpr Crc16Tables MakeCrc16Tables() {
    Crc16Tables tables{};
    for (unsigned n = 0; n < 256; ++n) {
        std::uint16_t value = static_cast<std::uint16_t>(n);
        for (int bit = 0; bit < 8; ++bit) {
            // The lowest bit leaves first and, when set, brings in the polynomial. Starting from n
            // = 1, eight rounds give 0xC0C1.
            value = (value & 1) ? static_cast<std::uint16_t>((value >> 1) ^ 0xA001)
                                : static_cast<std::uint16_t>(value >> 1);
        }
        tables[0][n] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned n = 0; n < 256; ++n) {
            const std::uint16_t before = tables[k - 1][n];
            // Pushes the previous table's value through one more zero byte.
            tables[k][n] = static_cast<std::uint16_t>((before >> 8) ^ tables[0][before & 0xFF]);
        }
    }
    return tables;
}

constexpr Crc16Tables kCrc16Tables = MakeCrc16Tables();

void FoldCrc16(std::uint16_t& crc, const unsigned char* bytes, std::size_t count) {
    const auto& t = kCrc16Tables;
    std::uint16_t r = crc;
    for (; count >= 8; count -= 8, bytes += 8) {
        // The 16-bit register reaches only the first two of the eight bytes; the other six index
        // their tables directly. The first byte has seven after it, hence table 7.
        const unsigned low = (r ^ bytes[0]) & 0xFF;
        const unsigned high = ((r >> 8) ^ bytes[1]) & 0xFF;
        r = static_cast<std::uint16_t>(t[7][low] ^ t[6][high] ^ t[5][bytes[2]] ^ t[4][bytes[3]] ^
                                       t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^
                                       t[0][bytes[7]]);
    }
    // Takes the last zero to seven bytes one at a time.
    for (; count > 0; --count, ++bytes) {
        r = static_cast<std::uint16_t>((r >> 8) ^ t[0][(r ^ *bytes) & 0xFF]);
    }
    crc = r;
}

}  // namespace

void InitCrc16(std::uint16_t& crc) {
    crc = 0xFFFF;
}

void UpdateCrc16(std::uint16_t& crc, const std::uint8_t* bytes, std::size_t count) {
    FoldCrc16(crc, bytes, count);
}

void UpdateCrc16Text(std::uint16_t& crc, std::string_view text) {
    FoldCrc16(crc, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void FinishCrc16(std::uint16_t& crc) {
    crc = static_cast<std::uint16_t>(~crc);
}

void InitCrcCcitt(std::uint16_t& crc) {
    crc = 0xFFFF;
}

void UpdateCrcCcitt(std::uint16_t& crc, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Folds a whole byte without a table: swaps the register's bytes, mixes in the input, then
        // spreads it by shifts equivalent to eight steps of 0x1021. Register 0xFFFF with byte 0x00
        // becomes 0xFFF0 after the 4-bit shift and ends as 0xE1F0.
        unsigned r = ((crc >> 8) | (crc << 8)) & 0xFFFF;
        r ^= bytes[i];
        r ^= (r & 0xFF) >> 4;
        r ^= (r << 12) & 0xFFFF;
        r ^= ((r & 0xFF) << 5) & 0xFFFF;
        crc = static_cast<std::uint16_t>(r);
    }
}

void FinishCrcCcitt(std::uint16_t& crc) {
    crc = static_cast<std::uint16_t>(~crc);
}

std::uint16_t Crc16Ccitt(const std::uint8_t* bytes, std::size_t count, std::uint16_t initial,
                         bool invert) {
    std::uint16_t crc = initial;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t byte = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool top = (crc & 0x8000) != 0;
            const bool in = (byte & 0x80) != 0;
            crc = static_cast<std::uint16_t>(crc << 1);
            // The polynomial goes in when the bit shifted out differs from the input bit.
            if (top != in) {
                crc ^= 0x1021;
            }
            byte = static_cast<std::uint8_t>(byte << 1);
        }
    }
    return invert ? static_cast<std::uint16_t>(~crc) : crc;
}
