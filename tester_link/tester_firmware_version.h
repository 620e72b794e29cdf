// The tester board's firmware version: the major number in decimal and the minor number as two
// hexadecimal digits ("3.08" is major 3, minor 0x08). Versions compare as numbers, major first:
// compared as text, "10.00" would sort below "3.08" and "4.01" below "3.03".
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

struct TesterFirmwareVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;

    // Reads "%d.%02x" text, blanks around it ignored. A text without a dot is the major number
    // alone; a part that does not read as a number counts as 0.
    static TesterFirmwareVersion Parse(std::string_view text);

    // "%d.%02x", the form the station shows and keeps.
    std::string Text() const;

    // From version 3.03 on, the tester's USB page carries its USB and SATA generations and its
    // SATA power state (bytes 256 to 258).
    bool HasGenerations() const;

    auto operator<=>(const TesterFirmwareVersion&) const = default;
};
