#include "file_formats/crc16.h"

#include <array>

namespace {

// Table of the reflected polynomial 0xA001, one entry per value of the low register byte.
constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        std::uint16_t value = static_cast<std::uint16_t>(n);
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? static_cast<std::uint16_t>((value >> 1) ^ 0xA001)
                                : static_cast<std::uint16_t>(value >> 1);
        }
        table[n] = value;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = MakeCrc16Table();

void FoldCrc16(std::uint16_t& crc, std::uint8_t byte) {
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ byte) & 0xFF]);
}

}  // namespace

void InitCrc16(std::uint16_t& crc) {
    crc = 0xFFFF;
}

void UpdateCrc16(std::uint16_t& crc, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        FoldCrc16(crc, bytes[i]);
    }
}

void UpdateCrc16Text(std::uint16_t& crc, std::string_view text) {
    for (char c : text) {
        FoldCrc16(crc, static_cast<std::uint8_t>(c));
    }
}

void FinishCrc16(std::uint16_t& crc) {
    crc = static_cast<std::uint16_t>(~crc);
}

void InitCrcCcitt(std::uint16_t& crc) {
    crc = 0xFFFF;
}

void UpdateCrcCcitt(std::uint16_t& crc, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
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
            if (top != in) {
                crc ^= 0x1021;
            }
            byte = static_cast<std::uint8_t>(byte << 1);
        }
    }
    return invert ? static_cast<std::uint16_t>(~crc) : crc;
}
