// A word-wide CRC-32 and the fields of a delimited text.
#include "platform/text.h"
#include "slot_engine/slot_device.h"

namespace {

// Column k: x^(32+k) mod the CRC-32 polynomial, the register after 32 shifts of bit k alone.
struct WordCrcTable {
    std::uint32_t column[32];
    WordCrcTable() {
        for (int k = 0; k < 32; ++k) {
            std::uint32_t reg = 1u << k;
            for (int bit = 0; bit < 32; ++bit) {
                // The bit about to leave the top decides whether the polynomial is folded in. For
                // k = 0, 31 shifts bring the bit to 0x80000000 and the last one leaves 0x04C11DB7.
                reg = (reg & 0x80000000u) != 0 ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
            }
            column[k] = reg;
        }
    }
};

}  // namespace

std::uint32_t CSlotDevice::WordCrc32(const std::uint32_t* words, std::uint32_t count,
                                     std::uint32_t initial) {
    static const WordCrcTable table;
    std::uint32_t reg = initial;
    for (std::uint32_t i = 0; i < count; ++i) {
        // CRC shifting is linear over XOR, so the 32 shifts of a whole word equal the XOR of the
        // columns of its set bits. From register 0, the word 1 gives column 0, 0x04C11DB7. No
        // final inversion follows, and a count of 0 returns initial.
        const std::uint32_t in = reg ^ words[i];
        reg = 0;
        for (int k = 0; k < 32; ++k) {
            if (((in >> k) & 1) != 0) {
                reg ^= table.column[k];
            }
        }
    }
    return reg;
}

std::string CSlotDevice::GetDelimitedField(const std::string& text, const std::string& delimiter,
                                           std::int32_t index) {
    // A text without the delimiter has no fields, not even field 0.
    if (delimiter.empty() || text.find(delimiter) == std::string::npos) {
        return "";
    }
    std::int32_t field = 0;
    std::string current;
    for (const char c : text) {
        if (delimiter.size() == 1 && c == delimiter[0]) {
            if (field == index) {
                return platform::Trim(current);
            }
            ++field;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no delimiter after it. For "a, b" split at a comma, index 1 gives "b"
    // here and index 2 gives an empty string.
    return field == index ? platform::Trim(current) : "";
}
