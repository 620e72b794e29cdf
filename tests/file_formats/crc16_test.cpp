/*
 * Checks two families of CRC-16 functions against catalogue values, against each other and against
 * a plain bitwise calculation. The caller owns the 16-bit register: an Init function sets it,
 * updates may follow in pieces, and a Finish function, where the form has one, is applied once at
 * the end. Crc16Ccitt does the same in one call, with the start value and the final complement as
 * arguments.
 */
#include "file_formats/crc16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The pointer is valid as long as `text` lives and isn't changed.
const std::uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::uint16_t Usb(const std::string& text) {
    // The 0 is no start value: InitCrc16 sets the register, to 0xFFFF as the empty input's row
    // shows.
    std::uint16_t crc = 0;
    InitCrc16(crc);
    UpdateCrc16(crc, Bytes(text), text.size());
    FinishCrc16(crc);
    return crc;
}

// The results-list form: text update, no final complement.
std::uint16_t Modbus(const std::string& text) {
    std::uint16_t crc = 0;
    InitCrc16(crc);
    UpdateCrc16Text(crc, text);
    return crc;
}

std::uint16_t Genibus(const std::string& text) {
    std::uint16_t crc = 0;
    InitCrcCcitt(crc);
    UpdateCrcCcitt(crc, Bytes(text), text.size());
    FinishCrcCcitt(crc);
    return crc;
}

// The columns hang together: usb is the complement of modbus (0x4B37 becomes 0xB4C8), and genibus
// that of ibm3740.
struct CheckRow {
    std::string input;
    std::uint16_t usb, modbus, genibus, xmodem, ibm3740;
};

// Published catalogue check values.
const std::vector<CheckRow> kRows = {
    {"123456789", 0xB4C8, 0x4B37, 0xD64E, 0x31C3, 0x29B1},
    {"abc", 0xA8B6, 0x5749, 0xAEB5, 0x9DD6, 0x514A},
    {"", 0x0000, 0xFFFF, 0x0000, 0x0000, 0xFFFF},
};

TEST(Crc16, FamiliesGivePublishedValues) {
    for (const CheckRow& row : kRows) {
        SCOPED_TRACE("input \"" + row.input + "\"");
        EXPECT_EQ(Usb(row.input), row.usb);
        EXPECT_EQ(Modbus(row.input), row.modbus);
        EXPECT_EQ(Genibus(row.input), row.genibus);
        EXPECT_EQ(Crc16Ccitt(Bytes(row.input), row.input.size(), 0x0000, false), row.xmodem);
        EXPECT_EQ(Crc16Ccitt(Bytes(row.input), row.input.size(), 0xFFFF, false), row.ibm3740);
        // Differs from the call above just by the last argument, which turns on the final
        // complement.
        EXPECT_EQ(Crc16Ccitt(Bytes(row.input), row.input.size(), 0xFFFF, true), row.genibus);
    }
}

TEST(Crc16, TextAndByteUpdatesAgreeAndChainAcrossCalls) {
    // Bytes above 0x7F are included because a signed char widened carelessly would spoil the
    // register.
    const std::string text = "WO_1234\r\nSlot 5 \xA1\xF5 pass\r\n";
    std::uint16_t bytewise = 0;
    InitCrc16(bytewise);
    UpdateCrc16(bytewise, Bytes(text), text.size());
    EXPECT_EQ(bytewise, Modbus(text));

    std::uint16_t chained = 0;
    InitCrc16(chained);
    // The cut at 9 falls right after the first "\r\n".
    UpdateCrc16Text(chained, text.substr(0, 9));
    UpdateCrc16Text(chained, text.substr(9));
    EXPECT_EQ(chained, Modbus(text));

    std::uint16_t ccitt = 0;
    InitCrcCcitt(ccitt);
    UpdateCrcCcitt(ccitt, Bytes(text), 4);
    UpdateCrcCcitt(ccitt, Bytes(text) + 4, text.size() - 4);
    // Finishing between the two pieces would complement the register midway and give another
    // value.
    FinishCrcCcitt(ccitt);
    EXPECT_EQ(ccitt, Genibus(text));
}

// The register bit by bit, as the reflected family defines it.
std::uint16_t BitwiseModbus(const std::string& text) {
    std::uint16_t crc = 0xFFFF;
    for (const char c : text) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

TEST(Crc16, EveryLengthAndSplitGivesTheBitwiseValue) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // Gives 7, 158, 53 and so on: 40 different bytes on both sides of 0x80.
        text += static_cast<char>((i * 151 + 7) & 0xFF);
    }
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string part = text.substr(0, length);
        SCOPED_TRACE("length " + std::to_string(length));
        EXPECT_EQ(Modbus(part), BitwiseModbus(part));
        // Split 0 leaves the first piece empty, and a split equal to the length the second;
        // neither may change the register.
        for (std::size_t split = 0; split <= length; split += 3) {
            std::uint16_t chained = 0;
            InitCrc16(chained);
            // The pieces go through different functions, so both must keep the register in the
            // same form.
            UpdateCrc16Text(chained, std::string_view(part).substr(0, split));
            UpdateCrc16(chained, Bytes(part) + split, length - split);
            EXPECT_EQ(chained, BitwiseModbus(part)) << "split " << split;
        }
    }
}

}  // namespace
