// The identify worker of a USB-bridged slot: it reads a drive's size, running code and IDENTIFY
// data and leaves a tile text in the slot's identify record, which the main page's timer shows.
#pragma once

#include <cstdint>
#include <string>

#include "tester_link/link_mode.h"

// The contract between an identify worker and the main page: the drive it reads, whether a new
// text is there, whether it also reads the capacity the drive may be given, and the text.
struct SlotIdentifyRecord {
    std::uint8_t driveNumber = 0;
    std::uint8_t textReady = 0;
    std::uint8_t fullIdentify = 0;
    char text[260] = {};
    // With the text "Error": what the identify found, for the tile's result dialog.
    char errorCode[16] = {};
    char errorMessage[260] = {};
};

// The identity strings of a 512-byte IDENTIFY block as the tile shows them, for a station of
// `slotNumber` slots: the model in lines of 10 characters, the serial number in two, the
// firmware revision line; `rdtFirmware` when words 23-24 read "RDTS".
struct IdentifyStrings {
    std::string model;
    std::string serial;
    std::string firmwareLine;
    bool rdtFirmware = false;
};
IdentifyStrings ReadIdentifyStrings(const std::uint8_t* identify, int slotNumber);

// The tile text from the size text and the identity strings ('*' separates the lines).
std::string ComposeIdentifyText(const std::string& sizeText, const IdentifyStrings& strings);

// Fills `record` (the worker's own copy) from its drive: the text, or "Error" with what failed
// when there is no drive or a read fails, and the text-ready flag. 1 when a text was read from the
// drive, else 0. The drive's link opens in `linkMode`.
std::uint32_t IdentifySlotThread(SlotIdentifyRecord& record, LinkMode linkMode);
