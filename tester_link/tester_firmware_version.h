// The tester board's firmware version: the major number in decimal and the minor number as two
// hexadecimal digits ("3.08" is major 3, minor 0x08). Two compare rules, each used where it is
// named: `AtLeast` compares as numbers, major first (compared as text, "10.00" would sort below
// "3.08"); `EachAtLeast` compares major and minor each on its own ("4.01" is not at least 3.03,
// its minor being below 03).
#pragma once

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

    // Major above the minimum's, or equal with the minor at least the minimum's: the minimum
    // firmware a station accepts.
    bool AtLeast(const TesterFirmwareVersion& minimum) const;
    // Major at least the floor's major and minor at least the floor's minor, each on its own.
    bool EachAtLeast(const TesterFirmwareVersion& floor) const;

    // A tester whose major and minor are each 3 or more carries its USB and SATA generations and
    // its SATA power state in its USB page (bytes 256 to 258): 3.03, 3.10 and 5.08 do; 3.02,
    // 4.00 and 4.01 do not.
    bool HasGenerations() const;

    bool operator==(const TesterFirmwareVersion&) const = default;
};
