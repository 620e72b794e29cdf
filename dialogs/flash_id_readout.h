// What the flash ID dialog shows of the drive in one slot: its identity, the flash ID of its
// first flash and the IDs of CE 0-15, and which CEs carry another flash than the first. Read on
// the calling thread with a slot device context of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr int kFlashIdReadoutCEs = 16;

struct FlashIdReadout {
    // Model name, firmware name and serial number ("Not ROM Mode" in all three for a drive whose
    // serial number is empty); nothing when the drive could not be identified.
    std::optional<std::array<std::string, 3>> identity;
    std::optional<std::string> flashId;  // the first flash's ID, upper-case
    // "%02X ..." of each CE's first seven ID bytes; nothing when the scan did not run.
    std::optional<std::array<std::string, kFlashIdReadoutCEs>> ceIds;
    // The failure, or the CEs with another ID per channel ("CH0: 3(F1), CH1: 9, "); empty when
    // all agree.
    std::string errorText;
};

// Reads it from the drive `driveNumber` (tester mode brings tester and card up first);
// `firmwareCodeName` is the product configuration's MP firmware name.
FlashIdReadout ReadFlashIdReadout(std::uint32_t driveNumber, const std::string& firmwareCodeName);
